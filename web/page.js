// The page's own behaviour around the program: standard output to the console, one console.log
// per line, as the native program writes its lines to a terminal; the panel beside the canvas;
// and what the page says when it cannot run the program or when the program has ended.
// HM_PAGE (written by web/make_page.py) says which panel the page has: "frame", the trace lines
// of the last swapped frame, or "lines", the latest console lines.
(function() {
  var canvas = document.getElementById('canvas');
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
      opened: function() { canvas.focus(); },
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
      ended: function() {
        say('<p><strong>' + HM_PAGE.program + ' has ended</strong> (' + HM_PAGE.endKeys +
            '), as the program does on a desktop.</p><p>' +
            '<button type="button" onclick="location.reload()">Start it again</button></p>');
      },
    },
  };

  if (typeof WebAssembly !== 'object') {
    window.Module = {};
    say('<p><strong>This browser cannot run WebAssembly</strong>, which the page needs.</p>' +
        '<p>Open it in a current Firefox, Chrome, Edge or Safari.</p>');
  }
  // The keys reach the program wherever the page has the focus; a click gives it back.
  canvas.addEventListener('pointerdown', function() { canvas.focus(); });
})();
