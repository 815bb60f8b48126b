#!/usr/bin/python3
"""In a browser without WebGL (chromium with WebGL turned off): each page says on the page that
the browser gives it no WebGL, with no script error and no blank canvas, and the program goes no
further than its window."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, os.pardir, "e2e"))
import browser  # noqa: E402
import harness  # noqa: E402


class NoWebGLTest(harness.TestCase):

    def test_pages_say_so(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts, extra_flags=["--disable-webgl"]) as chromium:
            for name in ("hypermeridian.html", "hypermeridian-net.html"):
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


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
