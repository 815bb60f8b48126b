#!/usr/bin/python3
"""In a real browser, in the viewports of phones, tablets, laptops and desktops at 100 % to 200 %
zoom (a zoom is a viewport of fewer CSS pixels with more device pixels to each): on load the
whole canvas is in view, at the page's scale 1, with no sideways scrolling, the heading in view
and the keys going to the program; the trace and the key table are reached by scrolling, a
finger scrolls the page outside the canvas but not on it, and on a canvas shown at half size the
pointer's positions reach the program in its window's pixels."""

import os

import browser  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402

WINDOW = (800, 600)  # the program's window, in its pixels
# Name: CSS width and height of the viewport, device pixels to a CSS pixel, a phone's or not.
VIEWPORTS = {
    "phone 360x640": (360, 640, 2, True),
    "phone 360x640 at 200 %": (180, 320, 4, True),
    "phone 390x844": (390, 844, 3, True),
    "phone 390x844 on its side": (844, 390, 3, True),
    "tablet 768x1024": (768, 1024, 2, True),
    "tablet 1024x768": (1024, 768, 2, True),
    "laptop 1366x768 at 125 %": (1093, 520, 1.25, False),
    "laptop 1366x768 at 200 %": (683, 300, 2, False),
    "desktop 1920x1080": (1920, 960, 1, False),
    "desktop 1920x1080 at 150 %": (1280, 640, 1.5, False),
    "desktop 2560x1440": (2560, 1300, 1, False),
    "desktop 2560x1440 at 200 %": (1280, 650, 2, False),
}
# Where the viewer's canvas is shown at exactly half its size (400x300 CSS pixels): 300 pixels
# of height below the heading, 8 + 28 + 8 of it above.
HALF = (900, 352)

LAYOUT = """(function() {
  var canvas = document.getElementById('canvas').getBoundingClientRect();
  var heading = document.querySelector('h1').getBoundingClientRect();
  var root = document.documentElement;
  return {canvas: [canvas.left, canvas.top, canvas.right, canvas.bottom],
          heading: [heading.top, heading.bottom], width: root.clientWidth,
          height: root.clientHeight, scrollWidth: root.scrollWidth, scrollX: window.scrollX,
          scrollY: window.scrollY, scale: window.visualViewport.scale,
          focused: document.activeElement === document.getElementById('canvas'),
          canvasTouch: getComputedStyle(document.getElementById('canvas')).touchAction,
          pageTouch: getComputedStyle(document.body).touchAction};
})()"""

IN_VIEW = """(function(selector) {
  var element = document.querySelector(selector);
  element.scrollIntoView({block: 'end'});
  var r = element.getBoundingClientRect();
  return r.top >= -0.5 && r.bottom <= document.documentElement.clientHeight + 0.5 &&
         r.left >= -0.5 && r.right <= document.documentElement.clientWidth + 0.5 &&
         r.height > 0;
})(%r)"""


