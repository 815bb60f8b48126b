// The page's side of the GLUT window (declared in glut_events.h beside this file): the canvas and
// its WebGL context, its drawing buffer at the canvas's exact size in device pixels, animation
// frames and timers, and the page's devices forwarded as the browser reports them. What a
// pointer, a finger, a wheel or a key means to the program is decided in C++ (page_input.h,
// reached through glut_window.cpp's hmWeb* entry points), which answers whether the browser's
// own action is held back and whether the drag captures the pointer.
// The page itself (web/page.js) hears of frames, of the keys the program is given and of the
// end through Module.hmPage, and gives keys again through Module.hmGiveKeys; a test that sets
// Module.hmEvents to an array finds there every GLUT event as the program got it.
mergeInto(LibraryManager.library, {
  $HmWeb__deps: ['$callUserCallback', '$GL', 'hmWebPointer', 'hmWebWheel',
                 'hmWebKeyDown', 'hmWebGiveKey', 'hmWebBlocksMenu', 'hmWebFrame', 'hmWebDrawingBuffer',
                 'hmWebReshape',
#if LEGACY_GL_EMULATION
                 '$Browser',
#endif
  ],
  $HmWeb: {
    canvas: null,
    removers: [],
    timers: [],
    frameRequest: 0,
    ended: false,
    windowWidth: 1,   // the program's window, in its pixels, whatever the canvas's shown size
    windowHeight: 1,
    openedWidth: 1,   // and the size it opened at, which it has again after full screen
    openedHeight: 1,
    // The answers of the entry points (InputAnswer in page_input.h).
    PREVENT_DEFAULT: 1,
    CAPTURE_POINTER: 2,
    // PointerRecord::Type.
    POINTER_TYPES: {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3,
                    lostpointercapture: 4},

    page: function(name) {
      var page = Module['hmPage'];
      if (page && page[name]) page[name].apply(null, Array.prototype.slice.call(arguments, 1));
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      HmWeb.removers.push(function() { target.removeEventListener(type, handler, options); });
    },

    // Runs f as a callback of the program's (its exit and errors handled), and returns what f
    // returns; nothing once the program has ended.
    call: function(f) {
      var result = 0;
      if (!HmWeb.ended) callUserCallback(function() { result = f(); });
      return result;
    },

    // InputModifier's bits.
    modifiers: function(e) {
      var state = function(name) { return !!(e.getModifierState && e.getModifierState(name)); };
      return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
             (e.metaKey ? 8 : 0) | (state('AltGraph') ? 16 : 0) | (state('CapsLock') ? 32 : 0);
    },

    pointer: function(e) {
      var box = HmWeb.canvas.getBoundingClientRect();
      var answer = HmWeb.call(function() {
        return _hmWebPointer(HmWeb.POINTER_TYPES[e.type], e.pointerId,
                             e.pointerType === 'touch' ? 1 : 0, e.button, e.buttons,
                             HmWeb.modifiers(e), e.clientX, e.clientY, box.left, box.top,
                             box.width, box.height, performance.now());
      });
      if (answer & HmWeb.PREVENT_DEFAULT) e.preventDefault();
      if (answer & HmWeb.CAPTURE_POINTER) HmWeb.canvas.setPointerCapture(e.pointerId);
    },

    wheel: function(e) {
      var box = HmWeb.canvas.getBoundingClientRect();
      var answer = HmWeb.call(function() {
        return _hmWebWheel(e.deltaX, e.deltaY, e.deltaMode, HmWeb.modifiers(e), e.clientX,
                           e.clientY, box.left, box.top, box.width, box.height,
                           performance.now());
      });
      if (answer & HmWeb.PREVENT_DEFAULT) e.preventDefault();
    },

    key: function(e) {
      // What is typed into a text field on the page is the field's.
      var target = e.target;
      if (target && (target.isContentEditable ||
                     /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName || ''))) {
        return;
      }
      var answer = HmWeb.call(function() {
        var top = stackSave(); // the texts live on the stack for the call only
        try {
          return _hmWebKeyDown(allocateUTF8OnStack(e.key || ''), allocateUTF8OnStack(e.code || ''),
                               HmWeb.modifiers(e), e.isComposing ? 1 : 0);
        } finally {
          stackRestore(top);
        }
      });
      if (answer & HmWeb.PREVENT_DEFAULT) e.preventDefault();
    },

    menu: function(e) {
      var onCanvas = e.target === HmWeb.canvas;
      if (HmWeb.call(function() { return _hmWebBlocksMenu(onCanvas, performance.now()); })) {
        e.preventDefault();
      }
    },

    requestFrame: function() {
      if (HmWeb.ended || HmWeb.frameRequest) return;
      HmWeb.frameRequest = requestAnimationFrame(HmWeb.frame);
    },

    frame: function() {
      HmWeb.frameRequest = 0;
      HmWeb.call(function() { _hmWebFrame(performance.now()); });
    },

    // The drawing buffer at the canvas's size on the screen in device pixels, so that WebGL
    // draws at the screen's own resolution instead of the browser scaling a window-sized buffer
    // (soft lines and text at any devicePixelRatio but 1); the GL side scales the window onto it.
    // The window's new size needs the buffer's scale onto it even when its size stays (force).
    setBuffer: function(width, height, force) {
      var canvas = HmWeb.canvas;
      width = Math.max(1, width);
      height = Math.max(1, height);
      if (width === canvas.width && height === canvas.height && HmWeb.sized && !force) return;
      HmWeb.sized = true;
      canvas.width = width;
      canvas.height = height;
      HmWeb.call(function() { _hmWebDrawingBuffer(width, height); });
    },

    // The canvas's size in device pixels as the browser rasters it: ResizeObserver's
    // devicePixelContentBoxSize where the engine has it (the only exact one: at a fractional
    // scale the CSS size times the ratio can be a pixel off, and the browser then resamples the
    // picture), else the CSS size times the ratio, which the page makes whole (web/page.js).
    exactSize: false,
    sized: false,

    matchDrawingBuffer: function(entry, force) {
      var exact = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      if (exact) {
        HmWeb.exactSize = true;
        HmWeb.setBuffer(exact.inlineSize, exact.blockSize);
        return;
      }
      if (HmWeb.exactSize && !force) return; // the observer reports every change
      var box = HmWeb.canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      if (box.width > 0 && box.height > 0) {
        HmWeb.setBuffer(Math.round(box.width * ratio), Math.round(box.height * ratio), force);
      }
    },

    // The buffer is sized once the page has laid the canvas out (the program's first frame waits
    // for it), and again whenever the page lays it out anew (a resize, a zoom, another screen's
    // pixel density).
    watchSize: function() {
      var canvas = HmWeb.canvas;
      if (typeof ResizeObserver === 'function') {
        var observer = new ResizeObserver(function(entries) {
          if (!HmWeb.ended) HmWeb.matchDrawingBuffer(entries[entries.length - 1]);
        });
        try {
          observer.observe(canvas, {box: 'device-pixel-content-box'});
        } catch (e) {
          observer.observe(canvas); // an engine without the device-pixel box
        }
        HmWeb.removers.push(function() { observer.disconnect(); });
      } else {
        HmWeb.matchDrawingBuffer(null);
        HmWeb.listen(window, 'resize', function() { HmWeb.matchDrawingBuffer(null); });
      }
      HmWeb.watchPixelRatio();
    },

    // A change of the pixel density alone (the window moved to another screen) fires no resize.
    watchPixelRatio: function() {
      if (!window.matchMedia) return;
      var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function() {
        query.removeEventListener('change', changed);
        if (HmWeb.ended) return;
        HmWeb.matchDrawingBuffer(null);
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
      // The buffer's scale onto the new window, at the canvas's new size as near as the layout
      // tells it; the observer corrects it where the engine rasters it otherwise.
      HmWeb.matchDrawingBuffer(null, resized);
      HmWeb.page('resized', width, height, !!full);
    },

    // A WebGL context on the canvas, or null.
    createContext: function(canvas, attributes) {
      try {
#if LEGACY_GL_EMULATION
        return Browser.createContext(canvas, true, true, attributes);
#else
        var handle = GL.createContext(canvas, attributes);
        if (!handle) return null;
        GL.makeContextCurrent(handle);
        return GL.currentContext.GLctx;
#endif
      } catch (e) {
        return null;
      }
    },
  },

  hmWebOpenCanvas__deps: ['$HmWeb'],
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
    // The drawing buffer is kept after a frame, so that the page can save the picture.
    var context = HmWeb.createContext(canvas, {
      alpha: !!alpha, depth: !!depth, stencil: false, antialias: false, premultipliedAlpha: true,
      preserveDrawingBuffer: true, majorVersion: 1});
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
    HmWeb.watchSize();
    HmWeb.listen(document, 'fullscreenchange', HmWeb.fullScreenChanged);
    HmWeb.listen(document, 'webkitfullscreenchange', HmWeb.fullScreenChanged);
    return 1;
  },

  hmWebListen__deps: ['$HmWeb'],
  hmWebListen: function() {
    var canvas = HmWeb.canvas;
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'lostpointercapture'].forEach(
        function(type) { HmWeb.listen(canvas, type, HmWeb.pointer); });
    HmWeb.listen(canvas, 'wheel', HmWeb.wheel, {passive: false});
    HmWeb.listen(document, 'keydown', HmWeb.key);
    // A right drag must not end in the context menu, wherever the button comes up; nor a
    // Ctrl-click, a Mac's right click.
    HmWeb.listen(document, 'contextmenu', HmWeb.menu, true);
    // The compatibility mouse event would start the middle button's autoscroll.
    HmWeb.listen(canvas, 'mousedown', function(e) { e.preventDefault(); });
    // The page's keys given again ([special, value] each: the address's keys), as typed.
    Module['hmGiveKeys'] = function(keys) {
      keys.forEach(function(key) {
        HmWeb.call(function() { _hmWebGiveKey(key[0], key[1]); });
      });
    };
  },

  hmWebGiven__deps: ['$HmWeb'],
  hmWebGiven: function(kind, a, b, x, y) {
    if (kind < 2) HmWeb.page('keyGiven', kind, a);
    var record = Module['hmEvents'];
    if (!record || !record.push) return;
    var names = ['key', 'special', 'mouse', 'motion'];
    if (kind === 2) record.push([names[kind], a, b, x, y]);
    else if (kind === 3) record.push([names[kind], x, y]);
    else record.push([names[kind], a, x, y]);
  },

  hmWebRequestFrame__deps: ['$HmWeb'],
  hmWebRequestFrame: function() {
    HmWeb.requestFrame();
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
