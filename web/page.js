// The page's own behaviour around the program: standard output to the console, one console.log
// per line, as the native program writes its lines to a terminal; the panel and the status line
// beside the canvas; the buttons (start again, save the picture, full screen, the keys); the keys
// typed kept in the address, so that a link opens the same view; and what the page says when it
// cannot run the program or when the program has ended.
// HM_PAGE (written by web/make_page.py) says which panel the page has: "frame", the trace lines
// of the last swapped frame, or "lines", the latest console lines; which console line is the
// status line (the latest one starting with HM_PAGE.status); and the saved picture's name.
(function() {
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var fullScreen = document.getElementById('full-screen');
  var panel = document.getElementById('trace');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var sinceSwap = [];
  var latest = [];
  var shown = {panel: null, status: null};
  var showFrame = 0;

  // At most one update of the panel and the status line a browser frame, however many frames a
  // burst of events draws.
  function show(what, text) {
    shown[what] = text;
    if (showFrame) return;
    showFrame = requestAnimationFrame(function() {
      showFrame = 0;
      if (shown.panel !== null) panel.textContent = shown.panel;
      if (shown.status !== null) status.textContent = shown.status;
    });
  }

  // The program's window, in its own pixels (the canvas's size in the page until it opens).
  var windowWidth = canvas.width;
  var windowHeight = canvas.height;

  // The stage shows the whole window at once: as large as the program's window in CSS pixels,
  // or smaller to fit the page's width and the height of the viewport below the heading, so that
  // on a phone or a short laptop screen nothing of it lies off screen on load and the page never
  // scrolls sideways. What lies below or beside it scrolls past it.
  function fit() {
    var across = stage.parentNode.parentNode.clientWidth;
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
    // What a key button or a link scrolls to stays clear of the canvas when it is above them.
    var view = document.getElementById('view').getBoundingClientRect();
    var below = document.querySelector('aside').getBoundingClientRect().top >= view.bottom - 1;
    document.documentElement.style.scrollPaddingTop = below ? height / ratio + 'px' : '0';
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
    if (HM_PAGE.status !== null && text.indexOf(HM_PAGE.status) === 0) show('status', text);
    if (HM_PAGE.panel === 'frame') {
      sinceSwap.push(text);
    } else {
      latest.push(text);
      if (latest.length > HM_PAGE.lines) latest.shift();
      show('panel', latest.join('\n'));
    }
  }

  // The keys in the address -------------------------------------------------------------------
  // #keys= holds every key the program has been given, in order: a byte as its character,
  // percent-encoded as a URL's parts are (so that "[" is always "%5B"), and a special key as its
  // freeglut number in brackets ("[101]"). Replayed at load, they make the same view again.
  // The page writes it with history.replaceState, which is no navigation (no hashchange, no
  // history entry), and at most once in WRITE_GAP ms: a key as it comes when the address has
  // not changed for that long, the keys of a quick run together once the gap is over. Browsers
  // refuse a page more changes of its address than 200 in 10 s (Chromium, dropped unsaid) or 100
  // in 10 s (WebKit, an exception), fewer than a key held down or a fast typist gives.
  var keys = {given: [], wrote: '', shown: '', due: 0, last: -Infinity, replaying: false,
              leaving: false};
  var MOST_KEYS = 5000;
  var WRITE_GAP = 500;

  function keyText(special, value) {
    return special ? '[' + value + ']' : encodeURIComponent(String.fromCharCode(value));
  }

  // The keys of an address, and what of it could not be read.
  function readKeys(hash) {
    var match = /^#keys=(.*)$/.exec(hash);
    var text = match ? match[1] : '', found = [], part;
    var token = /^(\[(\d{1,3})\]|(?:%[0-9A-Fa-f]{2})+|[^%[])/;
    while (text && found.length < MOST_KEYS && (part = token.exec(text))) {
      var bytes = [];
      if (part[2] !== undefined) {
        found.push([1, Number(part[2])]);
      } else {
        try {
          bytes = decodeURIComponent(part[1]).split('').map(function(c) { return c.charCodeAt(0); });
        } catch (e) {
          break; // not UTF-8
        }
        if (bytes.some(function(b) { return b > 255; })) break;
        bytes.forEach(function(b) { found.push([0, b]); });
      }
      text = text.slice(part[1].length);
    }
    return {keys: found, unread: text};
  }

  // A page inside another (a notebook's frame, about:srcdoc) has no address of its own to keep.
  var ownAddress = /^(file|https?):$/.test(location.protocol);
  // The address's keys as the page was opened, read now: the keys typed from here on go into
  // the address too, and the replay must give only those it came with.
  var opened = ownAddress ? readKeys(location.hash) : {keys: [], unread: ''};
  keys.wrote = keys.shown = location.hash;

  // The address with every key given so far, now (a write still due is this one).
  function writeKeys() {
    clearTimeout(keys.due);
    keys.due = 0;
    if (!ownAddress || keys.leaving) return;
    // An address changed by hand whose hashchange has not come yet is not written over.
    if (location.hash !== keys.shown) {
      loadAgain();
      return;
    }
    keys.last = performance.now();
    var text = keys.given.map(function(k) { return keyText(k[0], k[1]); }).join('');
    var wanted = text ? '#keys=' + text : '';
    if (wanted === keys.wrote) return;
    var before = location.hash;
    try {
      history.replaceState(history.state, '', location.href.split('#')[0] + wanted);
    } catch (e) {
      // refused (too many changes): tried again below
    }
    // As the browser wrote it, for the hashchange below to tell the page's own from another's.
    keys.shown = location.hash;
    if (keys.shown !== before || wanted === before) {
      keys.wrote = wanted;
    } else {
      keys.due = setTimeout(writeKeys, WRITE_GAP);
    }
  }

  // A key given: written now, or with the others once the gap since the last write is over.
  // The address's own keys, given again, are in it already.
  function keyWritten() {
    if (keys.due || keys.replaying) return;
    var wait = keys.last + WRITE_GAP - performance.now();
    if (wait > 0) {
      keys.due = setTimeout(writeKeys, wait);
    } else {
      writeKeys();
    }
  }

  function replayKeys() {
    if (opened.unread) {
      var notice = document.getElementById('notice');
      notice.textContent = 'The address\'s keys from "' + opened.unread.slice(0, 20) + '" on are ' +
          'none this page can give the program: they were left out.';
      notice.hidden = false;
    }
    if (!opened.keys.length || !Module.hmGiveKeys) return;
    keys.replaying = true;
    try {
      Module.hmGiveKeys(opened.keys);
    } finally {
      keys.replaying = false;
    }
    writeKeys(); // as this page writes them (what it could not read left out)
  }

  // The page loaded again, at the address it has then; nothing more written into the old one.
  function loadAgain(address) {
    keys.leaving = true;
    clearTimeout(keys.due);
    if (address === undefined) {
      location.reload();
    } else {
      location.replace(address);
    }
  }

  // An address changed by hand (a link pasted into this tab, Back to one) starts its view
  // afresh: the page's own writes make no hashchange.
  window.addEventListener('hashchange', function() {
    if (location.hash !== keys.shown) loadAgain();
  });

  // Start again: the program afresh, with no keys (the address without them is a new load).
  document.getElementById('reset').addEventListener('click', function() {
    loadAgain(ownAddress ? location.href.split('#')[0] : undefined);
  });

  // The picture as the canvas holds it, in device pixels (the context keeps its buffer after a
  // frame), as a PNG file named after the program.
  document.getElementById('save').addEventListener('click', function() {
    canvas.toBlob(function(blob) {
      if (!blob) return;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = HM_PAGE.picture;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
    }, 'image/png');
  });

  var noWebGL = '<p><strong>This browser gives the page no WebGL</strong>, which ' +
      HM_PAGE.program + ' draws with.</p><p>Turn on WebGL (in some browsers: hardware ' +
      'acceleration or graphics acceleration in the settings), or open the page in a current ' +
      'Firefox, Chrome, Edge or Safari.</p>';
  var replayed = false;

  function buttons(disabled) {
    Array.prototype.forEach.call(document.querySelectorAll('button.key, #save'),
                                 function(button) { button.disabled = disabled; });
  }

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
          show('panel', sinceSwap.join('\n'));
          sinceSwap = [];
        }
        // The address's keys once the program has drawn its first frame, as soon as it
        // returns: before any event the browser holds, so before a key typed meanwhile (a
        // timer would come after them on a busy machine, which runs input first).
        if (!replayed) {
          replayed = true;
          Promise.resolve().then(replayKeys);
        }
      },
      keyGiven: function(special, value) {
        keys.given.push([special, value]);
        keyWritten();
      },
      contextLost: function() {
        writeKeys(); // the address for Start it again, with every key the program had
        say('<p><strong>The browser took the page\'s WebGL away</strong> (a graphics reset, or ' +
            'too many pages drawing at once), so ' + HM_PAGE.program + ' cannot draw any more.' +
            '</p><p><button type="button" onclick="location.reload()">Start it again</button>' +
            '</p>');
      },
      noWebGL: function() {
        canvas.style.display = 'none';
        buttons(true);
        say(noWebGL);
      },
      resized: function(width, height, full) {
        fullScreen.setAttribute('aria-pressed', full ? 'true' : 'false');
      },
      ended: function() {
        fullScreen.disabled = true;
        buttons(true);
        document.getElementById('save').disabled = false; // the last picture stays
        // The key that ended the program is not one to replay; the address is final now.
        keys.given.pop();
        writeKeys();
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
    function showName() {
      answer(Module.ccall(HM_PAGE.chooser.byName, 'string', ['string'], [name.value]), name.value);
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
      showName();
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
        // The polytope a notebook's show() asked for (HM_START, in the page's own script).
        if (HM_START.polytope) {
          name.value = HM_START.polytope;
          showName();
        }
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

  // The key buttons (web/make_page.py gives each its key, its US key and its shift): one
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
