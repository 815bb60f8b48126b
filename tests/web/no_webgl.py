#!/usr/bin/python3
"""In a browser without WebGL (chromium with WebGL turned off): each page says on the page that
the browser gives it no WebGL, with no script error and no blank canvas, and the program goes no
further than its window. And a WebGL context the browser takes away later is said on the page."""

import os

import browser  # noqa: E402
import harness  # noqa: E402


class NoWebGLTest(harness.TestCase):

    def test_pages_say_so(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts, extra_flags=["--disable-webgl"]) as chromium:
            for name in browser.PAGES:
                with self.subTest(page=name):
                    page = chromium.open(os.path.join(os.path.dirname(self.page), name))
                    page.wait_for(lambda lines: page.evaluate(
                        "!document.getElementById('message').hidden"), 30, "the message")
                    page.settle(quiet=0.5)
                    text = page.evaluate("document.getElementById('message').textContent")
                    self.assertIn("no WebGL", text)
                    self.assertEqual(page.evaluate(
                        "getComputedStyle(document.getElementById('canvas')).display"), "none")
                    self.assertEqual(page.console(), [], "the program drew")
                    self.assertNoProblems(page.errors())

    def test_a_lost_context_is_said_on_the_page(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page)
            page.wait_for(lambda lines: browser.FRAME_END in lines, 60, "the first frame")
            page.evaluate("document.getElementById('canvas').getContext('webgl')"
                          ".getExtension('WEBGL_lose_context').loseContext()")
            page.wait_for(lambda lines: page.evaluate(
                "!document.getElementById('message').hidden"), 30, "the message")
            text = page.evaluate("document.getElementById('message').textContent")
            self.assertIn("took the page's WebGL away", text)
            # The program itself goes on: a key still writes its frame, with no script error.
            frames = len(browser.cut_frames(page.console()))
            page.key("r", code="KeyR", key_code=82)
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) > frames, 30, "a frame")
            self.assertNoProblems(page.errors())


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
