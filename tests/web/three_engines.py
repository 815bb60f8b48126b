#!/usr/bin/python3
"""The same test body in each browser engine (engines.py: chromium, firefox, webkit), one browser
for the whole file: the viewer page's trace for real keys and drags of every button, checked frame
by frame against the independent model (each move waits for its frame, so no two positions share
one); its first frame at pixels worked out apart, with the axes 3 pixels and the gizmo 1 pixel
wide, and within 0.4 % of the native viewer's first frame (harness.MOST_DIFFERENT); the net page's status lines for
its keys, with its picture half folded at the ray-cast pixels; and the polytope page's trace for
real keys and drags of every button, frame by frame the model's (polytope_model.Window) and the
native window's for the same events sent through X. An engine that is not installed is skipped
with a message saying so (exit status 77, which CTest counts as skipped).

usage: three_engines.py ENGINE PAGE_DIR NATIVE_VIEWER NATIVE_POLYTOPE ARTIFACTS"""

import os
import sys
import unittest

import browser  # noqa: E402
import engines  # noqa: E402
import glut_record  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
import net_page  # noqa: E402
import net_window  # noqa: E402
import polytope_model  # noqa: E402
import viewer_events  # noqa: E402
import viewer_picture  # noqa: E402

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
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
