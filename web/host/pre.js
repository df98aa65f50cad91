// Runs inside the module before the program starts: the page's address as
// the host's options, a replay given by URL downloaded first, and the
// status object the page and its tests read (window.tellarune).
(function() {
  // ?autoplay&seed=7&replay=runs/a.replay -> --autoplay --seed 7 --replay runs/a.replay;
  // ?autoplay=runner is --autoplay --runner-only (the bot only jumps).
  // ?clock=steady is the page's own (the desktop has no such option): the
  // host reads it from Module['clock'].
  var fromQuery = function(search) {
    var args = [];
    var flags = {autoplay: 1, report: 1, mischief: 1, headless: 1};
    var valued = {seed: 1, replay: 1, frames: 1, scene: 1, window: 1};
    new URLSearchParams(search).forEach(function(value, key) {
      if (flags[key]) {
        args.push('--' + key);
        if (key === 'autoplay' && value === 'runner') args.push('--runner-only');
      } else if (valued[key]) {
        args.push('--' + key, value);
      } else if (key === 'clock') {
        Module['clock'] = value;
      }
    });
    return args;
  };
  if (!Module['arguments'] && typeof location !== 'undefined') {
    Module['arguments'] = fromQuery(location.search);
  }
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function() {
    var args = Module['arguments'] || [];
    var at = args.indexOf('--replay');
    if (at < 0 || at + 1 >= args.length) return;
    var url = args[at + 1];
    var path = '/replay/given.replay';
    args[at + 1] = path;
    addRunDependency('replay');
    fetch(url).then(function(response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.text();
    }).then(function(text) {
      FS.mkdirTree('/replay');
      FS.writeFile(path, text);
      removeRunDependency('replay');
    }).catch(function(e) {
      var message = 'The replay ' + url + ' could not be downloaded (' + (e.message || e) + ').';
      err(message);
      if (typeof Module['onError'] === 'function') Module['onError'](message);
    });
  });
  Module['tellarune'] = {
    status: function() {
      return JSON.parse(UTF8ToString(Module['_tellarune_web_status']()));
    },
    // A button's box in the page's CSS pixels (as pointer events see it),
    // or null when it is not on screen.
    buttonRect: function(name) {
      var ptr = allocateUTF8(String(name));
      var box = JSON.parse(UTF8ToString(Module['_tellarune_web_button'](ptr)));
      _free(ptr);
      if (!box) return null;
      var canvas = Module['canvas'];
      var rect = canvas.getBoundingClientRect();
      var sx = canvas.width > 0 ? rect.width / canvas.width : 1;
      var sy = canvas.height > 0 ? rect.height / canvas.height : 1;
      return {x: rect.left + box.x * sx, y: rect.top + box.y * sy,
              width: box.width * sx, height: box.height * sy};
    },
  };
  if (typeof window !== 'undefined') window['tellarune'] = Module['tellarune'];
})();
