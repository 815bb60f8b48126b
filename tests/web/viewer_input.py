#!/usr/bin/python3
"""In a real browser: the viewer's page opened from file:// in headless chromium, driven with real
key and mouse events. Every GLUT event the program gets that the native viewer draws a frame for
must write exactly one frame to the console, each line one console.log, and each frame must match
the independent model the X tests use; keys go by the character typed on any layout, and by the
key's place where a layout types what GLUT cannot carry (Cyrillic, Greek); a drag's positions
reach the program in order, at most one an animation frame, never its last one lost (a middle
drag's once they hold a whole pan step from the one before, on each axis); drags that
leave the canvas go on until the release; a right drag opens no context menu; the panel beside the
canvas shows the last frame's trace; and the keys the viewer takes no callback for (PageDown, the
arrows, Home, End) scroll the page as on any other page."""

import os

import browser  # noqa: E402
import glut_record  # noqa: E402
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
    # minus with Firefox's key code, a French é (Latin-1, unbound: a frame). Letters beyond
    # Latin-1, which GLUT cannot carry, are the US key at their place: Cyrillic й and Й on KeyQ
    # raise the projection vector's x, Cyrillic ж on Semicolon is ';' (unbound: a frame), Greek
    # ς on KeyW raises y; Greek's own ';' on KeyQ is a character GLUT carries, and stays ';'.
    ("<", "IntlBackslash", 226, 0, "<"), ("a", "KeyQ", 81, 0, "a"),
    ("-", "Minus", 173, 0, "-"), ("\u00e9", "Digit2", 50, 0, "\u00e9"),
    ("\u0439", "KeyQ", 81, 0, "q"), ("\u0419", "KeyQ", 81, SHIFT, "Q"),
    ("\u0436", "Semicolon", 186, 0, ";"), ("\u03c2", "KeyW", 87, 0, "w"),
    (";", "KeyQ", 81, 0, ";"), ("\u0447", "KeyX", 88, CTRL, "\x18"),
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


def drag_groups(events):
    """The events of each drag: from a button going down to that button coming up."""
    groups, current = [], []
    for event in events:
        current.append(event)
        if event[0] == "mouse" and event[2] == glut_record.UP:
            groups.append(current)
            current = []
    return groups, current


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
            glut_record.start(page)

            chars = []
            for key, code, key_code, modifiers, char in KEYS:
                page.key(key, code=code, key_code=key_code, modifiers=modifiers)
                if char is not None:
                    chars.append(char)
                    want.append(expected.key(char))
                page.wait_frames(len(want), "frame %d" % len(want))
            for button, points in DRAGS:
                page.drag(button, points)
            page.settle()
            events = glut_record.take(page)
            keys = [e for e in events if e[0] == "key"]
            with self.subTest("the keys the program got"):
                self.assertEqual([chr(e[1]) for e in keys], chars)
            groups, rest = drag_groups([e for e in events if e[0] != "key"])
            with self.subTest("the drags the program got"):
                self.assertEqual((len(groups), rest), (len(DRAGS), []))
                problems = []
                for n, (group, (button, points)) in enumerate(zip(groups, DRAGS)):
                    moves, label = [tuple(p) for p in points[1:]], "drag %d" % (n + 1)
                    if button == 1:
                        problems += glut_record.pan_problems(group, points[0], moves, points[-1],
                                                             label)
                    else:
                        problems += glut_record.drag_problems(group, button, points[0], moves,
                                                              points[-1], label)
                self.assertNoProblems(problems)
            for group in groups:
                want += glut_record.replay(expected, group)
            frames = browser.cut_frames(page.console())
            self.assertEachFrame(frames, want, "keys and drags")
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

            # A burst of 200 positions in one drag, all sent before the page's next frames, as
            # a 1000 Hz mouse gives them: the program gets the newest at most once an animation
            # frame, in order, and the last one always.
            before = len(frames)
            page.evaluate("window.hmTicks = 0; (function tick() { hmTicks++; "
                          "requestAnimationFrame(tick); })(); true")
            burst = [(200, 300)] + [(200 + i, 300 + (i % 7)) for i in range(1, 201)]
            page.drag(0, burst, burst=True)
            ticks = page.evaluate("hmTicks")
            page.settle()
            events = glut_record.take(page)
            motions = [e for e in events if e[0] == "motion"]
            with self.subTest("burst"):
                self.assertNoProblems(glut_record.drag_problems(
                    events, 0, burst[0], burst[1:], burst[-1], "burst"))
                self.assertLessEqual(len(motions), ticks + 1,
                                     "%d motions in %d animation frames" % (len(motions), ticks))
                after = browser.cut_frames(page.console())
                burst_want = glut_record.replay(expected, events)
                self.assertEqual(len(after) - before, len(burst_want))
                problems = []
                for i, (got, exp) in enumerate(zip(after[before:], burst_want)):
                    problems += harness.compare_lines(got, exp, "burst frame %d" % (i + 1))
                self.assertNoProblems(problems)
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())
            page.screenshot(os.path.join(self.artifacts, "after_input.png"))

    def test_keys_the_viewer_does_not_take_scroll_the_page(self):
        browser.require_page(self.page)
        # Without the scroll animations, each key's scroll has ended when the next key comes.
        with browser.Browser(self.artifacts, ["--disable-smooth-scrolling"]) as chromium:
            page = chromium.open(self.page, width=1000, height=400)
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= 1, 60, "first frame")
            page.evaluate("window.hmKept = []; window.addEventListener('keydown', function(e) "
                          "{ hmKept.push([e.key, e.defaultPrevented]); }); true")
            bottom = page.evaluate("document.documentElement.scrollHeight - innerHeight")
            self.assertGreater(bottom, 100, "the page is too short to scroll at 1000x400")
            steps = [("PageDown", "PageDown", 34, lambda y: y > 0),
                     ("End", "End", 35, lambda y: y == bottom),
                     ("ArrowUp", "ArrowUp", 38, lambda y: 0 < y < bottom),
                     ("Home", "Home", 36, lambda y: y == 0),
                     ("ArrowDown", "ArrowDown", 40, lambda y: y > 0)]
            for key, code, key_code, where in steps:
                page.key(key, code=code, key_code=key_code)
                with self.subTest(key=key):
                    try:
                        page.wait_for(lambda lines: where(page.evaluate("scrollY")), 5,
                                      "the page to scroll")
                    except browser.BrowserError as error:
                        self.fail("%s: scrollY %s of %d: %s" % (key, page.evaluate("scrollY"),
                                                                bottom, error))
            with self.subTest("none of them was cancelled"):
                self.assertEqual(page.evaluate("hmKept"), [[k[0], False] for k in steps])
            with self.subTest("and the viewer drew nothing for them"):
                self.assertEqual(len(browser.cut_frames(page.console())), 1)


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
