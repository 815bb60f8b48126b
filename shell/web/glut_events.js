// The page's side of the GLUT window (declared in glut_events.h beside this file): the canvas and
// its WebGL context, and the page's events turned into what a GLUT program gets from freeglut on X:
// keys by the character typed (KeyboardEvent.key, so any layout), the keys freeglut reports as
// special keys by its numbers, buttons 0 1 2 with the wheel as 3 to 6, and every drag position as
// it is, also outside the canvas until the button is released (pointer capture). The page itself
// (web/page.js) hears of frames and of the end through Module.hmPage.
mergeInto(LibraryManager.library, {
  $HmWeb__deps: ['hmWebDrawingBuffer', 'hmWebReshape'],
  $HmWeb: {
    canvas: null,
    removers: [],
    timers: [],
    frameRequest: 0,
    ended: false,
    held: 0,       // GLUT buttons held, a bit each
    menuUntil: 0,  // a right release lets no context menu through until then
    lastX: 0,
    lastY: 0,
    windowWidth: 1,  // the program's window, in its pixels, whatever the canvas's shown size
    windowHeight: 1,
    openedWidth: 1,  // and the size it opened at, which it has again after full screen
    openedHeight: 1,

    page: function(name) {
      var page = Module['hmPage'];
      if (page && page[name]) page[name].apply(null, Array.prototype.slice.call(arguments, 1));
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      HmWeb.removers.push(function() { target.removeEventListener(type, handler, options); });
    },

    call: function(f) {
      if (!HmWeb.ended) callUserCallback(f);
    },

    // Window pixels from the top-left corner, as X gives them; the canvas may be shown at
    // another size than the window's.
    position: function(e) {
      var canvas = HmWeb.canvas;
      var box = canvas.getBoundingClientRect();
      var sx = box.width > 0 ? HmWeb.windowWidth / box.width : 1;
      var sy = box.height > 0 ? HmWeb.windowHeight / box.height : 1;
      return [Math.floor((e.clientX - box.left) * sx), Math.floor((e.clientY - box.top) * sy)];
    },

    // The drawing buffer at the canvas's size on the screen in device pixels, so that WebGL draws
    // at the screen's own resolution instead of the browser scaling a window-sized buffer up
    // (soft lines and text at a devicePixelRatio of 2); the GL side scales the window onto it.
    // Called when the canvas opens, and after the page has laid it out anew (a resize, a zoom,
    // another screen's pixel density).
    matchDrawingBuffer: function(windowResized) {
      var canvas = HmWeb.canvas;
      var box = canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      var width = box.width > 0 ? Math.max(1, Math.round(box.width * ratio)) : canvas.width;
      var height = box.height > 0 ? Math.max(1, Math.round(box.height * ratio)) : canvas.height;
      if (width === canvas.width && height === canvas.height && !windowResized) return;
      canvas.width = width;
      canvas.height = height;
      _hmWebDrawingBuffer(width, height);
    },

    // A change of the pixel density alone (the window moved to another screen) fires no resize.
    watchPixelRatio: function() {
      if (!window.matchMedia) return;
      var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function() {
        query.removeEventListener('change', changed);
        if (HmWeb.ended) return;
        HmWeb.matchDrawingBuffer();
        HmWeb.watchPixelRatio();
      };
      query.addEventListener('change', changed);
    },

    // Full screen (the page's button) makes the window the screen's size, as a window manager's
    // maximise would, and leaving it gives the window its own size back; either reaches the
    // program as a resize, in CSS pixels as the window's pixels.
    fullScreenChanged: function() {
      var canvas = HmWeb.canvas;
      var full = document.fullscreenElement || document.webkitFullscreenElement;
      var width = HmWeb.openedWidth, height = HmWeb.openedHeight;
      if (full && full.contains(canvas)) {
        var box = canvas.getBoundingClientRect();
        width = Math.max(1, Math.round(box.width));
        height = Math.max(1, Math.round(box.height));
      }
      var resized = width !== HmWeb.windowWidth || height !== HmWeb.windowHeight;
      if (resized) {
        HmWeb.windowWidth = width;
        HmWeb.windowHeight = height;
        HmWeb.call(function() { _hmWebReshape(width, height); });
      }
      HmWeb.matchDrawingBuffer(resized);
      HmWeb.page('resized', width, height, !!full);
    },

    // The byte freeglut hands the keyboard callback for this key, or -1 when the key is not a
    // character (freeglut takes Latin-1 from X: nothing beyond 255 reaches the program).
    character: function(e) {
      var named = {'Enter': 13, 'Tab': 9, 'Backspace': 8, 'Escape': 27, 'Delete': 127};
      if (e.key === 'Delete' && e.code === 'NumpadDecimal') return -1; // KP_Delete is special
      if (named.hasOwnProperty(e.key)) return named[e.key];
      var code = e.key.codePointAt(0);
      if (code === undefined || String.fromCodePoint(code) !== e.key || code > 255) return -1;
      var altGraph = e.getModifierState && e.getModifierState('AltGraph');
      if (e.ctrlKey && !altGraph && code >= 64 && code < 128) {
        // Control with a letter or one of @ [ \ ] ^ _ is the control byte, as X makes it.
        var upper = code >= 97 && code <= 122 ? code - 32 : code;
        if (upper >= 64 && upper <= 95) return upper - 64;
      }
      return code;
    },

    // freeglut's special key number for this key, or -1.
    special: function(e) {
      var keys = {'ArrowLeft': 100, 'ArrowUp': 101, 'ArrowRight': 102, 'ArrowDown': 103,
                  'PageUp': 104, 'PageDown': 105, 'Home': 106, 'End': 107, 'Insert': 108,
                  'NumLock': 109, 'Clear': 110};
      if (keys.hasOwnProperty(e.key)) return keys[e.key];
      var f = /^F([1-9]|1[0-2])$/.exec(e.key);
      if (f) return Number(f[1]);
      if (e.key === 'Delete' && e.code === 'NumpadDecimal') return 111;
      var sides = {'ShiftLeft': 112, 'ShiftRight': 113, 'ControlLeft': 114, 'ControlRight': 115,
                   'AltLeft': 116, 'AltRight': 117, 'MetaLeft': 118, 'MetaRight': 119,
                   'OSLeft': 118, 'OSRight': 119};
      if (sides.hasOwnProperty(e.code)) return sides[e.code];
      return -1;
    },
  },

  hmWebOpenCanvas__deps: ['$HmWeb', '$GL',
#if LEGACY_GL_EMULATION
    '$Browser',
#endif
  ],
  hmWebOpenCanvas: function(title, width, height, depth, alpha) {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    HmWeb.canvas = canvas;
    document.title = UTF8ToString(title);
    HmWeb.windowWidth = HmWeb.openedWidth = width;
    HmWeb.windowHeight = HmWeb.openedHeight = height;
    canvas.width = width;
    canvas.height = height;
    // An alpha channel only for GLUT_ALPHA: our programs ask for GLUT_RGB and clear with alpha
    // 0, which in a desktop window means nothing and here would let the page show through.
    var attributes = {alpha: !!alpha, depth: !!depth, stencil: false, antialias: false,
                      premultipliedAlpha: true, preserveDrawingBuffer: false, majorVersion: 1};
    var context = null;
    try {
#if LEGACY_GL_EMULATION
      context = Browser.createContext(canvas, true, true, attributes);
#else
      var handle = GL.createContext(canvas, attributes);
      if (handle) {
        GL.makeContextCurrent(handle);
        context = GL.currentContext.GLctx;
      }
#endif
    } catch (e) {
      context = null;
    }
    if (!context) {
      HmWeb.page('noWebGL');
      return 0;
    }
    // A context the browser takes away (a graphics driver reset, too many pages with WebGL) is
    // not rebuilt: the drawing layer's buffers and programs went with it. The page says so.
    canvas.addEventListener('webglcontextlost', function(e) {
      e.preventDefault();
      HmWeb.page('contextLost');
    });
    // The page lays the canvas out for the window's size; then the buffer follows it.
    HmWeb.page('opened', canvas, width, height);
    HmWeb.matchDrawingBuffer();
    // After the page's own resize handler (web/page.js), which lays the canvas out again.
    HmWeb.listen(window, 'resize', function() { HmWeb.matchDrawingBuffer(); });
    HmWeb.watchPixelRatio();
    HmWeb.listen(document, 'fullscreenchange', HmWeb.fullScreenChanged);
    HmWeb.listen(document, 'webkitfullscreenchange', HmWeb.fullScreenChanged);
    return 1;
  },

  hmWebListen__deps: ['$HmWeb', '$callUserCallback', 'hmWebKey', 'hmWebSpecial', 'hmWebMouse',
                      'hmWebMotion'],
  hmWebListen: function() {
    var canvas = HmWeb.canvas;
    var DOWN = 0, UP = 1;
    var domBits = [1, 4, 2]; // MouseEvent.buttons bit of the left, middle and right button

    function press(button, state, e) {
      var p = HmWeb.position(e);
      HmWeb.lastX = p[0];
      HmWeb.lastY = p[1];
      HmWeb.call(function() { _hmWebMouse(button, state, p[0], p[1]); });
    }

    HmWeb.listen(canvas, 'pointerdown', function(e) {
      if (e.button < 0 || e.button > 2) return;
      e.preventDefault();
      if (HmWeb.held === 0) canvas.setPointerCapture(e.pointerId);
      HmWeb.held |= 1 << e.button;
      press(e.button, DOWN, e);
    });
    HmWeb.listen(canvas, 'pointermove', function(e) {
      if (e.button >= 0 && e.button <= 2) {
        // A second button pressed or released during a drag comes as a move (chorded buttons).
        var down = (e.buttons & domBits[e.button]) !== 0;
        if (down === ((HmWeb.held & (1 << e.button)) !== 0)) return;
        if (down) HmWeb.held |= 1 << e.button; else HmWeb.held &= ~(1 << e.button);
        if (!down && e.button === 2) HmWeb.menuUntil = performance.now() + 1000;
        press(e.button, down ? DOWN : UP, e);
        return;
      }
      // Every position of the drag, also those the browser gathered into one event.
      var events = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      if (events.length === 0) events = [e];
      for (var i = 0; i < events.length; i++) {
        var p = HmWeb.position(events[i]);
        if (p[0] === HmWeb.lastX && p[1] === HmWeb.lastY) continue; // X reports no such move
        HmWeb.lastX = p[0];
        HmWeb.lastY = p[1];
        if (HmWeb.held !== 0) {
          (function(x, y) { HmWeb.call(function() { _hmWebMotion(x, y); }); })(p[0], p[1]);
        }
      }
    });
    function release(e) {
      if (e.button < 0 || e.button > 2 || (HmWeb.held & (1 << e.button)) === 0) return;
      HmWeb.held &= ~(1 << e.button);
      if (e.button === 2) HmWeb.menuUntil = performance.now() + 1000;
      press(e.button, UP, e);
    }
    HmWeb.listen(canvas, 'pointerup', release);
    // A capture lost (a touch taken over by the browser, the window left): every button that
    // is still held is released where the pointer was last seen, as a grab broken on X is.
    function releaseAll() {
      for (var button = 0; button < 3; button++) {
        if (HmWeb.held & (1 << button)) {
          HmWeb.held &= ~(1 << button);
          (function(b) {
            HmWeb.call(function() { _hmWebMouse(b, UP, HmWeb.lastX, HmWeb.lastY); });
          })(button);
        }
      }
    }
    HmWeb.listen(canvas, 'pointercancel', releaseAll);
    HmWeb.listen(canvas, 'lostpointercapture', releaseAll);
    // The compatibility mouse event would start the middle button's autoscroll.
    HmWeb.listen(canvas, 'mousedown', function(e) { e.preventDefault(); });
    // A right drag must not end in the context menu, wherever the button comes up.
    HmWeb.listen(document, 'contextmenu', function(e) {
      if (e.target === canvas || HmWeb.held !== 0 || performance.now() < HmWeb.menuUntil) {
        e.preventDefault();
      }
    }, true);
    // The wheel is buttons 3 and 4 (5 and 6 sideways), pressed and released, as X reports it.
    HmWeb.listen(canvas, 'wheel', function(e) {
      e.preventDefault();
      var button = -1;
      if (e.deltaY < 0) button = 3; else if (e.deltaY > 0) button = 4;
      else if (e.deltaX < 0) button = 5; else if (e.deltaX > 0) button = 6;
      if (button < 0) return;
      press(button, DOWN, e);
      press(button, UP, e);
    }, {passive: false});

    HmWeb.listen(document, 'keydown', function(e) {
      if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
      var x = HmWeb.lastX, y = HmWeb.lastY;
      var character = HmWeb.character(e);
      var shortcut = e.ctrlKey || e.metaKey;
      if (character >= 0) {
        // Keys with Control or Meta also stay the browser's (reload, close, copy).
        if (!shortcut && character !== 9) e.preventDefault();
        HmWeb.call(function() { _hmWebKey(character, x, y); });
        return;
      }
      var special = HmWeb.special(e);
      if (special >= 0) {
        if (!shortcut && special >= 100 && special <= 107) e.preventDefault(); // no scrolling
        HmWeb.call(function() { _hmWebSpecial(special, x, y); });
      }
    });
  },

  hmWebRequestFrame__deps: ['$HmWeb', '$callUserCallback', 'hmWebFrame'],
  hmWebRequestFrame: function() {
    if (HmWeb.ended) return;
    HmWeb.frameRequest = requestAnimationFrame(function() {
      HmWeb.frameRequest = 0;
      HmWeb.call(function() { _hmWebFrame(); });
    });
  },

  hmWebSetTimer__deps: ['$HmWeb', '$callUserCallback', 'hmWebTimer'],
  hmWebSetTimer: function(milliseconds, index) {
    if (HmWeb.ended) return;
    var id = setTimeout(function() {
      var i = HmWeb.timers.indexOf(id);
      if (i >= 0) HmWeb.timers.splice(i, 1);
      HmWeb.call(function() { _hmWebTimer(index); });
    }, milliseconds);
    HmWeb.timers.push(id);
  },

  hmWebFrameShown__deps: ['$HmWeb'],
  hmWebFrameShown: function() {
    HmWeb.page('frameShown');
  },

  hmWebEnd__deps: ['$HmWeb'],
  hmWebEnd: function() {
    HmWeb.ended = true;
    HmWeb.removers.forEach(function(remove) { remove(); });
    HmWeb.removers = [];
    HmWeb.timers.forEach(function(id) { clearTimeout(id); });
    HmWeb.timers = [];
    if (HmWeb.frameRequest) cancelAnimationFrame(HmWeb.frameRequest);
    HmWeb.page('ended');
  },
});
