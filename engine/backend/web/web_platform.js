// The browser side of the web backend: the canvas's size, and every input
// and lifecycle event, queued for the frame loop to collect (WebInput reads
// them in pollEvents, so input reaches the game at the same point of the
// frame as on the desktop).
//
// Each queued event is five numbers: kind, id, x, y, z. Pointer positions
// are in the canvas's backing-store pixels (CSS pixels x devicePixelRatio),
// y down; motion samples are in g with x to the right of the screen as it
// is shown, y up and z out of it.
mergeInto(LibraryManager.library, {
  $WebPlatform__deps: ['$WebAudioHooks'],
  $WebPlatform: {
    queue: [],
    started: false,
    gestureSeen: false,
    pads: [],  // per gamepad: the pressed state of each button last seen
    queueEvent: function(kind, id, x, y, z) {
      WebPlatform.queue.push(kind, id, x, y, z);
    },
    canvasPoint: function(event) {
      var canvas = Module['canvas'];
      var rect = canvas.getBoundingClientRect();
      var sx = rect.width > 0 ? canvas.width / rect.width : 1;
      var sy = rect.height > 0 ? canvas.height / rect.height : 1;
      return [(event.clientX - rect.left) * sx, (event.clientY - rect.top) * sy];
    },
    // Browsers start sound and the motion sensor only from a user's gesture.
    firstGesture: function() {
      if (WebPlatform.gestureSeen) return;
      WebPlatform.gestureSeen = true;
      WebAudioHooks.unlock();
      if (typeof DeviceMotionEvent !== 'undefined' &&
          typeof DeviceMotionEvent.requestPermission === 'function') {
        DeviceMotionEvent.requestPermission().catch(function() {});
      }
    },
    keyCode: function(event) {
      switch (event.code) {
        case 'Space': return 1;
        case 'ArrowUp': return 2;
        case 'KeyS': return 3;
        case 'Escape': return 4;
        default: return 0;
      }
    },
    screenAngle: function() {
      if (screen.orientation && typeof screen.orientation.angle === 'number') {
        return screen.orientation.angle;
      }
      return typeof window.orientation === 'number' ? window.orientation : 0;
    },
    start: function() {
      if (WebPlatform.started) return;
      WebPlatform.started = true;
      var canvas = Module['canvas'];
      var q = WebPlatform.queueEvent;
      var pointer = function(kind) {
        return function(event) {
          if (kind === 1) WebPlatform.firstGesture();
          // Only the main button of a mouse touches; every finger and pen does.
          if (event.pointerType === 'mouse' && kind === 1 && event.button !== 0) return;
          var p = WebPlatform.canvasPoint(event);
          var mouse = event.pointerType === 'mouse' ? 1 : 0;
          q(kind, event.pointerId, p[0], p[1], mouse);
          if (kind === 1 && canvas.setPointerCapture) {
            try { canvas.setPointerCapture(event.pointerId); } catch (e) {}
          }
          event.preventDefault();
        };
      };
      canvas.addEventListener('pointerdown', pointer(1));
      canvas.addEventListener('pointermove', pointer(2));
      canvas.addEventListener('pointerup', pointer(3));
      canvas.addEventListener('pointercancel', pointer(4));
      // No scrolling, zooming or long-press menu over the game.
      canvas.addEventListener('touchstart', function(e) { e.preventDefault(); }, {passive: false});
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', function(event) {
        var code = WebPlatform.keyCode(event);
        WebPlatform.firstGesture();
        if (code === 0) return;
        event.preventDefault();
        if (!event.repeat) q(5, code, 0, 0, 0);
      });
      window.addEventListener('keyup', function(event) {
        var code = WebPlatform.keyCode(event);
        if (code === 0) return;
        event.preventDefault();
        q(6, code, 0, 0, 0);
      });
      window.addEventListener('devicemotion', function(event) {
        var a = event.accelerationIncludingGravity;
        if (!a || a.x === null || a.y === null || a.z === null) return;
        var g = 9.80665;
        var angle = WebPlatform.screenAngle() * Math.PI / 180;
        var c = Math.cos(angle), s = Math.sin(angle);
        var x = a.x / g, y = a.y / g;
        q(7, 0, x * c - y * s, x * s + y * c, a.z / g);
      });
      var hidden = function() { q(8, 0, 0, 0, 0); };
      var shown = function() { q(9, 0, 0, 0, 0); };
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') hidden(); else shown();
      });
      window.addEventListener('pagehide', hidden);
      window.addEventListener('pageshow', function() {
        if (document.visibilityState !== 'hidden') shown();
      });
    },
    // Gamepad buttons as events: face buttons (0 to 3) touch, shoulders (4, 5) shake.
    pollGamepads: function() {
      if (!navigator.getGamepads) return;
      var pads = navigator.getGamepads();
      for (var i = 0; i < pads.length && i < 4; ++i) {
        var pad = pads[i];
        var last = WebPlatform.pads[i] || [];
        var now = [];
        if (pad && pad.connected) {
          for (var b = 0; b < pad.buttons.length && b < 6; ++b) now[b] = pad.buttons[b].pressed;
        }
        for (var b = 0; b < 6; ++b) {
          var was = !!last[b], is = !!now[b];
          if (was !== is) WebPlatform.queueEvent(10, i, b, is ? 1 : 0, 0);
        }
        WebPlatform.pads[i] = now;
      }
    },
  },

  web_platform_start__deps: ['$WebPlatform'],
  web_platform_start: function() {
    WebPlatform.start();
  },

  // Writes the next queued event into five doubles at `out`; 0 when none.
  web_platform_next_event__deps: ['$WebPlatform'],
  web_platform_next_event: function(out) {
    var q = WebPlatform.queue;
    if (q.length === 0) return 0;
    var base = out >> 3;
    for (var i = 0; i < 5; ++i) HEAPF64[base + i] = q[i];
    q.splice(0, 5);
    return 1;
  },

  web_platform_poll_gamepads__deps: ['$WebPlatform'],
  web_platform_poll_gamepads: function() {
    WebPlatform.pollGamepads();
  },

  // The canvas's size in device pixels (its CSS box x devicePixelRatio). With
  // `apply`, the backing store is set to it when it differs.
  web_platform_canvas_size: function(width, height, apply) {
    var canvas = Module['canvas'];
    var ratio = window.devicePixelRatio || 1;
    var rect = canvas.getBoundingClientRect();
    var w = Math.round(rect.width * ratio), h = Math.round(rect.height * ratio);
    if (w <= 0 || h <= 0) {
      w = canvas.width;
      h = canvas.height;
    }
    if (apply && (canvas.width !== w || canvas.height !== h)) {
      canvas.width = w;
      canvas.height = h;
    }
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
  },

  web_platform_is_hidden: function() {
    return document.visibilityState === 'hidden' ? 1 : 0;
  },
});

mergeInto(LibraryManager.library, {
  // A WebGL 1 context on the module's canvas, made current; 0 when the
  // browser gives none. Opaque like a window, no depth, no antialiasing.
  web_platform_create_gl__deps: ['$GL'],
  web_platform_create_gl: function() {
    var attributes = {alpha: false, depth: false, stencil: false, antialias: false,
                      premultipliedAlpha: false, preserveDrawingBuffer: false,
                      majorVersion: 1, minorVersion: 0};
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    var handle = GL.createContext(canvas, attributes);
    if (handle) GL.makeContextCurrent(handle);
    return handle;
  },

  // Leaves the browser's full screen, where the page entered it.
  web_platform_exit_fullscreen: function() {
    if (document.fullscreenElement && document.exitFullscreen) {
      document.exitFullscreen().catch(function() {});
    }
  },
});
