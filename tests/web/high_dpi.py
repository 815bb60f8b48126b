#!/usr/bin/python3
"""In a real browser at high pixel densities: the canvas's drawing buffer is the canvas's shown
size in device pixels (twice its CSS size at a devicePixelRatio of 2), so lines and text are
drawn at the screen's resolution and keep their sizes in CSS pixels. At 2 the viewer's axes are
6 device pixels wide and the gizmo 2, where a camera of the buffer's size puts them, with no
colour the picture at 1 lacks (a buffer scaled up would blend them); the net window's text is
its picture at 1 with every pixel a 2x2 square. Drags still reach the program in its window's
pixels, and a buffer that follows a new layout draws the picture again."""

import os

import browser  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
from measure import Camera, float32  # noqa: E402
from viewer_picture import LINES, run_across  # noqa: E402

BUFFER = """(function() {
  var canvas = document.getElementById('canvas');
  var box = canvas.getBoundingClientRect();
  return [canvas.width, canvas.height, box.width, box.height, window.devicePixelRatio];
})()"""


def buffer_camera(width, height):
    """The start view's camera over a drawing buffer of that size."""
    window = harness.WINDOWS["hypermeridian"]
    return Camera([float32(-1.6), 5.0, 2.0], [0.0, 0.0, 0.0], [0.0, 1.0, 0.0],
                  fovy=window["fovy"], near=window["near"], far=window["far"],
                  width=width, height=height)


class HighDpiTest(harness.TestCase):

    def open(self, chromium, path, **device):
        page = chromium.open(path, **device)
        page.wait_for(lambda lines: len(lines) >= 1, 60, "the first line")
        page.settle(quiet=0.3)
        return page

    def test_buffer_follows_the_shown_size(self):
        browser.require_page(self.page)
        # Name: the viewport (CSS pixels, device pixels to one, a phone's or not).
        devices = {"desktop at 2": (1400, 1000, 2, False), "laptop at 1.25": (1093, 520, 1.25,
                                                                               False),
                   "phone at 3": (390, 844, 3, True), "desktop at 1.5": (1400, 1000, 1.5, False)}
        with browser.Browser(self.artifacts) as chromium:
            for name, (width, height, scale, mobile) in sorted(devices.items()):
                with self.subTest(device=name):
                    page = self.open(chromium, self.page, width=width, height=height,
                                     scale=scale, mobile=mobile)
                    buffer_w, buffer_h, css_w, css_h, ratio = page.evaluate(BUFFER)
                    self.assertEqual(ratio, scale)
                    self.assertEqual((buffer_w, buffer_h),
                                     (round(css_w * scale), round(css_h * scale)))
                    self.assertEqual(len(browser.cut_frames(page.console())), 1,
                                     "frames at start")
                    page.send("Page.close")

    def test_viewer_at_2(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium, self.page)
            plain = page.screenshot(os.path.join(self.artifacts, "viewer_at_1.png"))
            page = self.open(chromium, self.page, scale=2)
            buffer_w, buffer_h, css_w, css_h, _ = page.evaluate(BUFFER)
            with self.subTest("the buffer twice the CSS size"):
                self.assertEqual((css_w, css_h), (800, 600))
                self.assertEqual((buffer_w, buffer_h), (1600, 1200))
            shot = page.screenshot(os.path.join(self.artifacts, "viewer_at_2.png"))
            with self.subTest("the screenshot in device pixels"):
                self.assertEqual(shot.size, (1600, 1200))
            image = harness.Image(shot)
            camera = buffer_camera(1600, 1200)
            for name, colour, start, end, ts, width in LINES:
                with self.subTest(line=name):
                    runs = [run_across(image, camera, start, end, t, colour) for t in ts]
                    # A wireframe line crossing the segment can shorten a run, never lengthen it.
                    self.assertGreater(sum(1 for r in runs if r == 2 * width) * 2, len(runs),
                                       "%s device pixels across at %s" % (runs, list(ts)))
                    self.assertFalse(any(r is not None and r > 2 * width for r in runs), runs)
            with self.subTest("no blended colours"):
                colours = set(c for _, c in shot.getcolors(1 << 22))
                self.assertLessEqual(colours, set(c for _, c in plain.getcolors(1 << 22)))

            # Drags at 2: positions in the window's pixels, which are CSS pixels here.
            expected = model.Viewer()
            want = [expected.frame()]
            points = [(400, 300), (420, 310), (450, 290)]
            page.drag(0, points)
            expected.press(0, *points[0])
            want += [expected.motion(x, y) for x, y in points[1:]]
            page.wait_frames(len(want), "the drag's frames")
            page.settle(quiet=0.3)
            with self.subTest("drags in window pixels"):
                frames = browser.cut_frames(page.console())
                self.assertFramesMatch(frames, want)

            # The viewport shrinks to a phone's: the buffer follows and the picture comes again.
            page.send("Emulation.setDeviceMetricsOverride",
                      {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) > len(want), 30,
                          "the frame after the new layout")
            page.settle(quiet=0.3)
            buffer_w, buffer_h, css_w, css_h, _ = page.evaluate(BUFFER)
            with self.subTest("a new layout"):
                self.assertLess(css_w, 390)
                self.assertEqual((buffer_w, buffer_h), (round(css_w * 2), round(css_h * 2)))
                self.assertEqual(browser.cut_frames(page.console())[-1], want[-1])
                small = page.screenshot(os.path.join(self.artifacts, "viewer_at_2_phone.png"))
                dark = sum(1 for c in small.getdata() if c == (0, 0, 0))
                self.assertGreater(dark, 1000, "no wireframe after the new layout")
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_net_text_at_2(self):
        net = os.path.join(os.path.dirname(self.page), "hypermeridian-net.html")
        browser.require_page(net)
        with browser.Browser(self.artifacts) as chromium:
            plain = self.open(chromium, net).screenshot(os.path.join(self.artifacts, "net_at_1.png"))
            sharp = self.open(chromium, net, scale=2).screenshot(
                os.path.join(self.artifacts, "net_at_2.png"))
        self.assertEqual(sharp.size, (1600, 1200))
        # The status line and the hint at the top left: the 8x13 text on its pale box.
        left, top, right, bottom = 0, 0, 300, 40
        differ = [(x, y) for y in range(2 * top, 2 * bottom) for x in range(2 * left, 2 * right)
                  if sharp.getpixel((x, y)) != plain.getpixel((x // 2, y // 2))]
        self.assertEqual(differ[:10], [], "%d device pixels differ" % len(differ))
        text = sum(1 for y in range(top, bottom) for x in range(left, right)
                   if plain.getpixel((x, y)) == (0, 0, 0))
        self.assertGreater(text, 200, "no text where the status line should be")


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
