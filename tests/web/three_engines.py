#!/usr/bin/python3
"""The same test body in each browser engine (engines.py: chromium, firefox, webkit), one browser
for the whole file: the viewer page's trace for real keys and drags of every button, checked frame
by frame against the independent model (each move waits for its frame, so no two positions share
one); its first frame at pixels worked out apart, with the axes 3 pixels and the gizmo 1 pixel
wide, and within 0.4 % of the native viewer's first frame (harness.MOST_DIFFERENT); the net page's
status lines for its keys, with its picture half folded at the ray-cast pixels; and the polytope
page's trace for real keys and drags of every button, frame by frame the model's
(polytope_model.Window) and the native window's for the same events sent through X. A quick run of
keys, more than the engines let a page change its address for in a while: the page never loads
again, the program's view is that of each key once and the address ends up holding them all. Then
the rows of the pages for a class: a slow pan (the middle button, and Shift with the left one) pans
as far as a fast one over the same path; each notch of Ctrl and the wheel zooms by 1.25 to its
size, in as out (not in WebKit, whose MiniBrowser gives no page the Ctrl of an X wheel); and at a
phone's viewports upright and on its side and a laptop's at 125 % (the page in a frame of that
size: the engines' own windows cannot be as narrow) the most used keys are beside or under the
whole canvas and the rest is reached with the canvas in view. An engine that is not installed is
skipped with a message saying so (exit status 77, which CTest counts as skipped).

usage: three_engines.py ENGINE PAGE_DIR NATIVE_VIEWER NATIVE_POLYTOPE ARTIFACTS"""

import http.server
import json
import os
import re
import sys
import threading
import time

import browser  # noqa: E402
import engines  # noqa: E402
import glut_record  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
import net_page  # noqa: E402
import net_window  # noqa: E402
import polytope_model  # noqa: E402
import short_names  # noqa: E402
import viewer_events  # noqa: E402
import viewer_picture  # noqa: E402
import viewports  # noqa: E402

SHIFT = browser.SHIFT
SKIPPED = 77

# GLUT buttons 0, 1, 2; the program's window pixels: the X test's, then three that leave the
# canvas and go on until the release. Each move of a middle drag holds a whole pan step on some
# axis, so that each draws a frame.
DRAGS = viewer_events.X_TEST_DRAGS + [
    (0, [(700, 300), (790, 300), (860, 310), (900, 330)]),
    (1, [(700, 500), (790, 560), (860, 640), (870, 660)]),
    (2, [(400, 500), (400, 590), (410, 640), (420, 660)]),
]

def given_positions(button, points):
    """Where a drag's moves reach the program, each waiting for its frame: a pan's (the middle
    button) by the whole steps each axis holds from the position before."""
    if button != 1:
        return points[1:]
    given = [tuple(points[0])]
    for point in points[1:]:
        given.append(glut_record.pan_step(given[-1], point))
    return given[1:]


# A quick run of keys, as a key held down or a fast typist gives: more than the engines let a
# page change its address in a while (200 changes in 10 s in Chromium, 100 in WebKit).
QUICK_RUN = "qwer" * 30 + "asdf" * 30 + "q" * 10


# The viewports the most used keys must be in reach at beside the whole canvas: a phone held
# upright and on its side, a laptop at 125 %.
LAYOUTS = [(390, 844), (844, 390), (1093, 520)]


# The trace panel of the page in the frame, once there is one: its first frame has been drawn.
FRAMED_TRACE = ("var frame = document.querySelector('iframe');"
                "var trace = frame && frame.contentDocument && "
                "frame.contentDocument.getElementById('trace');"
                "return trace ? trace.textContent : '';")


def in_frame(expression):
    """The expression evaluated in the page inside the host page's frame."""
    return "document.querySelector('iframe').contentWindow.eval(%s)" % json.dumps(expression)


