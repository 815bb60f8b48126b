// The page's own behaviour around the program: standard output to the console, one console.log
// per line, as the native program writes its lines to a terminal; the panel beside the canvas;
// and what the page says when it cannot run the program or when the program has ended.
// HM_PAGE (written by web/make_page.py) says which panel the page has: "frame", the trace lines
// of the last swapped frame, or "lines", the latest console lines.
(function() {
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var fullScreen = document.getElementById('full-screen');
  var panel = document.getElementById('trace');
  var message = document.getElementById('message');
  var sinceSwap = [];
  var latest = [];
  var panelText = null;
  var panelFrame = 0;

  function show(text) {
    panelText = text;
    if (panelFrame) return;
    // At most one panel update a browser frame, however many frames a burst of events draws.
    panelFrame = requestAnimationFrame(function() {
      panelFrame = 0;
      panel.textContent = panelText;
    });
  }

  // The program's window, in its own pixels (the canvas's size in the page until it opens).
  var windowWidth = canvas.width;
  var windowHeight = canvas.height;

  // The stage shows the whole window at once: as large as the program's window in CSS pixels,
  // or smaller to fit the page's width and the height of the viewport below the heading, so that
  // on a phone or a short laptop screen nothing of it lies off screen on load and the page never
  // scrolls sideways. What lies below or beside it scrolls as usual.
  function fit() {
    var across = stage.parentNode.clientWidth;
    var top = stage.getBoundingClientRect().top + window.scrollY;
    var bottom = parseFloat(getComputedStyle(document.body).marginBottom) || 0;
    // A very short viewport still gets a usable picture, reached by scrolling.
    var down = Math.max(document.documentElement.clientHeight - top - bottom, 160);
    var scale = Math.min(1, across / windowWidth, down / windowHeight);
    // In whole device pixels, so that a browser without the canvas's exact device-pixel size
    // (the window side reads it where there is one) still has the buffer match it.
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.floor(windowWidth * scale * ratio));
    var height = Math.max(1, Math.floor(width * windowHeight / windowWidth));
    stage.style.width = width / ratio + 'px';
    stage.style.height = height / ratio + 'px';
  }
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('load', fit);

  function say(html) {
    message.innerHTML = html;
    message.hidden = false;
  }

  function line(text) {
    console.log(text);
    if (HM_PAGE.panel === 'frame') {
      sinceSwap.push(text);
    } else {
      latest.push(text);
      if (latest.length > HM_PAGE.lines) latest.shift();
      show(latest.join('\n'));
    }
  }

  var noWebGL = '<p><strong>This browser gives the page no WebGL</strong>, which ' +
      HM_PAGE.program + ' draws with.</p><p>Turn on WebGL (in some browsers: hardware ' +
      'acceleration or graphics acceleration in the settings), or open the page in a current ' +
      'Firefox, Chrome, Edge or Safari.</p>';

  window.Module = {
    canvas: canvas,
    print: line,
    printErr: function(text) { console.error(text); },
    hmPage: {
      opened: function(canvas, width, height) {
        windowWidth = width;
        windowHeight = height;
        fit();
        // A program whose middle drag is no pan gets every position of it.
        if (HM_PAGE.wholePixels) Module._hmWebMiddleInSteps(0);
        if (HM_PAGE.chooser) chooser.ready();
        // The keys go to the program from the start, with the page left where it is: the
        // heading stays in view.
        canvas.focus({preventScroll: true});
      },
      frameShown: function() {
        if (HM_PAGE.panel === 'frame') {
          show(sinceSwap.join('\n'));
          sinceSwap = [];
        }
      },
      contextLost: function() {
        say('<p><strong>The browser took the page\'s WebGL away</strong> (a graphics reset, or ' +
            'too many pages drawing at once), so ' + HM_PAGE.program + ' cannot draw any more.' +
            '</p><p><button type="button" onclick="location.reload()">Start it again</button>' +
            '</p>');
      },
      noWebGL: function() {
        canvas.style.display = 'none';
        say(noWebGL);
      },
      resized: function(width, height, full) {
        fullScreen.setAttribute('aria-pressed', full ? 'true' : 'false');
      },
      ended: function() {
        fullScreen.disabled = true;
        Array.prototype.forEach.call(document.querySelectorAll('button.key'), function(button) {
          button.disabled = true;
        });
        say('<p><strong>' + HM_PAGE.program + ' has ended</strong> (' + HM_PAGE.endKeys +
            '), as the program does on a desktop.</p><p>' +
            '<button type="button" onclick="location.reload()">Start it again</button></p>');
      },
    },
  };

  // The chooser, on a page that has one: a name typed, or a file picked or dropped on the
  // picture, handed to the program's entry points (HM_PAGE.chooser names them), which show it or
  // say why not. The file's bytes go into the program's memory and out again.
  var chooser = (function() {
    var form = document.getElementById('chooser');
    if (!HM_PAGE.chooser || !form) return null;
    var name = document.getElementById('chooser-name');
    var file = document.getElementById('chooser-file');
    var said = document.getElementById('chooser-message');
    var live = false; // the program runs: its entry points are there
    function answer(problem, what) {
      said.textContent = problem ? problem : 'Showing ' + what + '.';
      canvas.focus({preventScroll: true});
    }
    function open(picked) {
      if (!live) return;
      var reader = new FileReader();
      reader.onload = function() {
        var bytes = new Uint8Array(reader.result);
        var at = Module._malloc(Math.max(1, bytes.length));
        Module.HEAPU8.set(bytes, at);
        var problem = Module.ccall(HM_PAGE.chooser.fromFile, 'string',
                                   ['number', 'number', 'string'], [at, bytes.length, picked.name]);
        Module._free(at);
        answer(problem, picked.name);
      };
      reader.onerror = function() { answer(picked.name + ': the browser could not read it'); };
      reader.readAsArrayBuffer(picked);
    }
    form.addEventListener('submit', function(e) {
      e.preventDefault();
      if (!live) return;
      answer(Module.ccall(HM_PAGE.chooser.byName, 'string', ['string'], [name.value]),
             name.value);
    });
    file.addEventListener('change', function() {
      if (file.files.length) open(file.files[0]);
    });
    stage.addEventListener('dragover', function(e) { e.preventDefault(); });
    stage.addEventListener('drop', function(e) {
      e.preventDefault();
      if (e.dataTransfer && e.dataTransfer.files.length) open(e.dataTransfer.files[0]);
    });
    return {
      ready: function() {
        live = true;
        Array.prototype.forEach.call(form.querySelectorAll('input, button'), function(c) {
          c.disabled = false;
        });
      },
    };
  })();

  if (typeof WebAssembly !== 'object') {
    window.Module = {};
    say('<p><strong>This browser cannot run WebAssembly</strong>, which the page needs.</p>' +
        '<p>Open it in a current Firefox, Chrome, Edge or Safari.</p>');
  }
  // The keys reach the program wherever the page has the focus; a click gives it back.
  canvas.addEventListener('pointerdown', function() { canvas.focus({preventScroll: true}); });

  // Full screen, where the browser has it (not on an iPhone): the window becomes the screen's
  // size, as the program would see a maximised window; Esc or the browser's own control leaves.
  var enter = stage.requestFullscreen || stage.webkitRequestFullscreen;
  if (enter) {
    fullScreen.hidden = false;
    fullScreen.addEventListener('click', function() {
      var asked = enter.call(stage);
      if (asked && asked.catch) asked.catch(function() {}); // refused: the page stays as it is
      canvas.focus({preventScroll: true});
    });
  }

  // The key table's buttons (web/make_page.py gives each its key, its US key and its shift): one
  // pressed sends its key down and up from the canvas, so it goes the way a typed key goes and
  // reaches the program as the same GLUT keyboard event, at the same pointer position.
  function sendKey(button) {
    var init = {key: button.dataset.key, code: button.dataset.code,
                shiftKey: button.hasAttribute('data-shift'), bubbles: true, cancelable: true};
    canvas.dispatchEvent(new KeyboardEvent('keydown', init));
    canvas.dispatchEvent(new KeyboardEvent('keyup', init));
  }
  Array.prototype.forEach.call(document.querySelectorAll('button.key'), function(button) {
    button.addEventListener('click', function() { sendKey(button); });
    // Enter or space on a focused key button presses that button only; the program must not
    // get the Enter or the space as well.
    function own(e) {
      if (e.key === 'Enter' || e.key === ' ') e.stopPropagation();
    }
    button.addEventListener('keydown', own);
    button.addEventListener('keyup', own);
  });
})();
