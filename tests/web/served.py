#!/usr/bin/python3
"""Every page over http as well as from file://: served by a plain web server (Python's), each
gives its program's first console lines with no script error; nothing else is fetched, not
even an icon."""

import functools
import http.server
import os
import threading

import browser  # noqa: E402
import first_frame  # noqa: E402
import harness  # noqa: E402
import polytope_model  # noqa: E402

STARTS = {"hypermeridian.html": first_frame.START_FRAME,
          "hypermeridian-net.html": ["figure net, angle 180.0 degrees"],
          "hypermeridian-polytope.html": polytope_model.start_frame()}


class Quiet(http.server.SimpleHTTPRequestHandler):
    requested = []

    def log_message(self, *args):
        Quiet.requested.append(self.path)


class ServedTest(harness.TestCase):

    def test_pages_over_http(self):
        browser.require_page(self.page)
        folder = os.path.dirname(self.page)
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            with browser.Browser(self.artifacts) as chromium:
                for name, start in sorted(STARTS.items()):
                    with self.subTest(page=name):
                        url = "http://127.0.0.1:%d/%s" % (server.server_address[1], name)
                        page = chromium.open_url(url)
                        lines = page.wait_for(lambda lines: len(lines) >= len(start), 60,
                                              "the first lines")
                        self.assertNoProblems(harness.compare_lines(lines[:len(start)], start,
                                                                    name))
                        self.assertNoProblems(page.errors())
        finally:
            server.shutdown()
            server.server_close()
        with self.subTest("nothing else fetched"):
            fetched = sorted(set(Quiet.requested))
            self.assertEqual(fetched, ["/" + name for name in sorted(STARTS)])


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
