// The page around the game: checks that the browser can run it, loads the
// module, shows the art's download, and looks after full screen, the
// landscape lock, the rotate notice and the offline copy.
//
// The game's own code (tellarune.js and tellarune.wasm) reads the page's
// query itself (?autoplay, ?seed=N, ?replay=URL), sizes the canvas's pixels
// and takes the input; this script only hosts it.
(function () {
  'use strict';

  const page = {
    canvas: document.getElementById('game'),
    loading: document.getElementById('loading'),
    bar: document.querySelector('#loading .bar'),
    fill: document.querySelector('#loading .fill'),
    loadingText: document.querySelector('#loading .text'),
    fullscreen: document.getElementById('fullscreen'),
    notice: document.getElementById('notice'),
    message: document.getElementById('message'),
  };

  // What the page is doing, for people and for the browser test:
  // loading, playing or stopped.
  function setPhase(phase) {
    document.body.dataset.phase = phase;
  }

  // ---- What the browser must have --------------------------------------

  function hasWebAssembly() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      return false;
    }
    try {
      // The smallest valid module: the magic number and version 1.
      const empty = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
      return WebAssembly.validate(empty);
    } catch (e) {
      return false;
    }
  }

  function hasWebGL() {
    const probe = document.createElement('canvas');
    let gl = null;
    try {
      gl = probe.getContext('webgl') || probe.getContext('experimental-webgl');
    } catch (e) {
      gl = null;
    }
    if (!gl) return false;
    // Give the probe's context back at once: browsers keep only a few.
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return true;
  }

  function stop(title, detail) {
    setPhase('stopped');
    page.loading.hidden = true;
    page.fullscreen.hidden = true;
    page.message.querySelector('.big').textContent = title;
    page.message.querySelector('.detail').textContent = detail;
    page.message.hidden = false;
  }

  // ---- The art's progress bar -------------------------------------------

  function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1);
  }

  function showArtProgress(loaded, total) {
    if (!(total > 0)) return;
    const percent = Math.max(0, Math.min(100, Math.round((loaded / total) * 100)));
    page.loading.classList.add('measured');
    page.fill.style.width = percent + '%';
    page.bar.setAttribute('aria-valuenow', String(percent));
    page.loadingText.textContent =
      'Loading the art: ' + megabytes(loaded) + ' of ' + megabytes(total) + ' MB';
  }

  function hideLoading() {
    page.loading.classList.add('done');
  }

  // ---- One-off notices ----------------------------------------------------

  let noticeTimer = 0;
  function showNotice(text, seconds) {
    page.notice.textContent = text;
    page.notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () {
      page.notice.hidden = true;
    }, (seconds || 6) * 1000);
  }

  // ---- Full screen and the landscape lock ---------------------------------

  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  function fullscreenAvailable() {
    const root = document.documentElement;
    return Boolean(
      (document.fullscreenEnabled && root.requestFullscreen) ||
        (document.webkitFullscreenEnabled && root.webkitRequestFullscreen)
    );
  }

  // Started from the home screen the game already fills it.
  function installed() {
    return (
      window.matchMedia('(display-mode: fullscreen)').matches ||
      window.matchMedia('(display-mode: standalone)').matches ||
      window.navigator.standalone === true
    );
  }

  // Browsers allow the lock only in full screen or in an installed app;
  // elsewhere it is refused, and the rotate notice does the work.
  function lockLandscape() {
    const orientation = window.screen && window.screen.orientation;
    if (orientation && typeof orientation.lock === 'function') {
      orientation.lock('landscape').catch(function () {});
    }
  }

  function toggleFullscreen() {
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    const asked = request.call(root, { navigationUI: 'hide' });
    if (asked && typeof asked.then === 'function') {
      asked.then(lockLandscape, function () {
        showNotice('This browser did not allow full screen.');
      });
    } else {
      lockLandscape();
    }
  }

  function setUpFullscreenButton() {
    if (!fullscreenAvailable() || installed()) return;
    const button = page.fullscreen;
    button.hidden = false;
    // The button never takes the keyboard's focus from the game: Space on a
    // focused button would press it instead of jumping.
    button.addEventListener('mousedown', function (event) {
      event.preventDefault();
    });
    button.addEventListener('click', function () {
      toggleFullscreen();
      button.blur();
    });
    const follow = function () {
      const on = Boolean(fullscreenElement());
      button.classList.toggle('on', on);
      button.setAttribute('aria-label', on ? 'Leave full screen' : 'Full screen');
      button.title = button.getAttribute('aria-label');
    };
    document.addEventListener('fullscreenchange', follow);
    document.addEventListener('webkitfullscreenchange', follow);
  }

  // ---- Held upright --------------------------------------------------------

  const portrait = window.matchMedia('(orientation: portrait)');

  // While the rotate notice covers the game, the game is sent to the
  // background (a run pauses, as in a hidden tab) when the module offers it.
  function followOrientation(game) {
    if (!game || typeof game.setBackground !== 'function') return;
    const apply = function () {
      game.setBackground(portrait.matches);
    };
    if (portrait.addEventListener) portrait.addEventListener('change', apply);
    else portrait.addListener(apply);
    if (portrait.matches) apply();
  }

  // ---- The offline copy ------------------------------------------------------

  // The service worker keeps what this visit downloaded; the art folder this
  // screen uses is handed to it once the game runs, since on a first visit
  // the art arrives before the worker controls the page.
  const offline = 'serviceWorker' in navigator && window.isSecureContext;

  // A new build's worker takes over from the one that served this page:
  // before the game runs, load the new build at once; during play, say so
  // and let the player choose the moment. (The first worker taking over a
  // page that none served changes nothing.)
  function followUpdates() {
    if (!offline || !navigator.serviceWorker.controller) return;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (document.body.dataset.phase === 'loading') window.location.reload();
      else showNotice('A new version of Tellarune is ready: reload the page to play it.', 10);
    });
  }

  function keepOfflineCopy(folder) {
    if (!offline) return;
    navigator.serviceWorker
      .register('sw.js')
      .then(function () {
        return navigator.serviceWorker.ready;
      })
      .then(function (registration) {
        if (folder && registration.active) {
          registration.active.postMessage({ type: 'keep-folder', folder: folder });
        }
      })
      .catch(function (error) {
        console.warn('offline copy unavailable: ' + error);
      });
  }

  // ---- Starting the game ------------------------------------------------------

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      const script = document.createElement('script');
      script.src = src;
      script.async = true;
      script.onload = resolve;
      script.onerror = function () {
        reject(new Error('could not load ' + src));
      };
      document.body.appendChild(script);
    });
  }

  function start() {
    setPhase('loading');
    if (!hasWebAssembly()) {
      stop(
        'This browser cannot run Tellarune',
        'The game needs WebAssembly, which this browser lacks or has switched off. ' +
          'Any current Chrome, Firefox, Safari or Edge runs it.'
      );
      return;
    }
    if (!hasWebGL()) {
      stop(
        'This browser cannot draw Tellarune',
        'The game needs WebGL, which this browser lacks or has switched off. ' +
          'Turn on hardware acceleration in its settings, or try another browser.'
      );
      return;
    }
    setUpFullscreenButton();
    if (installed()) lockLandscape();
    followUpdates();

    let folder = '';
    let failed = false;
    loadScript('tellarune.js')
      .then(function () {
        if (typeof window.createTellarune !== 'function') {
          throw new Error('tellarune.js did not define the game');
        }
        return window.createTellarune({
          canvas: page.canvas,
          print: function (line) {
            console.log(line);
          },
          printErr: function (line) {
            console.warn(line);
          },
          onArtProgress: function (loaded, total, name) {
            folder = name;
            showArtProgress(loaded, total);
          },
          onReady: function () {
            if (failed) return;
            performance.mark('tellarune-first-frame');
            setPhase('playing');
            hideLoading();
            page.canvas.focus({ preventScroll: true });
            keepOfflineCopy(folder || (window.tellarune && window.tellarune.status().folder));
          },
          onNotice: function (text) {
            showNotice(text, 8);
          },
          onError: function (text) {
            failed = true;
            stop('Tellarune stopped', text);
          },
        });
      })
      .then(function (game) {
        followOrientation(window.tellarune || (game && game.tellarune));
      })
      .catch(function (error) {
        failed = true;
        stop(
          'Tellarune could not start',
          String((error && error.message) || error) +
            (navigator.onLine === false ? ' (this device is offline)' : '')
        );
      });
  }

  page.canvas.tabIndex = 0;
  start();
})();
