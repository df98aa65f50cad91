// Runs inside the module before the program starts: the page's address as
// the host's options, a replay given by URL downloaded first, and the
// status object the page and its tests read (window.tellarune).
(function() {
  // ?autoplay&seed=7&replay=runs/a.replay -> --autoplay --seed 7 --replay runs/a.replay
  var fromQuery = function(search) {
    var args = [];
    var flags = {autoplay: 1, report: 1, mischief: 1, headless: 1};
    var valued = {seed: 1, replay: 1, frames: 1, scene: 1, window: 1};
    new URLSearchParams(search).forEach(function(value, key) {
      if (flags[key]) args.push('--' + key);
      else if (valued[key]) args.push('--' + key, value);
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
  };
  if (typeof window !== 'undefined') window['tellarune'] = Module['tellarune'];
})();
