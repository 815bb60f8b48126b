#!/usr/bin/python3
"""In a real browser: the viewer's page opened from file:// in headless chromium, driven with real
key and mouse events. Every event the native viewer draws a frame for must write exactly one frame
to the console, each line one console.log, and each frame must match the independent model the X
tests use; keys go by the character typed on any layout, drags that leave the canvas go on until
the release, a right drag opens no context menu, and the panel beside the canvas shows the last
frame's trace."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, os.pardir, "e2e"))
import browser  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402

SHIFT, CTRL = 8, 2  # DevTools modifier bits

# (KeyboardEvent.key, code, Windows key code, modifiers, the byte the viewer gets, or None when
# the native viewer gets no key either).
KEYS = [
    ("q", "KeyQ", 81, 0, "q"), ("Q", "KeyQ", 81, SHIFT, "Q"), ("w", "KeyW", 87, 0, "w"),
    ("e", "KeyE", 69, 0, "e"), ("r", "KeyR", 82, 0, "r"), ("a", "KeyA", 65, 0, "a"),
    ("s", "KeyS", 83, 0, "s"), ("d", "KeyD", 68, 0, "d"), ("f", "KeyF", 70, 0, "f"),
    (".", "Period", 190, 0, "."), (">", "Period", 190, SHIFT, ">"),
    (",", "Comma", 188, 0, ","), ("<", "Comma", 188, SHIFT, "<"),
    # Other layouts: the German key beside the left shift, AZERTY's a where QWERTY has q, a
    # minus with Firefox's key code, a French é (Latin-1, unbound: a frame), a Cyrillic letter
    # (not Latin-1: freeglut on X passes nothing on, so no frame).
    ("<", "IntlBackslash", 226, 0, "<"), ("a", "KeyQ", 81, 0, "a"),
    ("-", "Minus", 173, 0, "-"), ("\u00e9", "Digit2", 50, 0, "\u00e9"),
    ("\u0436", "Semicolon", 186, 0, None),
    ("c", "KeyC", 67, 0, "c"), ("c", "KeyC", 67, 0, "c"), ("b", "KeyB", 66, 0, "b"),
    ("x", "KeyX", 88, 0, "x"), ("v", "KeyV", 86, 0, "v"), ("o", "KeyO", 79, 0, "o"),
    ("o", "KeyO", 79, 0, "o"), ("l", "KeyL", 76, 0, "l"), ("z", "KeyZ", 90, 0, "z"),
    # Keys that are no characters: Escape and Backspace are bytes to GLUT; the arrows and shift
    # are special keys, for which the viewer has no callback.
    ("Escape", "Escape", 27, 0, "\x1b"), ("Backspace", "Backspace", 8, 0, "\x08"),
    ("ArrowUp", "ArrowUp", 38, 0, None), ("Shift", "ShiftLeft", 16, SHIFT, None),
    # Control with a letter is the control byte, as X makes it (unbound: a frame).
    ("x", "KeyX", 88, CTRL, "\x18"),
    ("v", "KeyV", 86, 0, "v"),
]

# GLUT buttons 0, 1, 2 (left, middle, right); canvas pixels. The first four are the X test's.
DRAGS = [
    (0, [(400, 300), (420, 310), (450, 290), (449, 289)]),
    (1, [(400, 300), (375, 300), (350, 320), (351, 341), (391, 331)]),
    (2, [(400, 300), (400, 290), (400, 310), (400, 250)]),
    (0, [(300, 590), (300, 300), (300, 0)]),  # up past the elevation limit
    # Out of the canvas and on, until the release: left, above, right and below it.
    (0, [(100, 100), (40, 80), (-12, 60), (-14, -50), (200, -60), (150, 120)]),
    (1, [(700, 300), (790, 300), (860, 310), (990, 330), (1100, 300)]),
    (2, [(400, 500), (400, 590), (420, 660), (430, 700)]),
    (2, [(100, 300), (-10, 240), (-12, 100), (60, 20)]),
]


class ViewerInputTest(harness.TestCase):

    def test_events_and_frames(self):
        browser.require_page(self.page)
        expected = model.Viewer()
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page)
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= 1, 60, "first frame")
            page.settle()
            want = [expected.frame()] * len(browser.cut_frames(page.console()))
            with self.subTest("first frame"):
                self.assertEqual(len(want), 1, "frames at start")
            page.evaluate("window.hmMenus = []; window.addEventListener('contextmenu', "
                          "function(e) { hmMenus.push(e.defaultPrevented); });")

            for key, code, key_code, modifiers, char in KEYS:
                page.key(key, code=code, key_code=key_code, modifiers=modifiers)
                if char is not None:
                    want.append(expected.key(char))
                page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= len(want), 30,
                              "frame %d" % len(want))
            for button, points in DRAGS:
                page.drag(button, points)
                expected.press(button, *points[0])
                for x, y in points[1:]:
                    want.append(expected.motion(x, y))
                page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= len(want), 30,
                              "frame %d" % len(want))
                expected.press(button, *points[-1])  # the release is a button event too
            page.settle()
            frames = browser.cut_frames(page.console())
            with self.subTest("keys and drags"):
                self.assertEqual(len(frames), len(want),
                                 "%d frames for %d events" % (len(frames), len(want)))
            for i, (got, exp) in enumerate(zip(frames, want)):
                with self.subTest(frame=i + 1):
                    self.assertNoProblems(harness.compare_lines(got, exp, "frame %d" % (i + 1)))
            with self.subTest("no line outside a frame"):
                lines = page.console()
                self.assertEqual(sum(len(f) for f in frames), len(lines))

            with self.subTest("the panel shows the last frame"):
                page.wait_for(lambda lines: page.evaluate(
                    "document.getElementById('trace').textContent") == "\n".join(want[-1]),
                    10, "the panel")
            with self.subTest("the README's key table on the page"):
                want_table = browser.readme_key_table("## Keys and mouse")
                self.assertGreaterEqual(len(want_table), 10)
                self.assertEqual(browser.page_key_table(page), want_table)
            with self.subTest("no context menu from a right drag"):
                menus = page.evaluate("hmMenus")
                self.assertTrue(menus, "no contextmenu event came: the check saw nothing")
                self.assertTrue(all(menus), "context menus let through: %s" % menus)

            # A burst of 200 motion events in one drag: not one may be lost or merged.
            before = len(frames)
            burst = [(200, 300)] + [(200 + i, 300 + (i % 7)) for i in range(1, 201)]
            page.drag(0, burst)
            expected.press(0, *burst[0])
            burst_want = [expected.motion(x, y) for x, y in burst[1:]]
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= before + 200, 60,
                          "the burst's frames")
            page.settle()
            after = browser.cut_frames(page.console())
            with self.subTest("burst"):
                self.assertEqual(len(after) - before, 200,
                                 "%d frames for 200 motion events" % (len(after) - before))
                problems = []
                for i, (got, exp) in enumerate(zip(after[before:], burst_want)):
                    problems += harness.compare_lines(got, exp, "burst frame %d" % (i + 1))
                self.assertNoProblems(problems)
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())
            page.screenshot(os.path.join(self.artifacts, "after_input.png"))


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
