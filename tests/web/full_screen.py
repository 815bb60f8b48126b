#!/usr/bin/python3
"""In a real browser: the page's full-screen button makes the program's window the screen's size
and reaches the program as a resize, as a window manager's maximise would, and leaving full
screen gives the window its 800x600 back. The viewer, which registers no reshape, then draws
with GLUT's default one (the viewport over the whole window, the projection it set at start):
its start view stretched over the screen where a camera of the window's size with the 4:3
aspect puts it; back at 800x600 the picture is the first frame again, pixel for pixel; drags
are in the full window's pixels; and the trace is the model's throughout, a frame a resize."""

import os

import browser  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
from high_dpi import buffer, buffer_camera  # noqa: E402

SCREEN = (1400, 1000)


class FullScreenTest(harness.TestCase):

    def test_full_screen_is_a_resize(self):
        browser.require_page(self.page)
        expected = model.Viewer()
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page, width=SCREEN[0], height=SCREEN[1])
            page.first_frame(quiet=0.3)
            first = page.screenshot(os.path.join(self.artifacts, "first.png"))
            want = [expected.frame()]

            def click_full_screen():
                # A real click: a page may go full screen only when the user asks.
                x, y = page.evaluate("(function(){var r=document.getElementById("
                                     "'full-screen').getBoundingClientRect();return "
                                     "[r.left+r.width/2,r.top+r.height/2];})()")
                for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
                    page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                           "button": "left",
                                                           "buttons": buttons, "clickCount": 1})
                # The resize draws the picture again.
                want.append(expected.frame())
                page.wait_frames(len(want), "the frame after going full screen")
                page.settle(quiet=0.3)

            def leave_full_screen():
                page.evaluate("document.exitFullscreen()")
                want.append(expected.frame())
                page.wait_frames(len(want), "the frame after leaving full screen")
                page.settle(quiet=0.3)

            click_full_screen()
            buffer_w, buffer_h, css_w, css_h, _ = buffer(page)[:5]
            with self.subTest("the window the screen's size"):
                self.assertTrue(page.evaluate("document.fullscreenElement === "
                                              "document.getElementById('stage')"))
                self.assertEqual((css_w, css_h), SCREEN)
                self.assertEqual((buffer_w, buffer_h), SCREEN)
            full = harness.Image(page.screenshot(os.path.join(self.artifacts, "full.png")))
            with self.subTest("the start view over the whole window"):
                camera = buffer_camera(*SCREEN)
                camera.aspect = 800.0 / 600.0  # the projection the viewer set at start
                problems = []
                for name, colour, tip in (("x", harness.RED, [2, 0, 0]),
                                          ("y", harness.GREEN, [0, 2, 0]),
                                          ("z", harness.BLUE, [0, 0, 2])):
                    hits = sum(full.find_near(*camera.window(harness.lerp([0, 0, 0], tip, t)),
                                              colour) for t in (0.6, 0.7, 0.8, 0.9))
                    if hits < 3:
                        problems.append("%s axis found at %d of 4 points" % (name, hits))
                self.assertNoProblems(problems)

            leave_full_screen()
            buffer_w, buffer_h, css_w, css_h, _ = buffer(page)[:5]
            with self.subTest("800x600 again"):
                self.assertEqual((css_w, css_h, buffer_w, buffer_h), (800, 600, 800, 600))
                again = page.screenshot(os.path.join(self.artifacts, "again.png"))
                self.assertEqual(again.tobytes(), first.tobytes(), "not the first frame")

            # Window pixels are the screen's CSS pixels in full screen: past 800 and 600 too.
            click_full_screen()
            points = [(1000, 700), (1100, 760), (1300, 900)]
            page.drag(0, points)
            expected.press(0, *points[0])
            want += [expected.motion(px, py) for px, py in points[1:]]
            page.wait_frames(len(want), "the drag's frames")
            page.settle(quiet=0.3)
            frames = browser.cut_frames(page.console())
            with self.subTest("the trace"):
                self.assertFramesMatch(frames, want)
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
