#!/usr/bin/python3
"""In a real browser: the viewer page's first frame as chromium composites it, checked at pixels
worked out apart from the program (the start camera's projection, as the X test checks the native
window), with every line as wide as GL draws it (the axes 3 pixels, the gizmo 1), and against the
native viewer's first frame under Xvfb: at most harness.MOST_DIFFERENT of the pixels (0.4 %) may
differ, and the native picture passes the same width checks."""

import os

import browser  # noqa: E402
import harness  # noqa: E402

RED, GREEN, BLUE, MAGENTA = harness.RED, harness.GREEN, harness.BLUE, harness.MAGENTA

# (what, colour, from, to, the parameters along the segment to measure at, width in pixels):
# the outer parts of the axes, where no cone and no wireframe lies, and the gizmo's segment past
# the wireframe.
LINES = [
    ("x axis", RED, [0, 0, 0], [2, 0, 0], (0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9), 3),
    ("y axis", GREEN, [0, 0, 0], [0, 2, 0], (0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9), 3),
    ("z axis", BLUE, [0, 0, 0], [0, 0, 2], (0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9), 3),
    ("gizmo", MAGENTA, [0, 0, 0], [-6, 0, 0], (0.4, 0.45, 0.5, 0.55, 0.6), 1),
]


def run_across(image, camera, start, end, t, colour):
    """How many pixels of the colour the line covers across itself at parameter t: GL widens a
    line along the minor axis of its direction on the screen, so a column for a line that runs
    more across than up, a row otherwise. None when the colour is not within 3 pixels."""
    a, b = camera.window(start), camera.window(end)
    x, y = camera.window(harness.lerp(start, end, t))
    across_column = abs(b[0] - a[0]) >= abs(b[1] - a[1])
    colour = tuple(colour)

    def at(offset):
        xx, yy = (x, y + offset) if across_column else (x + offset, y)
        if 0 <= xx < image.width and 0 <= yy < image.height:
            return image.pixel(xx, yy) == colour
        return False

    hit = next((o for o in (0, -1, 1, -2, 2, -3, 3) if at(o)), None)
    if hit is None:
        return None
    low = hit
    while at(low - 1):
        low -= 1
    high = hit
    while at(high + 1):
        high += 1
    return high - low + 1


def width_problems(image, what):
    camera = harness.start_camera()
    problems = []
    for name, colour, start, end, ts, width in LINES:
        runs = [run_across(image, camera, start, end, t, colour) for t in ts]
        # A wireframe line crossing the segment can shorten a run, never lengthen it.
        if sum(1 for r in runs if r == width) * 2 <= len(runs) or \
                any(r is not None and r > width for r in runs):
            problems.append("%s: %s is %s pixels wide at %s, not %d"
                            % (what, name, runs, list(ts), width))
    return problems


class ViewerPictureTest(harness.TestCase):

    def test_first_frame(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page)
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= 1, 60, "first frame")
            page.settle()
            shot = page.screenshot(os.path.join(self.artifacts, "page_first_frame.png"))
            errors = page.errors()
        image = harness.Image(shot)
        with self.subTest("picture at pixels worked out apart"):
            self.assertNoProblems(harness.check_start_picture(image))
        with self.subTest("line widths in the page"):
            self.assertNoProblems(width_problems(image, "page"))
        with self.subTest("no script errors"):
            self.assertNoProblems(errors)

        with harness.Xvfb(self.artifacts) as xvfb, \
                harness.Viewer(self.binary, xvfb, self.artifacts) as viewer:
            viewer.wait_for_frames(1, timeout=30)
            viewer.settle(quiet=0.5)
            native = viewer.screenshot(os.path.join(self.artifacts, "native_first_frame.png"))
        with self.subTest("line widths in the native window"):
            self.assertNoProblems(width_problems(native, "native"))
        with self.subTest("the native first frame"):
            fraction = harness.differing_fraction(shot.convert("RGB"), native.picture)
            self.assertLessEqual(fraction, harness.MOST_DIFFERENT,
                                 "%.2f %% of the pixels differ from the native first frame"
                                 % (100 * fraction))


if __name__ == "__main__":
    harness.main(["page", "binary", "artifacts"])
