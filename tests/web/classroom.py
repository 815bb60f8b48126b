#!/usr/bin/python3
"""In a real browser: what a class gets from the pages besides the program. The address keeps the
keys typed (#keys=...): opened at it, a page replays them at load and shows the same view as the
page the link was taken from (the viewer's trace the model's frame for frame, the pictures the
same), before keys typed at once after the first frame, each given once, even when the page's
timers come late; typing writes them back; an address changed by hand starts afresh from its keys;
the net window's special keys and its keys that end it are kept and dropped as they should be; an
address with a part no key reads is replayed up to it and the page says so. Start again gives the
program afresh, with no keys; Save picture downloads the canvas as a PNG in device pixels, the
picture on the screen; each page has a colour legend and a "What you see"."""

import io
import os
import shutil
import tempfile
import time

from PIL import Image as PILImage

import browser  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
import net_page  # noqa: E402

K = net_page


# Every timer of the page LATENESS seconds late: a busy machine's browser runs the page's timers
# after its input and its frames (seen there: 0.1 to 0.9 s after the frame that set them).
LATENESS = 1.5
LATE_TIMERS = ("var onTime = window.setTimeout; window.setTimeout = function(f, ms) {"
               " var rest = Array.prototype.slice.call(arguments, 2);"
               " return onTime.apply(window, [f, (ms || 0) + %d].concat(rest)); };"
               % (LATENESS * 1000))

# Every animation frame held back until the test lets them go (window.hmHeld = false), as a busy
# machine may hold the first frame: the program is listening for keys before it has drawn.
HELD = ("window.hmHeld = true; var onFrame = window.requestAnimationFrame;"
        " window.requestAnimationFrame = function(f) { var held = function(t) {"
        " if (window.hmHeld) onFrame.call(window, held); else f(t); };"
        " return onFrame.call(window, held); };")


def url(path, keys=""):
    return "file://" + os.path.abspath(path) + ("#keys=" + keys if keys else "")


