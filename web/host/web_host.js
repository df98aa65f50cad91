// The web host's browser side: the art download and what the page hears of
// it (onArtProgress, onReady, onError).
mergeInto(LibraryManager.library, {
  $WebHostPage: {
    call: function(name, args) {
      var f = Module[name];
      if (typeof f !== 'function') return;
      try { f.apply(null, args); } catch (e) { err(name + ': ' + e); }
    },
    // Reads a response's body, reporting its bytes as they arrive.
    readBody: function(response, onBytes) {
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(buffer) {
          onBytes(buffer.byteLength);
          return new Uint8Array(buffer);
        });
      }
      var reader = response.body.getReader();
      var chunks = [], size = 0;
      var pump = function() {
        return reader.read().then(function(step) {
          if (step.done) {
            var all = new Uint8Array(size), at = 0;
            chunks.forEach(function(c) { all.set(c, at); at += c.length; });
            return all;
          }
          chunks.push(step.value);
          size += step.value.length;
          onBytes(step.value.length);
          return pump();
        });
      };
      return pump();
    },
  },

  // Downloads every file of one art folder (listed in assets/manifest.json)
  // into /assets/<folder>/ of the in-memory file system, a few at a time,
  // then calls done(self, 1); on a failure tells the page (onError) and
  // calls done(self, 0).
  web_host_fetch_art__deps: ['$WebHostPage', '$FS'],
  web_host_fetch_art: function(folderPtr, done, self) {
    var folder = UTF8ToString(folderPtr);
    var base = Module['assetsUrl'] || 'assets/';
    if (base.charAt(base.length - 1) !== '/') base += '/';
    var finish = function(ok) { {{{ makeDynCall('vii', 'done') }}}(self, ok ? 1 : 0); };
    var fail = function(why) {
      var message = 'The game\'s pictures and sounds could not be downloaded (' + why + ').';
      err(message);
      WebHostPage.call('onError', [message]);
      finish(false);
    };
    fetch(base + 'manifest.json').then(function(response) {
      if (!response.ok) throw new Error('manifest.json: HTTP ' + response.status);
      return response.json();
    }).then(function(manifest) {
      var entry = manifest[folder];
      if (!entry || !entry.files) throw new Error('no ' + folder + ' art in manifest.json');
      var files = entry.files.slice();
      var total = entry.bytes || 0, loaded = 0, next = 0, running = 0, failed = false;
      WebHostPage.call('onArtProgress', [0, total, folder]);
      return new Promise(function(resolve, reject) {
        var startOne = function() {
          if (failed) return;
          if (next >= files.length) {
            if (running === 0) resolve();
            return;
          }
          var name = files[next++][0];
          running++;
          fetch(base + folder + '/' + name).then(function(response) {
            if (!response.ok) throw new Error(folder + '/' + name + ': HTTP ' + response.status);
            return WebHostPage.readBody(response, function(bytes) {
              loaded += bytes;
              WebHostPage.call('onArtProgress', [Math.min(loaded, total), total, folder]);
            });
          }).then(function(bytes) {
            var path = '/assets/' + folder + '/' + name;
            FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            FS.writeFile(path, bytes);
            running--;
            startOne();
          }).catch(function(e) {
            failed = true;
            reject(e);
          });
        };
        for (var i = 0; i < 6; ++i) startOne();
      });
    }).then(function() { finish(true); }, function(e) { fail(e.message || String(e)); });
  },

  // The page's ?clock: 0 when not given, 1 for steady, -1 for anything else.
  web_host_clock: function() {
    var clock = Module['clock'];
    if (clock === undefined) return 0;
    return clock === 'steady' ? 1 : -1;
  },

  web_host_ready__deps: ['$WebHostPage'],
  web_host_ready: function() {
    WebHostPage.call('onReady', []);
  },

  web_host_error__deps: ['$WebHostPage'],
  web_host_error: function(messagePtr) {
    var message = UTF8ToString(messagePtr);
    err(message);
    WebHostPage.call('onError', [message]);
  },
});
