// The page's side of the GLUT window (declared in glut_events.h beside this file): the canvas and
// its WebGL context, and what the page's devices do turned into what a GLUT program gets from
// freeglut on X with a keyboard and a three-button mouse:
// - keys by the character typed (KeyboardEvent.key, so any layout), or, for a character GLUT
//   cannot hand over (a Cyrillic or Greek letter), the US character of the key's place
//   (KeyboardEvent.code); the keys freeglut reports as special keys by their numbers, which keep
//   their browser meaning (scrolling the page) while the program takes no special keys;
// - buttons 0 1 2, with Shift or Alt and the left button as the middle one, Ctrl or Meta and
//   the left button as the right one, as GLUT does where mice have one button; the wheel as
//   buttons 3 to 6, the page scrolling as well; a trackpad pinch (a wheel with ctrlKey) as a
//   right drag of its distance;
// - touch: one finger drags with the left button, two moving together with the middle button at
//   their centroid, two pinching with the right button (their distance growing by d moves the
//   drag up by d); a finger added or lifted releases the gesture's button and presses the next
//   gesture's where that one starts, so no jump reaches the program;
// - a drag goes on outside the canvas until the release (pointer capture), and its position
//   reaches the program at most once an animation frame, the newest one, and always before the
//   next button or key event: a pointer that reports 1000 positions a second cannot queue more
//   frames than the browser shows.
// The page itself (web/page.js) hears of frames and of the end through Module.hmPage; a test
// that sets Module.hmEvents to an array finds there every GLUT event as the program got it.
mergeInto(LibraryManager.library, {
  $HmWeb__deps: ['$callUserCallback', 'hmWebKey', 'hmWebSpecial', 'hmWebMouse', 'hmWebMotion',
                 'hmWebFrame', 'hmWebDrawingBuffer', 'hmWebReshape'],
  $HmWeb: {
    canvas: null,
    removers: [],
    timers: [],
    frameRequest: 0,
    inFrame: false,
    displayWanted: false,
    ended: false,
    keyboard: false,  // whether the program takes keys, and special keys (hmWebTakes)
    special: false,
    held: 0,          // GLUT buttons held, a bit each
    mouseButtons: {}, // DOM mouse button -> the GLUT button it holds
    menuUntil: 0,     // a right release lets no context menu through until then
    lastX: 0,         // the last position the program was given
    lastY: 0,
    moved: false,     // a newer position waits for the next frame
    nextX: 0,
    nextY: 0,
    touches: [],      // the fingers down, in the order they came: {id, x, y} in window pixels
    gesture: null,    // what the first two fingers do: {ids, kind, button, x, y, d}
    pinchWheel: 0,    // trackpad pinch not yet given, in window pixels
    pinchX: 0,
    pinchY: 0,
    windowWidth: 1,   // the program's window, in its pixels, whatever the canvas's shown size
    windowHeight: 1,
    openedWidth: 1,   // and the size it opened at, which it has again after full screen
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

    // One GLUT event to the program, and to a test's record when it keeps one.
    deliver: function(kind, args) {
      if (HmWeb.ended) return;
      var record = Module['hmEvents'];
      if (record && record.push) record.push([kind].concat(args));
      HmWeb.call(function() {
        if (kind === 'key') _hmWebKey(args[0], args[1], args[2]);
        else if (kind === 'special') _hmWebSpecial(args[0], args[1], args[2]);
        else if (kind === 'mouse') _hmWebMouse(args[0], args[1], args[2], args[3]);
        else _hmWebMotion(args[0], args[1]);
      });
    },

    // Window pixels from the top-left corner, as X gives them; the canvas may be shown at
    // another size than the window's.
    point: function(e) {
      var canvas = HmWeb.canvas;
      var box = canvas.getBoundingClientRect();
      var sx = box.width > 0 ? HmWeb.windowWidth / box.width : 1;
      var sy = box.height > 0 ? HmWeb.windowHeight / box.height : 1;
      return [(e.clientX - box.left) * sx, (e.clientY - box.top) * sy];
    },

    position: function(e) {
      var p = HmWeb.point(e);
      return [Math.floor(p[0]), Math.floor(p[1])];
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

    // The US layout's characters of each key's place (KeyboardEvent.code), unshifted and
    // shifted; the letters are worked out below.
    usKeys: {
      'Backquote': '`~', 'Digit1': '1!', 'Digit2': '2@', 'Digit3': '3#', 'Digit4': '4$',
      'Digit5': '5%', 'Digit6': '6^', 'Digit7': '7&', 'Digit8': '8*', 'Digit9': '9(',
      'Digit0': '0)', 'Minus': '-_', 'Equal': '=+', 'BracketLeft': '[{', 'BracketRight': ']}',
      'Backslash': '\\|', 'Semicolon': ';:', 'Quote': '\'"', 'Comma': ',<', 'Period': '.>',
      'Slash': '/?', 'Space': '  ',
    },

    usCharacter: function(e) {
      var letter = /^Key([A-Z])$/.exec(e.code || '');
      if (letter) {
        var caps = !!(e.getModifierState && e.getModifierState('CapsLock'));
        return e.shiftKey !== caps ? letter[1] : letter[1].toLowerCase();
      }
      var pair = HmWeb.usKeys.hasOwnProperty(e.code) ? HmWeb.usKeys[e.code] : null;
      return pair ? pair.charAt(e.shiftKey ? 1 : 0) : null;
    },

    // The byte freeglut hands the keyboard callback for this key, or -1 when the key is not a
    // character. freeglut takes Latin-1 from X, so a character beyond 255 would reach the
    // program as nothing: such a key gives the character of its place on a US keyboard.
    character: function(e) {
      var named = {'Enter': 13, 'Tab': 9, 'Backspace': 8, 'Escape': 27, 'Delete': 127};
      if (e.key === 'Delete' && e.code === 'NumpadDecimal') return -1; // KP_Delete is special
      if (named.hasOwnProperty(e.key)) return named[e.key];
      var code = e.key.codePointAt(0);
      if (code === undefined || String.fromCodePoint(code) !== e.key || code > 255) {
        var us = HmWeb.usCharacter(e);
        if (us === null) return -1;
        code = us.charCodeAt(0);
      }
      var altGraph = e.getModifierState && e.getModifierState('AltGraph');
      if (e.ctrlKey && !altGraph && code >= 64 && code < 128) {
        // Control with a letter or one of @ [ \ ] ^ _ is the control byte, as X makes it.
        var upper = code >= 97 && code <= 122 ? code - 32 : code;
        if (upper >= 64 && upper <= 95) return upper - 64;
      }
      return code;
    },

    // freeglut's special key number for this key, or -1.
    specialKey: function(e) {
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

    // Frames ------------------------------------------------------------------------------
    // One animation frame gives the program the pointer's newest position, then draws when a
    // redisplay is due.
    requestFrame: function() {
      if (HmWeb.ended || HmWeb.frameRequest || HmWeb.inFrame) return;
      HmWeb.frameRequest = requestAnimationFrame(HmWeb.frame);
    },

    frame: function() {
      HmWeb.frameRequest = 0;
      HmWeb.inFrame = true;
      HmWeb.followFingers();
      HmWeb.givePinch();
      HmWeb.flushMotion();
      if (HmWeb.displayWanted) {
        HmWeb.displayWanted = false;
        HmWeb.call(function() { _hmWebFrame(); });
      }
      HmWeb.inFrame = false;
      if (HmWeb.displayWanted || HmWeb.moved || HmWeb.pinchWheel !== 0) HmWeb.requestFrame();
    },

    // The pointer is at (x, y): the program hears of it at the next frame, or before the next
    // button or key event.
    moveTo: function(x, y) {
      HmWeb.nextX = x;
      HmWeb.nextY = y;
      HmWeb.moved = true;
      HmWeb.requestFrame();
    },

    flushMotion: function() {
      if (!HmWeb.moved) return;
      HmWeb.moved = false;
      var x = HmWeb.nextX, y = HmWeb.nextY;
      if (x === HmWeb.lastX && y === HmWeb.lastY) return; // X reports no such move
      HmWeb.lastX = x;
      HmWeb.lastY = y;
      if (HmWeb.held !== 0) HmWeb.deliver('motion', [x, y]);
    },

    // A GLUT button goes down or up at (x, y), after the position the program has not had yet.
    button: function(button, down, x, y) {
      HmWeb.flushMotion();
      if (down) HmWeb.held |= 1 << button; else HmWeb.held &= ~(1 << button);
      if (!down && button === 2) HmWeb.menuUntil = performance.now() + 1000;
      HmWeb.lastX = x;
      HmWeb.lastY = y;
      HmWeb.deliver('mouse', [button, down ? 0 : 1, x, y]);
    },

    // The GLUT button of a mouse button going down, with the modifiers held then.
    mouseButton: function(e) {
      if (e.button === 0 && (e.shiftKey || e.altKey)) return 1;
      if (e.button === 0 && (e.ctrlKey || e.metaKey)) return 2;
      return e.button;
    },

    releaseMouse: function() {
      HmWeb.flushMotion();
      for (var dom in HmWeb.mouseButtons) {
        if (HmWeb.mouseButtons.hasOwnProperty(dom)) {
          HmWeb.button(HmWeb.mouseButtons[dom], false, HmWeb.lastX, HmWeb.lastY);
        }
      }
      HmWeb.mouseButtons = {};
    },

    // Touch -------------------------------------------------------------------------------
    // Two fingers say whether they pan or pinch once their centroid has travelled, or their
    // distance changed, this far (window pixels); the drag then starts where they came down.
    twoFingerDecision: 8,

    finger: function(id) {
      for (var i = 0; i < HmWeb.touches.length; i++) {
        if (HmWeb.touches[i].id === id) return HmWeb.touches[i];
      }
      return null;
    },

    pair: function() {
      var a = HmWeb.touches[0], b = HmWeb.touches[1];
      return {x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, d: Math.hypot(a.x - b.x, a.y - b.y)};
    },

    // The fingers changed: the gesture they made ends, its button released where the program
    // last had the pointer, and the one they make now begins (one finger presses at once, two
    // once they have said whether they pan or pinch).
    regroup: function() {
      var ids = HmWeb.touches.slice(0, 2).map(function(t) { return t.id; });
      var g = HmWeb.gesture;
      if (g && g.ids.join() === ids.join()) return;
      if (g && g.button >= 0) {
        HmWeb.flushMotion();
        HmWeb.button(g.button, false, HmWeb.lastX, HmWeb.lastY);
      }
      HmWeb.gesture = null;
      if (ids.length === 1) {
        var t = HmWeb.touches[0];
        HmWeb.gesture = {ids: ids, kind: 'one', button: 0};
        HmWeb.moved = false;
        HmWeb.button(0, true, Math.floor(t.x), Math.floor(t.y));
      } else if (ids.length === 2) {
        var p = HmWeb.pair();
        HmWeb.gesture = {ids: ids, kind: 'two', button: -1, x: p.x, y: p.y, d: p.d};
      }
    },

    // Where the fingers put the GLUT pointer now.
    followFingers: function() {
      var g = HmWeb.gesture;
      if (!g) return;
      if (g.kind === 'one') {
        var t = HmWeb.touches[0];
        HmWeb.moveTo(Math.floor(t.x), Math.floor(t.y));
        return;
      }
      var p = HmWeb.pair();
      var x0 = Math.floor(g.x), y0 = Math.floor(g.y);
      if (g.kind === 'two') {
        var travel = Math.hypot(p.x - g.x, p.y - g.y), spread = Math.abs(p.d - g.d);
        if (Math.max(travel, spread) < HmWeb.twoFingerDecision) return;
        g.kind = spread > travel ? 'pinch' : 'pan';
        g.button = g.kind === 'pinch' ? 2 : 1;
        HmWeb.moved = false;
        HmWeb.button(g.button, true, x0, y0);
      }
      if (g.kind === 'pan') HmWeb.moveTo(Math.floor(p.x), Math.floor(p.y));
      else HmWeb.moveTo(x0, y0 - Math.round(p.d - g.d));
    },

    // The trackpad's pinch since the last frame: a right drag of its distance, pressed, moved
    // and released.
    givePinch: function() {
      var d = Math.round(HmWeb.pinchWheel);
      if (d === 0) return;
      HmWeb.pinchWheel -= d;
      if (HmWeb.held !== 0 || HmWeb.gesture) return; // during a drag the pinch is no drag
      var x = HmWeb.pinchX, y = HmWeb.pinchY;
      HmWeb.button(2, true, x, y);
      HmWeb.moveTo(x, y + d);
      HmWeb.button(2, false, x, y + d);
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

  hmWebListen__deps: ['$HmWeb'],
  hmWebListen: function() {
    var canvas = HmWeb.canvas;
    var domBits = [1, 4, 2]; // MouseEvent.buttons bit of the left, middle and right button

    function isTouch(e) {
      return e.pointerType === 'touch';
    }

    HmWeb.listen(canvas, 'pointerdown', function(e) {
      if (isTouch(e)) {
        e.preventDefault();
        if (HmWeb.held !== 0 && !HmWeb.gesture) return; // the mouse is dragging
        var p = HmWeb.point(e);
        HmWeb.followFingers();
        HmWeb.flushMotion();
        HmWeb.touches.push({id: e.pointerId, x: p[0], y: p[1]});
        HmWeb.regroup();
        return;
      }
      if (e.button < 0 || e.button > 2 || HmWeb.gesture) return;
      e.preventDefault();
      var button = HmWeb.mouseButton(e);
      if (HmWeb.held & (1 << button)) return;
      if (HmWeb.held === 0) canvas.setPointerCapture(e.pointerId);
      HmWeb.mouseButtons[e.button] = button;
      var at = HmWeb.position(e);
      HmWeb.button(button, true, at[0], at[1]);
    });
    HmWeb.listen(canvas, 'pointermove', function(e) {
      if (isTouch(e)) {
        var finger = HmWeb.finger(e.pointerId);
        if (!finger) return;
        var p = HmWeb.point(e);
        finger.x = p[0];
        finger.y = p[1];
        HmWeb.requestFrame();
        return;
      }
      if (HmWeb.gesture) return;
      var at = HmWeb.position(e);
      HmWeb.moveTo(at[0], at[1]);
      if (e.button >= 0 && e.button <= 2) {
        // A second button pressed or released during a drag comes as a move (chorded buttons).
        var down = (e.buttons & domBits[e.button]) !== 0;
        if (down === HmWeb.mouseButtons.hasOwnProperty(e.button)) return;
        var button = down ? HmWeb.mouseButton(e) : HmWeb.mouseButtons[e.button];
        if (down) {
          if (HmWeb.held & (1 << button)) return;
          HmWeb.mouseButtons[e.button] = button;
        } else {
          delete HmWeb.mouseButtons[e.button];
        }
        HmWeb.button(button, down, at[0], at[1]);
      }
    });
    // A finger lifted (or taken by the browser): its last place reaches the program first when
    // it was lifted, and the gesture the fingers left make begins.
    function fingerUp(e) {
      var finger = HmWeb.finger(e.pointerId);
      if (!finger) return;
      if (e.type === 'pointerup') {
        var p = HmWeb.point(e);
        finger.x = p[0];
        finger.y = p[1];
        HmWeb.followFingers();
      }
      HmWeb.touches.splice(HmWeb.touches.indexOf(finger), 1);
      HmWeb.regroup();
    }
    HmWeb.listen(canvas, 'pointerup', function(e) {
      if (isTouch(e)) {
        fingerUp(e);
        return;
      }
      if (!HmWeb.mouseButtons.hasOwnProperty(e.button)) return;
      var button = HmWeb.mouseButtons[e.button];
      delete HmWeb.mouseButtons[e.button];
      var at = HmWeb.position(e);
      HmWeb.moveTo(at[0], at[1]);
      HmWeb.button(button, false, at[0], at[1]);
    });
    // A capture lost (the browser took the pointer, the window was left): every button still
    // held is released where the program last had the pointer, as a grab broken on X is.
    HmWeb.listen(canvas, 'pointercancel', function(e) {
      if (isTouch(e)) fingerUp(e); else HmWeb.releaseMouse();
    });
    HmWeb.listen(canvas, 'lostpointercapture', function(e) {
      if (!isTouch(e)) HmWeb.releaseMouse();
    });
    // The compatibility mouse event would start the middle button's autoscroll.
    HmWeb.listen(canvas, 'mousedown', function(e) { e.preventDefault(); });
    // A right drag must not end in the context menu, wherever the button comes up; nor a
    // Ctrl-click, a Mac's right click.
    HmWeb.listen(document, 'contextmenu', function(e) {
      if (e.target === canvas || HmWeb.held !== 0 || performance.now() < HmWeb.menuUntil) {
        e.preventDefault();
      }
    }, true);
    HmWeb.listen(canvas, 'wheel', function(e) {
      if (e.ctrlKey) {
        // A trackpad pinch, as browsers deliver it (or Ctrl and the wheel): the program zooms,
        // not the page.
        e.preventDefault();
        // In the window's pixels, as the drag is: lines and pages of a wheel are guessed at.
        var box = canvas.getBoundingClientRect();
        var pixels = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? box.height : 1;
        var scale = box.height > 0 ? HmWeb.windowHeight / box.height : 1;
        var at = HmWeb.position(e);
        HmWeb.pinchX = at[0];
        HmWeb.pinchY = at[1];
        HmWeb.pinchWheel += e.deltaY * pixels * scale;
        HmWeb.requestFrame();
        return;
      }
      // The wheel is buttons 3 and 4 (5 and 6 sideways), pressed and released, as X reports
      // it; the page scrolls too, as it does under anything else on it.
      var button = -1;
      if (e.deltaY < 0) button = 3; else if (e.deltaY > 0) button = 4;
      else if (e.deltaX < 0) button = 5; else if (e.deltaX > 0) button = 6;
      if (button < 0) return;
      var p = HmWeb.position(e);
      HmWeb.moveTo(p[0], p[1]);
      HmWeb.button(button, true, p[0], p[1]);
      HmWeb.button(button, false, p[0], p[1]);
    }, {passive: false});

    HmWeb.listen(document, 'keydown', function(e) {
      if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
      HmWeb.flushMotion();
      var x = HmWeb.lastX, y = HmWeb.lastY;
      var shortcut = e.ctrlKey || e.metaKey;
      var character = HmWeb.character(e);
      if (character >= 0) {
        if (!HmWeb.keyboard) return;
        // Keys with Control or Meta also stay the browser's (reload, close, copy).
        if (!shortcut && character !== 9) e.preventDefault();
        HmWeb.deliver('key', [character, x, y]);
        return;
      }
      var special = HmWeb.specialKey(e);
      if (special >= 0 && HmWeb.special) {
        if (!shortcut && special >= 100 && special <= 107) e.preventDefault(); // no scrolling
        HmWeb.deliver('special', [special, x, y]);
      }
    });
  },

  hmWebTakes__deps: ['$HmWeb'],
  hmWebTakes: function(keyboard, special) {
    HmWeb.keyboard = !!keyboard;
    HmWeb.special = !!special;
  },

  hmWebRequestFrame__deps: ['$HmWeb'],
  hmWebRequestFrame: function() {
    HmWeb.displayWanted = true;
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