class ViewportTest(harness.TestCase):

    def layout_problems(self, layout, width, height):
        problems = []
        left, top, right, bottom = layout["canvas"]
        if left < 0 or top < 0 or right > layout["width"] or bottom > layout["height"]:
            problems.append("canvas at %s, outside the viewport %dx%d"
                            % (layout["canvas"], layout["width"], layout["height"]))
        shown_w, shown_h = right - left, bottom - top
        if abs(shown_w * WINDOW[1] - shown_h * WINDOW[0]) > WINDOW[0]:
            problems.append("canvas %gx%g is not the window's shape" % (shown_w, shown_h))
        if shown_w > WINDOW[0] + 0.5:
            problems.append("canvas %g wide, wider than the window" % shown_w)
        if layout["width"] != width:
            problems.append("viewport %d wide for %d: the page is zoomed out"
                            % (layout["width"], width))
        if layout["scrollWidth"] > layout["width"]:
            problems.append("the page is %d wide, scrolls sideways" % layout["scrollWidth"])
        if layout["scale"] != 1:
            problems.append("page scale %g" % layout["scale"])
        if layout["scrollY"] != 0 or layout["heading"][0] < 0:
            problems.append("scrolled to %g at load, heading at %s"
                            % (layout["scrollY"], layout["heading"]))
        if not layout["focused"]:
            problems.append("the canvas has not the focus")
        if layout["canvasTouch"] != "none" or layout["pageTouch"] != "auto":
            problems.append("touch-action %s on the canvas, %s on the page"
                            % (layout["canvasTouch"], layout["pageTouch"]))
        return problems

    def test_every_viewport(self):
        browser.require_page(self.page)
        net = os.path.join(os.path.dirname(self.page), "hypermeridian-net.html")
        rows = [(name, self.page) + size for name, size in sorted(VIEWPORTS.items())]
        # The net window's page in the two sizes its issue names.
        rows += [("net " + name, net) + VIEWPORTS[name]
                 for name in ("phone 390x844", "laptop 1366x768 at 125 %")]
        with browser.Browser(self.artifacts) as chromium:
            for name, path, width, height, scale, mobile in rows:
                with self.subTest(viewport=name):
                    page = chromium.open(path, width=width, height=height, scale=scale,
                                         mobile=mobile)
                    page.wait_for(lambda lines: len(lines) >= 1, 60, "the first line")
                    page.settle(quiet=0.2)
                    self.assertNoProblems(self.layout_problems(page.evaluate(LAYOUT), width,
                                                               height))
                    for what in ("#trace", "table tr:last-child", "aside section:last-child p"):
                        self.assertTrue(page.evaluate(IN_VIEW % what), "%s out of reach" % what)
                    self.assertNoProblems(page.errors())
                    page.send("Page.close")

    def test_a_finger_scrolls_the_page_outside_the_canvas(self):
        browser.require_page(self.page)
        width, height, scale, mobile = VIEWPORTS["phone 390x844"]
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page, width=width, height=height, scale=scale,
                                 mobile=mobile)
            page.first_frame(quiet=0.2)
            left, top, right, bottom = page.evaluate(LAYOUT)["canvas"]

            def swipe(x, y0, y1):
                steps = 10
                for i in range(steps + 1):
                    kind = "touchStart" if i == 0 else "touchMove"
                    y = y0 + (y1 - y0) * i / steps
                    page.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
                        {"x": x, "y": y, "id": 0, "radiusX": 1, "radiusY": 1, "force": 1}]})
                page.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
                page.settle(quiet=0.3)
                return page.evaluate("window.scrollY")

            with self.subTest("on the canvas the finger is the program's"):
                frames = len(browser.cut_frames(page.console()))
                self.assertEqual(swipe((left + right) / 2, bottom - 20, top + 20), 0)
                self.assertGreater(len(browser.cut_frames(page.console())), frames,
                                   "the drag drew no frame")
            with self.subTest("below the canvas it scrolls the page"):
                self.assertGreater(swipe(width / 2, height - 40, bottom + 40), 100)

    def test_pointer_in_window_pixels(self):
        browser.require_page(self.page)
        expected = model.Viewer()
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page, width=HALF[0], height=HALF[1])
            page.first_frame(quiet=0.2)
            left, top, right, bottom = page.evaluate(LAYOUT)["canvas"]
            self.assertEqual((right - left, bottom - top), (400, 300), "not at half size")
            want = [expected.frame()]
            # CSS pixels on the canvas; the program's window pixels are twice as far out.
            drags = [(0, [(100, 75), (110, 80), (150, 60), (151, 61)]),
                     (1, [(200, 150), (180, 150), (170, 160)]),
                     (2, [(200, 150), (200, 140), (200, 160)])]
            for button, points in drags:
                page.drag(button, points)
                expected.press(button, 2 * points[0][0], 2 * points[0][1])
                for x, y in points[1:]:
                    want.append(expected.motion(2 * x, 2 * y))
                expected.press(button, 2 * points[-1][0], 2 * points[-1][1])
                page.wait_frames(len(want), "frame %d" % len(want))
            page.settle(quiet=0.3)
            frames = browser.cut_frames(page.console())
            self.assertEqual(len(frames), len(want))
            for i, (got, exp) in enumerate(zip(frames, want)):
                with self.subTest(frame=i):
                    self.assertNoProblems(harness.compare_lines(got, exp, "frame %d" % i))


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
