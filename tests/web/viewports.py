#!/usr/bin/python3
"""In a real browser, in the viewports of phones, tablets, laptops and desktops at 100 % to 200 %
zoom (a zoom is a viewport of fewer CSS pixels with more device pixels to each): on load the
whole canvas is in view, at the page's scale 1, with no sideways scrolling, the heading in view
and the keys going to the program; the most used keys (the bar) are beside or under the canvas,
wholly in view, every key button at least 44x44 CSS pixels, the net's status line readable
beside the canvas and a gesture guide on the page; the trace, the key table and the rest are
reached by scrolling with the canvas staying wholly in view and nothing of them under it; a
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
# Too small for more than the canvas on load: the keys are reached by scrolling.
CRAMPED = {"phone 360x640 at 200 %"}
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

# Scrolled to each end of the element in turn (as a reader scrolls through it): whether that end
# is then in view, not under the canvas, with the whole canvas still in view.
REACHED = """(function(selector) {
  var element = document.querySelector(selector);
  var root = document.documentElement;
  var problems = [];
  ['end', 'start'].forEach(function(end) {
    element.scrollIntoView({block: end});
    var r = element.getBoundingClientRect(), c = canvas();
    var y = end === 'end' ? r.bottom - 2 : r.top + 2;
    var at = document.elementFromPoint(r.left + Math.min(r.width / 2, 20), y);
    if (r.height <= 0 || y < 0 || y > root.clientHeight || !at || !element.contains(at))
      problems.push(selector + ': its ' + end + ' is out of view or under ' + (at && at.id));
    if (c.top < -0.5 || c.bottom > root.clientHeight + 0.5)
      problems.push(selector + ': scrolled to its ' + end + ', the canvas is at ' + c.top + '..' +
                    c.bottom);
  });
  window.scrollTo(0, 0);
  return problems;
  function canvas() { return document.getElementById('canvas').getBoundingClientRect(); }
})(%r)"""

# At load: every key button's size, and where the bar's keys, the status line and the gesture
# guide lie against the canvas and the viewport.
AT_HAND = """(function() {
  var root = document.documentElement;
  var canvas = document.getElementById('canvas').getBoundingClientRect();
  function box(e) { var r = e.getBoundingClientRect();
                    return [r.left, r.top, r.right, r.bottom]; }
  return {keys: Array.from(document.querySelectorAll('button.key')).map(function(b) {
            var r = b.getBoundingClientRect(); return [b.dataset.key, r.width, r.height]; }),
          bar: Array.from(document.querySelectorAll('#bar button')).map(box),
          status: box(document.getElementById('status')),
          statusText: document.getElementById('status').textContent,
          statusFont: parseFloat(getComputedStyle(document.getElementById('status')).fontSize),
          gestures: document.getElementById('gestures').textContent,
          canvas: [canvas.left, canvas.top, canvas.right, canvas.bottom],
          width: root.clientWidth, height: root.clientHeight};
})()"""


def at_hand_problems(at, status):
    """The most used keys beside or under the canvas, wholly in view at load and none on it; the
    key buttons big enough for a finger; the status line readable beside the canvas; a gesture
    guide."""
    problems = []

    def inside(box):
        return box[0] >= -0.5 and box[1] >= -0.5 and box[2] <= at["width"] + 0.5 and \
            box[3] <= at["height"] + 0.5

    def on_canvas(box):
        c = at["canvas"]
        return box[0] < c[2] and box[2] > c[0] and box[1] < c[3] and box[3] > c[1]

    if not at["bar"]:
        problems.append("no key bar")
    for box in at["bar"]:
        if not inside(box) or on_canvas(box):
            problems.append("a bar key at %s, out of view or on the canvas %s"
                            % (box, at["canvas"]))
    small = [k for k in at["keys"] if k[1] < 44 or k[2] < 44]
    if small:
        problems.append("key buttons under 44x44: %s" % small[:5])
    if status:
        if not inside(at["status"]) or on_canvas(at["status"]) or not at["statusText"]:
            problems.append("the status line %r at %s, out of view or on the canvas"
                            % (at["statusText"], at["status"]))
        if at["statusFont"] < 11:
            problems.append("the status line is %g CSS pixels tall" % at["statusFont"])
    if len(at["gestures"].split()) < 10:
        problems.append("no gesture guide: %r" % at["gestures"])
    return problems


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
                    problems = self.layout_problems(page.evaluate(LAYOUT), width, height)
                    # The keys at hand wherever the canvas leaves room for them.
                    if name not in CRAMPED:
                        problems += at_hand_problems(page.evaluate(AT_HAND),
                                                     name.startswith("net "))
                    for what in ("#trace", "table tr:last-child", "aside section:last-child p"):
                        problems += page.evaluate(REACHED % what)
                    self.assertNoProblems(problems)
                    self.assertNoProblems(page.errors())
                    page.send("Page.close")

    def test_a_finger_outside_the_canvas_scrolls(self):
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
