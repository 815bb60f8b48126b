#!/usr/bin/python3
"""In a real browser the pages draw what the native windows draw, beyond the first frame: the
pictures of the same keys, taken from the page in headless chromium and from the program under
Xvfb, differ in at most 0.4 % of their pixels (harness.MOST_DIFFERENT). The viewer with its grids (grey 0.1) and the
gizmo's guides (a colour change inside one batch) after the projection vector has moved; the net
window at its start and with its key list, where the 8x13 text (the status line and hint at the
top, the list at the bottom) is the same pixel for pixel and the dark red faces cover as many
pixels within 1 %."""

import os

import browser  # noqa: E402
import harness  # noqa: E402
import net_window  # noqa: E402

BLACK = (0, 0, 0)
GRID_GREY = (26, 26, 26)  # glColor3f(0.1, 0.1, 0.1) in an 8-bit colour buffer
# x: the grids; b: the guides; w and e move the projection vector's y and z off zero, so the
# guides leave the x axis.
VIEWER_KEYS = ["x", "b", "w", "w", "w", "e", "e"]
# Left of and below the origin, where no axis runs: there the pure red, green and blue pixels are
# the guides' (1 px lines; the grids and the wireframe cross some of them in either picture).
GUIDES = {"red": ((255, 0, 0), 50), "green": ((0, 255, 0), 200), "blue": ((0, 0, 255), 200)}
GUIDE_BOX = (0, 250, 390, 600)
# Where the net window's text lives: the status line and "h: keys" above row 45; the key list in
# the bottom left corner, left of where the net reaches.
TEXT_BANDS = {"top": (0, 0, 800, net_window.TOP_TEXT_ROWS), "bottom": (0, 500, 430, 600)}


def count(image, colour, box=(0, 0, 800, 600)):
    pixels = image.load()
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if pixels[x, y] == colour)


def key_event(key):
    return dict(code="Key" + key.upper(), key_code=ord(key.upper()))


class NativePicturesTest(harness.TestCase):
    """Given the pages' folder, the viewer, the net window and the artifacts folder (set on
    harness.TestCase by harness.main)."""

    def page(self, name):
        path = os.path.join(self.pages, name)
        browser.require_page(path)
        return path

    def assertClose(self, page, native):
        self.assertEqual(page.size, native.size)
        fraction = harness.differing_fraction(page, native)
        self.assertLessEqual(fraction, harness.MOST_DIFFERENT,
                             "%.2f %% of the pixels differ" % (100 * fraction))

    def test_viewer_grids_and_guides(self):
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page("hypermeridian.html"))
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= 1, 60, "first frame")
            for key in VIEWER_KEYS:
                page.key(key, **key_event(key))
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= 1 + len(VIEWER_KEYS),
                          60, "a frame for every key")
            page.settle()
            shot = page.screenshot(os.path.join(self.artifacts, "page_viewer.png")).convert("RGB")
            errors = page.errors()
        with harness.Xvfb(self.artifacts) as xvfb, \
                harness.Viewer(self.viewer, xvfb, self.artifacts) as program:
            program.wait_for_frames(1, timeout=30)
            for key in VIEWER_KEYS:
                program.key(key)
            program.wait_for_frames(1 + len(VIEWER_KEYS), timeout=30)
            program.settle(quiet=0.5)
            native = program.screenshot(os.path.join(self.artifacts, "native_viewer.png"))
        native = native.picture.convert("RGB")
        with self.subTest("no script errors"):
            self.assertNoProblems(errors)
        with self.subTest("against the native window"):
            self.assertClose(shot, native)
        for name, (colour, least) in GUIDES.items():
            with self.subTest(guide=name):
                drawn, native_drawn = count(shot, colour, GUIDE_BOX), count(native, colour,
                                                                              GUIDE_BOX)
                self.assertGreater(native_drawn, least, "the native guide is there")
                self.assertTrue(0.8 * native_drawn <= drawn <= 1.2 * native_drawn,
                                "%d pixels of the guide, natively %d" % (drawn, native_drawn))
        with self.subTest("the grids' grey"):
            greys = count(shot, GRID_GREY)
            self.assertGreater(count(native, GRID_GREY), 2000, "the native grids are there")
            self.assertLessEqual(abs(greys - count(native, GRID_GREY)),
                                 count(native, GRID_GREY) // 50, "%d grid pixels" % greys)

    def net_page_pictures(self):
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page("hypermeridian-net.html"))
            page.wait_for(lambda lines: net_window.status("net", 180) in lines, 60,
                          "the start line")
            page.settle(quiet=0.3)
            start = page.screenshot(os.path.join(self.artifacts, "page_net_start.png"))
            page.key("h", **key_event("h"))
            page.settle(quiet=0.3)
            helped = page.screenshot(os.path.join(self.artifacts, "page_net_help.png"))
            return start.convert("RGB"), helped.convert("RGB"), page.errors()

    def net_native_pictures(self):
        with harness.Xvfb(self.artifacts) as xvfb, \
                harness.Viewer(self.net, xvfb, self.artifacts, name="net",
                               title=net_window.TITLE) as program:
            net_window.wait_for_line(program, net_window.status("net", 180), timeout=30)
            start = net_window.shot(program, self.artifacts, "native_net_start").picture
            program.key("h")
            helped = net_window.shot(program, self.artifacts, "native_net_help").picture
            return start.convert("RGB"), helped.convert("RGB")

    def test_net_window_start_and_key_list(self):
        page_start, page_help, errors = self.net_page_pictures()
        native_start, native_help = self.net_native_pictures()
        pictures = (("start", page_start, native_start), ("key list", page_help, native_help))
        with self.subTest("no script errors"):
            self.assertNoProblems(errors)
        for label, page, native in pictures:
            with self.subTest(picture=label):
                self.assertClose(page, native)
            with self.subTest(faces=label):
                faces, native_faces = (count(image, net_window.DARK_RED)
                                       for image in (page, native))
                self.assertGreater(native_faces, 20000, "the native picture has its faces")
                self.assertLessEqual(abs(faces - native_faces), native_faces // 100,
                                     "%d face pixels, natively %d" % (faces, native_faces))
            for band, box in TEXT_BANDS.items():
                with self.subTest(text=band, picture=label):
                    written = count(native, BLACK, box)
                    if band == "top" or label == "key list":
                        self.assertGreater(written, 200, "the native text is there")
                    self.assertEqual(harness.differing_pixels(page, native, box), 0,
                                     "text pixels: %d black in the page, %d natively"
                                     % (count(page, BLACK, box), written))


if __name__ == "__main__":
    harness.main(["pages", "viewer", "net", "artifacts"])