class FramedPages:
    """The pages served over http from 127.0.0.1, and for each a host page holding it in a frame
    of a given size: /framed/WIDTHxHEIGHT/PAGE."""

    def __init__(self, folder):
        pages = folder

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=pages, **kwargs)

            def log_message(self, *args):
                pass

            def do_GET(self):
                framed = re.match(r"/framed/(\d+)x(\d+)/([\w.-]+)$", self.path)
                if not framed:
                    return super().do_GET()
                body = ('<!doctype html><meta charset="utf-8"><body style="margin:0">'
                        '<iframe src="/%s" width="%s" height="%s" style="border:0;display:block">'
                        '</iframe>' % (framed.group(3), framed.group(1), framed.group(2)))
                data = body.encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)

    def framed(self, page, width, height):
        return "http://127.0.0.1:%d/framed/%dx%d/%s" % (self.server.server_address[1], width,
                                                       height, page)

    def __enter__(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


# The net page's keys: fold to 135 (a picture), on to 90, the cube, open again, the face, the
# net and back to the start.
K = net_page
NET_KEYS = [K.MINUS] * 4 + [K.UNDERSCORE] * 5 + ["picture"] + [K.DOWN] * 5 + [K.LEFT] * 4 + \
    [K.char("2")] + [K.PLUS] * 3 + [K.EQUALS] * 3 + [K.UP] * 2 + [K.RIGHT] * 2 + \
    [K.char("1"), K.char("3"), K.MINUS, K.char("0")]


# The polytope page's keys: (KeyboardEvent.key, code, Windows key code, modifiers, X's name for
# the key): every plane key both ways, the section and h, the projections, the faces, keys it
# does not take (x, Left, Shift alone) and the reset; and its drags, GLUT buttons 0, 1, 2, each
# move a frame (the middle one at every position).
POLYTOPE_KEYS = [(c, "Key" + c.upper(), ord(c.upper()), SHIFT if c.isupper() else 0, c)
                 for c in "uUiIoOjJkKlL"] + [
    ("s", "KeyS", 83, 0, "s"), ("+", "Equal", 187, SHIFT, "plus"), ("=", "Equal", 187, 0, "equal"),
    ("-", "Minus", 189, 0, "minus"), ("_", "Minus", 189, SHIFT, "underscore"),
    ("ArrowUp", "ArrowUp", 38, 0, "Up"), ("ArrowDown", "ArrowDown", 40, 0, "Down"),
    ("p", "KeyP", 80, 0, "p"), ("P", "KeyP", 80, SHIFT, "P"), ("f", "KeyF", 70, 0, "f"),
    ("x", "KeyX", 88, 0, "x"), ("ArrowLeft", "ArrowLeft", 37, 0, "Left"),
    ("Shift", "ShiftLeft", 16, SHIFT, "Shift_L"), ("j", "KeyJ", 74, 0, "j"),
    ("0", "Digit0", 48, 0, "0"), ("k", "KeyK", 75, 0, "k")]
POLYTOPE_DRAGS = [
    (1, [(400, 300), (430, 290), (445, 320), (420, 280)]),
    (0, [(400, 300), (420, 310), (450, 290)]),
    (2, [(400, 300), (400, 290), (400, 310)]),
    (1, [(300, 200), (290, 230), (330, 260)]),
]


def polytope_model_frames():
    """The polytope page's frames for POLYTOPE_KEYS and POLYTOPE_DRAGS, from the model."""
    window = polytope_model.Window(polytope_model.regular("tesseract"), "tesseract", cells=True)
    want = [window.frame()]
    for key in POLYTOPE_KEYS:
        if window.key(key[4]):
            want.append(window.frame())
    for button, points in POLYTOPE_DRAGS:
        window.press(button, *points[0])
        want += [window.motion(x, y) for x, y in points[1:]]
        window.press(button, *points[-1])  # the release is a button event too
    return want


class EngineTest(harness.TestCase):
    engine_name = pages = binary = polytope = None

    @classmethod
    def setUpClass(cls):
        cls.engine = engines.ENGINES[cls.engine_name](cls.artifacts).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.engine.__exit__(None, None, None)

    def frames(self):
        return browser.cut_frames(self.engine.console())

    def wait_frames(self, count, what):
        self.engine.wait_for(lambda lines: len(browser.cut_frames(lines)) >= count, 30, what)

    def open_viewer(self):
        page = os.path.join(self.pages, "hypermeridian.html")
        browser.require_page(page)
        self.engine.open(page)
        self.wait_frames(1, "the first frame")
        self.engine.settle()

    def test_viewer_trace(self):
        engine = self.engine
        self.open_viewer()
        expected = model.Viewer()
        want = [expected.frame()] * len(self.frames())
        with self.subTest("first frame"):
            self.assertEqual(len(want), 1, "frames at start")
        for key, code, key_code, modifiers, char in viewer_events.EVERY_ENGINE:
            engine.key(key, code=code, key_code=key_code, modifiers=modifiers)
            if char is not None:
                want.append(expected.key(char))
            self.wait_frames(len(want), "frame %d, after the key %r" % (len(want), key))
        for button, points in DRAGS:
            expected.press(button, *points[0])
            base = len(want)
            want += [expected.motion(x, y) for x, y in given_positions(button, points)]
            engine.drag(button, points, each=lambda i: self.wait_frames(
                base + i + 1, "frame %d, move %d of a drag with button %d" % (base + i + 1,
                                                                              i + 1, button)))
            expected.press(button, *points[-1])  # the release is a button event too
        engine.settle()
        frames = self.frames()
        self.assertEachFrame(frames, want, "a frame for each event")
        with self.subTest("no line outside a frame"):
            self.assertEqual(sum(len(f) for f in frames), len(engine.console()))
        with self.subTest("the panel shows the last frame"):
            engine.wait_for(lambda lines: engine.run(
                "return document.getElementById('trace').textContent;") == "\n".join(want[-1]),
                10, "the panel")
        with self.subTest("no script errors"):
            self.assertNoProblems(engine.errors())
        engine.screenshot(os.path.join(self.artifacts, "after_input.png"))

    def test_a_quick_run_of_keys(self):
        engine = self.engine
        self.open_viewer()
        expected = model.Viewer()
        for c in QUICK_RUN:
            last = expected.key(c)
        engine.run("window.hmStill = true; return true;")
        engine.type_letters(QUICK_RUN)
        with self.subTest("the view after every key once"):
            engine.wait_for(lambda lines: not harness.compare_lines(
                browser.cut_frames(lines)[-1], last, "the last frame"), 30, "the run's view")
        engine.settle()
        with self.subTest("the page never loaded again"):
            self.assertTrue(engine.run("return window.hmStill === true;"))
        with self.subTest("the address keeps them all"):
            engine.wait_for(lambda lines: engine.run("return location.hash;") ==
                            "#keys=" + QUICK_RUN, 4, "the address")
        with self.subTest("no script errors"):
            self.assertNoProblems(engine.errors())

    def test_viewer_first_frame(self):
        self.open_viewer()
        shot = self.engine.screenshot(os.path.join(self.artifacts, "page_first_frame.png"))
        image = harness.Image(shot)
        with self.subTest("picture at pixels worked out apart"):
            self.assertNoProblems(harness.check_start_picture(image))
        with self.subTest("line widths"):
            self.assertNoProblems(viewer_picture.width_problems(image, self.engine_name))
        with self.subTest("no script errors"):
            self.assertNoProblems(self.engine.errors())
        with harness.Xvfb(os.path.join(self.artifacts, "native")) as xvfb, \
                harness.Viewer(self.binary, xvfb, self.artifacts) as viewer:
            viewer.wait_for_frames(1, timeout=30)
            viewer.settle(quiet=0.5)
            native = viewer.screenshot(os.path.join(self.artifacts, "native_first_frame.png"))
        with self.subTest("the native first frame"):
            fraction = harness.differing_fraction(shot, native.picture)
            self.assertLessEqual(fraction, harness.MOST_DIFFERENT,
                                 "%.2f %% of the pixels differ from the native first frame"
                                 % (100 * fraction))

    def recording(self):
        """The page's GLUT events recorded from now on (glut_record's record, in any engine)."""
        self.engine.run("Module.hmEvents = []; return true;")

    def taken(self):
        events = self.engine.run("var e = Module.hmEvents; Module.hmEvents = []; return e;")
        return [tuple(e) for e in events]

    def test_zoom_by_the_wheel(self):
        if self.engine_name == "webkit":
            self.skipTest("WebKit's MiniBrowser passes no Ctrl with an X wheel to the page")
        engine = self.engine
        self.open_viewer()
        expected = model.Viewer()
        want = [expected.frame()]
        self.recording()
        engine.run("window.hmWheels = []; window.addEventListener('wheel', function(e) { "
                   "window.hmWheels.push([e.deltaY, e.deltaMode, e.ctrlKey, "
                   "e.defaultPrevented]); });"
                   " return true;")
        # Two notches in, two out: each brings the eye 1.25 times nearer or farther for each
        # notch of 100 pixels (3 lines) of the engine's wheel.
        for n, notches in enumerate((1, 1, -1, -1), 1):
            before = expected.distance()
            engine.ctrl_wheel((500, 200), notches)
            engine.wait_for(lambda lines: len(engine.run("return window.hmWheels;")) >= n, 30,
                            "wheel %d" % n)
            events = self.taken_after_frames(len(want))
            want += glut_record.replay(expected, events)
            delta, mode, ctrl, prevented = engine.run("return window.hmWheels;")[n - 1]
            factor = 1.25 ** (-delta / (3.0 if mode == 1 else 100.0))
            with self.subTest(wheel=n, check="the zoom"):
                self.assertEqual((ctrl, prevented), (True, True), "the page zoomed")
                self.assertTrue(events and all(e[0] == "motion" or e[1] == 2 for e in events),
                                events)
                self.assertAlmostEqual(expected.distance() / before, 1 / factor,
                                       delta=0.01 / factor)
        with self.subTest("in and out come back"):
            self.assertAlmostEqual(expected.distance(), model.Viewer().distance(), delta=0.02)
        self.wait_frames(len(want), "the zoom's frames")
        self.assertFramesMatch(self.frames(), want)

    def taken_after_frames(self, frames):
        """The GLUT events once the page has given them (they come at its next animation frame)
        and drawn their frames."""
        time.sleep(0.3)
        self.engine.settle(quiet=0.3)
        return self.taken()

    def test_slow_and_fast_pans(self):
        engine = self.engine
        self.open_viewer()
        expected = model.Viewer()
        want = [expected.frame()]
        self.recording()
        slow = [(400, 300)] + [(400 + 3 * k, 300 - k % 2) for k in range(1, 21)] + [(461, 300)]
        fast = [(400, 300), (461, 300)]
        # The middle button, and Shift with the left one: each pans 61 pixels right as six
        # whole steps, slowly or at once.
        for button, modifiers in ((1, 0), (0, SHIFT)):
            for label, points in (("slow", slow), ("fast", fast)):
                center = list(expected.center)
                engine.drag(button, points, modifiers=modifiers,
                            each=lambda i: time.sleep(0.02) if label == "slow" else None)
                events = self.taken_after_frames(len(want))
                want += glut_record.replay(expected, events)
                with self.subTest(button=button, pan=label):
                    self.assertNoProblems(glut_record.pan_problems(
                        events, points[0], points[1:], points[-1], label))
                    self.assertEqual([round(c - b, 4) for c, b in zip(expected.center, center)],
                                     [-0.6, 0.0, 0.0])
        self.wait_frames(len(want), "the pans' frames")
        self.assertFramesMatch(self.frames(), want)

    def test_layout(self):
        # Each engine's own window has a least width (Firefox's 500 pixels, WebKit's 447): the
        # page stands in a frame of the viewport's size, served over http so that the test may
        # look into it.
        engine = self.engine
        with FramedPages(self.pages) as server:
            for width, height in LAYOUTS:
                with self.subTest(viewport="%dx%d" % (width, height)):
                    engine.show(server.framed("hypermeridian.html", width, height))
                    deadline = time.monotonic() + 60
                    while not engine.run(FRAMED_TRACE):
                        if time.monotonic() > deadline:
                            self.fail("no first frame in the frame within 60 s")
                        time.sleep(0.05)
                    problems = viewports.at_hand_problems(
                        engine.run("return " + in_frame(viewports.AT_HAND)), False)
                    for what in ("#trace", "table tr:last-child"):
                        problems += engine.run("return " + in_frame(viewports.REACHED % what))
                    self.assertNoProblems(problems)
                    self.assertNoProblems(engine.errors())

    def test_net_keys(self):
        engine = self.engine
        page = os.path.join(self.pages, "hypermeridian-net.html")
        browser.require_page(page)
        engine.open(page)
        expected = net_page.NetModel()
        want = [net_window.status("net", 180)]
        engine.wait_for(lambda lines: len(lines) >= 1, 60, "the start line")
        for key in NET_KEYS:
            if key == "picture":
                engine.settle(quiet=0.3)
                image = harness.Image(engine.screenshot(os.path.join(self.artifacts,
                                                                     "net_135.png")))
                with self.subTest("the net at 135 degrees"):
                    self.assertNoProblems(net_window.check_picture(image, "net", 135, "net 135"))
                continue
            engine.key(key[0], code=key[1], key_code=key[2], modifiers=key[3])
            want += expected.key(key)
            engine.wait_for(lambda lines: len(lines) >= len(want), 30, "line %d" % len(want))
        engine.settle(quiet=0.3)
        with self.subTest("console lines for the keys"):
            self.assertEqual(engine.console(), want)
        with self.subTest("no script errors"):
            self.assertNoProblems(engine.errors())

    def test_polytope_trace(self):
        engine = self.engine
        page = os.path.join(self.pages, "hypermeridian-polytope.html")
        browser.require_page(page)
        engine.open(page)
        self.wait_frames(1, "the first frame")
        engine.settle()
        want = polytope_model_frames()
        count = len(self.frames())
        for key, code, key_code, modifiers, name in POLYTOPE_KEYS:
            engine.key(key, code=code, key_code=key_code, modifiers=modifiers)
            if polytope_model.takes(name):
                count += 1
                self.wait_frames(count, "frame %d, after the key %r" % (count, key))
        for button, points in POLYTOPE_DRAGS:
            base = count
            engine.drag(button, points, each=lambda i: self.wait_frames(
                base + i + 1, "frame %d, move %d of a drag with button %d" % (base + i + 1,
                                                                              i + 1, button)))
            count += len(points) - 1
        engine.settle()
        frames = self.frames()
        with self.subTest("a frame for each event the window takes"):
            self.assertEqual(len(frames), len(want))
        for i, (got, expected) in enumerate(zip(frames, want)):
            with self.subTest(frame=i + 1):
                self.assertNoProblems(polytope_model.frame_problems(i + 1, got, expected))
        with harness.Xvfb(os.path.join(self.artifacts, "native_polytope")) as xvfb, \
                harness.Viewer(self.polytope, xvfb, self.artifacts, name="native_polytope",
                               title=harness.WINDOWS["hypermeridian-polytope"]["title"]) as native:
            native.wait_for_frames(1, timeout=30)
            native.key(*[k[4] for k in POLYTOPE_KEYS])
            for button, points in POLYTOPE_DRAGS:
                native.drag(button + 1, points)
            native.wait_for_frames(len(want), timeout=60)
            native.settle(quiet=0.5)
            native_frames = native.frames()
        with self.subTest("the native window's trace for the same events"):
            self.assertFramesMatch(frames, native_frames)
        with self.subTest("no script errors"):
            self.assertNoProblems(engine.errors())


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in engines.ENGINES:
        raise SystemExit(__doc__)
    name, pages, binary, polytope, artifacts = sys.argv[1:]
    missing = engines.ENGINES[name].missing()
    if missing:
        print("SKIPPED: %s is not installed here: %s" % (name, missing))
        sys.exit(SKIPPED)
    EngineTest.engine_name = name
    EngineTest.pages = os.path.abspath(pages)
    EngineTest.binary = os.path.abspath(binary)
    EngineTest.polytope = os.path.abspath(polytope)
    EngineTest.artifacts = os.path.abspath(artifacts)
    os.makedirs(EngineTest.artifacts, exist_ok=True)
    short_names.main()


if __name__ == "__main__":
    main()