class ClassroomTest(harness.TestCase):

    def viewer(self):
        return os.path.join(self.pages, "hypermeridian.html")

    def net(self):
        return os.path.join(self.pages, "hypermeridian-net.html")

    def open(self, chromium, address, frames=1, first=None):
        page = chromium.open_url(address, first=first)
        page.wait_frames(frames, "%d frames" % frames)
        page.settle(quiet=0.3)
        return page

    def test_keys_in_the_address(self):
        browser.require_page(self.viewer())
        expected = model.Viewer()
        typed = "rrw<.q"
        want = [expected.frame()] + [expected.key(c) for c in typed]
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium, url(self.viewer(), "rrw%3C.q"), len(want))
            with self.subTest("replayed at load"):
                self.assertFramesMatch(browser.cut_frames(page.console()), want)
            for key, code in (("e", "KeyE"), ("<", "Comma")):
                page.key(key, code=code, modifiers=8 if key == "<" else 0)
                want.append(expected.key(key))
            page.wait_frames(len(want), "the typed keys' frames")
            with self.subTest("written back as typed"):
                page.wait_for(lambda lines: page.evaluate("location.hash") ==
                              "#keys=rrw%3C.qe%3C", 10, "the address")
            link = page.evaluate("location.href")
            here = page.screenshot(os.path.join(self.artifacts, "typed.png"))
            other = self.open(chromium, link, len(want))
            with self.subTest("a link opens the same view"):
                self.assertFramesMatch(browser.cut_frames(other.console()), want)
                there = other.screenshot(os.path.join(self.artifacts, "linked.png"))
                self.assertEqual(there.tobytes(), here.tobytes())

            # Start again: the program afresh, no keys.
            page.send("Page.bringToFront")
            before = len(page.console())
            x, y = page.evaluate("(function(){var r=document.getElementById('reset')"
                                 ".getBoundingClientRect();return [r.left+r.width/2,"
                                 "r.top+r.height/2];})()")
            for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
                page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                       "button": "left", "buttons": buttons,
                                                       "clickCount": 1})
            page.wait_for(lambda lines: browser.FRAME_END in lines[before:], 30,
                          "the new start")
            page.settle(quiet=0.5)
            with self.subTest("start again"):
                self.assertEqual(browser.cut_frames(page.console()[before:]),
                                 [model.Viewer().frame()])
                self.assertIn(page.evaluate("location.hash"), ("", "#"))
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors() + other.errors())

    def test_an_address_changed_by_hand(self):
        # A fragment navigation the page did not make itself, as an address pasted into the tab
        # makes: the view starts afresh from the new address's keys, whether keys were typed
        # before it or not (the last of them perhaps not yet written). The new address stays
        # as it is, also while its keys are given again (late timers: a write due then shows).
        browser.require_page(self.viewer())
        fresh = model.Viewer()
        want = [fresh.frame(), fresh.key("q"), fresh.key("w")]
        with browser.Browser(self.artifacts) as chromium:
            for typed in ("", "rr"):
                with self.subTest(typed=typed or "nothing"):
                    page = self.open(chromium, url(self.viewer()), first=LATE_TIMERS)
                    for c in typed:
                        page.key(c, code="Key" + c.upper())
                    page.wait_frames(1 + len(typed), "the typed keys' frames")
                    before = len(page.console())
                    page.evaluate("location.hash = '#keys=qw'; true")
                    page.wait_for(lambda lines: len(browser.cut_frames(lines[before:])) >= 3, 30,
                                  "the new start")
                    page.settle(quiet=0.5)
                    self.assertFramesMatch(browser.cut_frames(page.console()[before:]), want)
                    self.assertEqual(page.evaluate("location.hash"), "#keys=qw")
                    self.assertNoProblems(page.errors())

    def test_keys_typed_at_once(self):
        # Keys typed in a page opened at an address, as early as they can be: the address's keys
        # are given right after the first frame, each key once, and the address says so. Rows:
        # the keys typed as the first frame is there, or before it; the program's keys then.
        browser.require_page(self.viewer())
        with browser.Browser(self.artifacts) as chromium:
            for row, first, order in (("timers late", LATE_TIMERS, "rrqe"),
                                      ("before the first frame", HELD, "qrre")):
                with self.subTest(row):
                    held = first is HELD
                    page = chromium.open_url(url(self.viewer(), "rr"), first=first)
                    if held:
                        page.wait_for(lambda lines: page.evaluate(
                            "!!(window.Module && Module.hmGiveKeys)"), 30, "the program")
                    else:
                        page.wait_frames(1, "the first frame")
                    for c in "qe":
                        page.key(c, code="Key" + c.upper())
                    page.evaluate("window.hmHeld = false")
                    expected = model.Viewer()
                    want = [expected.frame()] + [expected.key(c) for c in order]
                    if held:
                        # The viewer draws at each key: the first key drew the first frame, and
                        # the held exposure draws once more when the frames go.
                        want = want[1:] + want[-1:]
                    page.wait_frames(len(want), "the frames")
                    page.settle(quiet=LATENESS + 0.5)
                    self.assertFramesMatch(browser.cut_frames(page.console()), want)
                    page.wait_for(lambda lines: page.evaluate("location.hash") ==
                                  "#keys=" + order, 10, "the address")
                    self.assertNoProblems(page.errors())

    def test_an_address_the_browser_refuses(self):
        # Chromium drops a page's changes of its address past 200 in 10 s: with them used up,
        # a key's write is refused, and the page writes it once the browser takes it again.
        browser.require_page(self.viewer())
        expected = model.Viewer()
        want = [expected.frame(), expected.key("r")]
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium, url(self.viewer()))
            page.evaluate("for (var i = 0; i < 200; i++) history.replaceState(null, '', "
                          "location.href); true")
            page.key("r", code="KeyR")
            page.wait_frames(len(want), "the key's frame")
            with self.subTest("refused"):
                self.assertEqual(page.evaluate("location.hash"), "")
            with self.subTest("written when taken"):
                page.wait_for(lambda lines: page.evaluate("location.hash") == "#keys=r", 15,
                              "the address")
                self.assertFramesMatch(browser.cut_frames(page.console()), want)
                self.assertNoProblems(page.errors())

    def test_an_address_part_no_key_reads(self):
        browser.require_page(self.viewer())
        expected = model.Viewer()
        want = [expected.frame(), expected.key("r"), expected.key("q")]
        with browser.Browser(self.artifacts) as chromium:
            # A percent sign with no byte after it, and a character beyond Latin-1.
            for keys in ("rq%ZZr", "rq%E2%82%ACr"):
                with self.subTest(keys=keys):
                    page = self.open(chromium, url(self.viewer(), keys), len(want))
                    self.assertFramesMatch(browser.cut_frames(page.console()), want)
                    page.wait_for(lambda lines: "left out" in page.evaluate(
                        "document.getElementById('notice').textContent"), 10, "the notice")
                    self.assertNoProblems(page.errors())

    def test_the_net_keeps_its_arrows_not_its_end(self):
        browser.require_page(self.net())
        net = K.NetModel()
        want = [K.status("net", 180)]
        for key in (K.MINUS, K.MINUS, K.DOWN, K.char("2")):
            want += net.key(key)
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open_url(url(self.net(), "--[103]2"))
            page.wait_for(lambda lines: len(lines) >= len(want), 30, "the replayed lines")
            page.settle(quiet=0.3)
            with self.subTest("replayed at load"):
                self.assertEqual(page.console(), want)
            page.key("ArrowUp", code="ArrowUp", key_code=38)
            page.key("q", code="KeyQ", key_code=81)
            page.wait_for(lambda lines: page.evaluate(
                "!document.getElementById('message').hidden"), 10, "the end")
            with self.subTest("the arrow kept, the q that ended it not"):
                self.assertEqual(page.evaluate("location.hash"), "#keys=--[103]2[101]")
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_save_picture(self):
        browser.require_page(self.viewer())
        downloads = tempfile.mkdtemp(prefix="hm-downloads-")
        try:
            # At a real scale factor of 2: the picture in device pixels, twice the window.
            with browser.Browser(self.artifacts, ["--force-device-scale-factor=2"]) as chromium:
                chromium.send("Browser.setDownloadBehavior",
                              {"behavior": "allow", "downloadPath": downloads})
                page = chromium.open_url(url(self.viewer(), "rrc"), scale=None)
                page.wait_frames(4, "the frames")
                page.settle(quiet=0.3)
                shown = page.screenshot(os.path.join(self.artifacts, "shown.png"))
                page.evaluate("document.getElementById('save').click(); true")
                saved = os.path.join(downloads, "hypermeridian.png")
                deadline = time.monotonic() + 30
                while not os.path.exists(saved) and time.monotonic() < deadline:
                    chromium.pump(0.1)
                self.assertTrue(os.path.exists(saved), "no hypermeridian.png downloaded")
                with open(saved, "rb") as f:
                    picture = PILImage.open(io.BytesIO(f.read())).convert("RGB")
                shutil.copy(saved, os.path.join(self.artifacts, "saved.png"))
                self.assertEqual(picture.size, (1600, 1200))
                self.assertEqual(picture.tobytes(), shown.tobytes(), "not the picture shown")
                self.assertNoProblems(page.errors())
        finally:
            shutil.rmtree(downloads, ignore_errors=True)

    def test_legend_and_what_you_see(self):
        with browser.Browser(self.artifacts) as chromium:
            for path, words in ((self.viewer(), ("projection vector", "q axis")),
                                (self.net(), ("cube", "faces"))):
                with self.subTest(page=os.path.basename(path)):
                    browser.require_page(path)
                    page = chromium.open(path)
                    text = page.evaluate("Array.from(document.querySelectorAll('section'))"
                                         ".filter(function(s) { return /What you see/.test("
                                         "s.textContent); }).map(function(s) { return "
                                         "s.textContent; }).join(' ')").lower()
                    swatches = page.evaluate("document.querySelectorAll('.legend .swatch')"
                                             ".length")
                    self.assertGreaterEqual(swatches, 4)
                    for word in words:
                        self.assertIn(word, text)


if __name__ == "__main__":
    harness.main(["pages", "artifacts"])
