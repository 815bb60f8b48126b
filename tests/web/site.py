#!/usr/bin/python3
"""The static site of scripts/site, made from the pages and the release build under test into a
folder of its own: every link and every source of every page in it is relative and resolves to a
file of the folder (an anchor to an id of its page), the index names every page the web build
made, every page of the manual, every manual page and the notebook; and opened from the disk in
headless chromium, no page asks for anything outside the folder, and the programs' pages run
there (the viewer's first frame in the console).

usage: site.py SOURCE PAGES BUILD ARTIFACTS"""

import glob
import html.parser
import os
import shutil
import subprocess
import sys
import unittest
import urllib.parse

import browser  # noqa: E402
import first_frame  # noqa: E402
import short_names  # noqa: E402

SOURCE = PAGES = BUILD = ARTIFACTS = None
# The attributes of a page that name another file.
LINKING = {("a", "href"), ("img", "src"), ("link", "href"), ("script", "src"),
           ("iframe", "src"), ("source", "src"), ("video", "src")}


class Links(html.parser.HTMLParser):
    """Every link of a page and every id in it."""

    def __init__(self, text):
        super().__init__()
        self.links, self.ids = [], set()
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("id", "name") and value:
                self.ids.add(value)
            if (tag, name) in LINKING and value is not None:
                self.links.append(value)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class SiteTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.site = os.path.join(ARTIFACTS, "site")
        shutil.rmtree(cls.site, ignore_errors=True)
        with open(os.path.join(ARTIFACTS, "site.log"), "wb") as log:
            result = subprocess.run([os.path.join(SOURCE, "scripts", "site"), "--pages", PAGES,
                                     "--build", BUILD, cls.site], stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT, timeout=600)
        if result.returncode != 0:
            raise AssertionError("scripts/site failed (see %s)" % log.name)
        cls.files = sorted(os.path.relpath(p, cls.site) for p in
                           glob.glob(os.path.join(cls.site, "**", "*"), recursive=True)
                           if os.path.isfile(p))
        cls.html = [f for f in cls.files if f.endswith(".html")]

    def test_every_link_resolves_in_the_folder(self):
        for name in self.html:
            with self.subTest(page=name):
                problems = []
                for link in Links(read(os.path.join(self.site, name))).links:
                    parts = urllib.parse.urlsplit(link)
                    if parts.scheme == "data" or (not parts.scheme and not parts.path and
                                                  not parts.netloc):
                        target = name  # an anchor in the page itself, or data inside it
                    elif parts.scheme or parts.netloc or parts.path.startswith("/"):
                        problems.append("%s is no relative link" % link)
                        continue
                    else:
                        target = os.path.normpath(os.path.join(os.path.dirname(name),
                                                               urllib.parse.unquote(parts.path)))
                    if target.startswith("..") or target not in self.files:
                        problems.append("%s: no %s in the site" % (link, target))
                    elif parts.fragment and target.endswith(".html") and parts.fragment not in \
                            Links(read(os.path.join(self.site, target))).ids:
                        problems.append("%s: no id %s in %s" % (link, parts.fragment, target))
                self.assertEqual(problems, [])

    def test_the_index_names_everything(self):
        index = Links(read(os.path.join(self.site, "index.html"))).links
        wanted = ["pages/" + os.path.basename(p)
                  for p in glob.glob(os.path.join(PAGES, "*.html"))]
        wanted += ["README.html"] + ["docs/%s.html" % os.path.basename(p)[:-3]
                                     for p in glob.glob(os.path.join(SOURCE, "docs", "*.md"))]
        wanted += ["man/%s.html" % os.path.basename(p)
                   for p in glob.glob(os.path.join(SOURCE, "*", "*.[1-9]"))
                   if not p.startswith(os.path.join(SOURCE, "debian"))]
        wanted += ["notebook.html", "docs/fold.gif", "docs/orbit.gif"]
        self.assertGreaterEqual(len(wanted), 20)
        self.assertEqual(sorted(set(wanted) - set(index)), [])

    def test_offline_in_a_browser(self):
        inside = "file://" + os.path.abspath(self.site) + "/"
        with browser.Browser(ARTIFACTS) as chromium:
            for name in self.html:
                with self.subTest(page=name):
                    page = chromium.open_url(inside + name, network=True)
                    if name == "pages/hypermeridian.html":
                        lines = page.wait_frames(1, "the viewer's first frame")
                        self.assertEqual(browser.cut_frames(lines)[0], first_frame.START_FRAME)
                    else:
                        page.animation_frames()
                    outside = [u for u in page.requests() if not u.startswith(inside)
                               and not u.startswith(("data:", "blob:", "about:"))]
                    self.assertEqual(outside, [])
                    self.assertEqual(page.errors(), [])
                    page.send("Page.close")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[1])
    SOURCE, PAGES, BUILD, ARTIFACTS = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(ARTIFACTS, exist_ok=True)
    short_names.main()
