#!/usr/bin/python3
"""In a real browser at real pixel densities: chromium started with --force-device-scale-factor,
as a screen's own scale sets it (DevTools' emulated scale is no guide here: under it the canvas's
devicePixelContentBoxSize stays in CSS pixels). The canvas's drawing buffer is its size in device
pixels as the browser rasters it, so at every scale, fractional ones too (1.1, 1.25, 1.5, 1.75,
2.625, 3.5), the viewer's first frame has no colour its picture at 1 lacks (a buffer a pixel off
would be resampled, blending them); lines and text keep their sizes in CSS pixels: at 2 the
viewer's axes are 6 device pixels wide and the gizmo 2, where a camera of the buffer's size puts
them, and the net window's text is its picture at 1 with every pixel a 2x2 square. Drags still
reach the program in its window's pixels, and a buffer that follows a new layout draws the
picture again."""

import os

import browser  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
from measure import Camera, float32  # noqa: E402
from viewer_picture import LINES, run_across  # noqa: E402

# The canvas's drawing buffer, its CSS size, the pixel ratio, and its size in device pixels as
# the browser's own ResizeObserver reports it.
BUFFER = """new Promise(function(done) {
  var canvas = document.getElementById('canvas');
  var box = canvas.getBoundingClientRect();
  var observer = new ResizeObserver(function(entries) {
    observer.disconnect();
    var size = entries[0].devicePixelContentBoxSize[0];
    done([canvas.width, canvas.height, box.width, box.height, window.devicePixelRatio,
          size.inlineSize, size.blockSize]);
  });
  observer.observe(canvas, {box: 'device-pixel-content-box'});
})"""

# Name: (the scale factor, the viewport's CSS width and height, a phone's or not).
SCALES = {
    "1.1 on a desktop": (1.1, 1400, 1000, False),
    "1.1 on a laptop": (1.1, 1093, 520, False),
    "1.25 on a laptop": (1.25, 1093, 520, False),
    "1.5 on a desktop": (1.5, 1280, 640, False),
    "1.75 on a desktop": (1.75, 1400, 1000, False),
    "2.625 on a phone": (2.625, 412, 915, True),
    "3.5 on a phone": (3.5, 390, 844, True),
}


def buffer_camera(width, height):
    """The start view's camera over a drawing buffer of that size."""
    window = harness.WINDOWS["hypermeridian"]
    return Camera([float32(-1.6), 5.0, 2.0], [0.0, 0.0, 0.0], [0.0, 1.0, 0.0],
                  fovy=window["fovy"], near=window["near"], far=window["far"],
                  width=width, height=height)


def buffer(page):
    """BUFFER's numbers for the page now."""
    result = page.send("Runtime.evaluate", {"expression": BUFFER, "awaitPromise": True,
                                            "returnByValue": True})
    return result["result"]["value"]


def colours(image):
    return set(c for _, c in image.getcolors(1 << 22))


class HighDpiTest(harness.TestCase):

    def open(self, chromium, path, **device):
        page = chromium.open(path, scale=None, **device)
        page.wait_for(lambda lines: len(lines) >= 1, 60, "the first line")
        page.settle(quiet=0.3)
        return page

    def at(self, factor):
        return browser.Browser(self.artifacts, ["--force-device-scale-factor=%g" % factor])

    def test_crisp_at_every_scale(self):
        browser.require_page(self.page)
        with self.at(1) as chromium:
            plain = colours(self.open(chromium, self.page).screenshot(
                os.path.join(self.artifacts, "viewer_at_1.png")))
        for name, (factor, width, height, mobile) in sorted(SCALES.items()):
            with self.subTest(scale=name), self.at(factor) as chromium:
                page = self.open(chromium, self.page, width=width, height=height, mobile=mobile)
                buffer_w, buffer_h, css_w, css_h, ratio, device_w, device_h = buffer(page)
                self.assertAlmostEqual(ratio, factor, places=5)
                shot = page.screenshot(os.path.join(self.artifacts, "viewer_at_%s.png" % name))
                self.assertLessEqual(colours(shot), plain)
                self.assertEqual((buffer_w, buffer_h), (device_w, device_h))
                # The page makes the canvas whole device pixels, so a picture of it holds it
                # alone (CSS lengths are whole 64ths of a pixel).
                self.assertAlmostEqual(css_w * ratio, device_w, delta=0.05)
                self.assertAlmostEqual(css_h * ratio, device_h, delta=0.05)
                self.assertEqual(shot.size, (device_w, device_h))
                self.assertEqual(len(browser.cut_frames(page.console())), 1, "frames at start")
                # Laid out a pixel and a half smaller, no whole device pixels (as a page
                # embedding the canvas might), the buffer still takes the canvas's size as the
                # browser rasters it.
                page.evaluate("document.getElementById('stage').style.width = '%.4fpx';"
                              "document.getElementById('stage').style.height = '%.4fpx'; true"
                              % ((device_w - 1.5) / ratio, (device_h - 1.5) / ratio))
                page.wait_frames(2, "the frame of the new size")
                buffer_w, buffer_h, css_w, css_h, ratio, device_w, device_h = buffer(page)
                self.assertEqual((buffer_w, buffer_h), (device_w, device_h))
                inside = page.screenshot(os.path.join(self.artifacts,
                                                      "viewer_at_%s_fractional.png" % name))
                # Its edges are not whole pixels of the picture: one row and column off each.
                inside = inside.crop((1, 1, inside.width - 1, inside.height - 1))
                self.assertLessEqual(colours(inside), plain)
                self.assertNoProblems(page.errors())

    def test_viewer_at_2(self):
        browser.require_page(self.page)
        with self.at(1) as chromium:
            plain = self.open(chromium, self.page).screenshot(
                os.path.join(self.artifacts, "viewer_at_1.png"))
        with self.at(2) as chromium:
            page = self.open(chromium, self.page)
            buffer_w, buffer_h, css_w, css_h, _, _, _ = buffer(page)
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
                self.assertLessEqual(colours(shot), colours(plain))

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
                      {"width": 390, "height": 844, "deviceScaleFactor": 0, "mobile": True})
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) > len(want), 30,
                          "the frame after the new layout")
            page.settle(quiet=0.3)
            buffer_w, buffer_h, css_w, css_h, _, device_w, device_h = buffer(page)
            with self.subTest("a new layout"):
                self.assertLess(css_w, 390)
                self.assertEqual((buffer_w, buffer_h), (device_w, device_h))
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
        with self.at(1) as chromium:
            plain = self.open(chromium, net).screenshot(os.path.join(self.artifacts,
                                                                     "net_at_1.png"))
        with self.at(2) as chromium:
            sharp = self.open(chromium, net).screenshot(os.path.join(self.artifacts,
                                                                     "net_at_2.png"))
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
