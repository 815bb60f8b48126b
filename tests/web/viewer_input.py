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
import viewer_events  # noqa: E402

# GLUT buttons 0, 1, 2 (left, middle, right); canvas pixels: the X test's, then these.
DRAGS = viewer_events.X_TEST_DRAGS + [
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
            for key, code, key_code, modifiers, char in viewer_events.CHROMIUM:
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

    def test_keys_it_does_not_take_scroll_the_page(self):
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
