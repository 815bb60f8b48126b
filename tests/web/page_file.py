#!/usr/bin/python3
"""Every built page read as a file by an HTML parser of their own (Python's html.parser), not by a
browser: each holds the program once (one WebAssembly module, none inside a comment), declares
its charset within the first 1024 bytes, carries its icon inside (a data URL that is an SVG
picture), has a description and a phone's viewport, describes its canvas for screen readers and
makes its trace panel a polite live region."""

import base64
import html.parser
import os
import re
import sys
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

import browser  # noqa: E402
import short_names  # noqa: E402

PAGES = browser.PAGES
WASM_URL = re.compile(rb"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)")


class Reader(html.parser.HTMLParser):
    """The elements (tag, attributes, byte offset where the tag starts), the text of each element
    with an id, the comments and the scripts' texts."""

    def __init__(self, data):
        super().__init__(convert_charrefs=True)
        self.data = data
        self.line_starts = [0] + [m.end() for m in re.finditer(rb"\n", data)]
        self.elements = []
        self.comments = []
        self.scripts = []
        self.texts = {}
        self.open_ids = []
        self.in_script = False
        self.feed(data.decode("utf-8"))
        self.close()

    def byte_offset(self):
        line, column = self.getpos()
        # The column counts characters; the lines before it are counted in bytes.
        start = self.line_starts[line - 1]
        line_end = self.data.find(b"\n", start)
        text = self.data[start:line_end if line_end >= 0 else len(self.data)].decode("utf-8")
        return start + len(text[:column].encode("utf-8"))

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.elements.append((tag, attributes, self.byte_offset()))
        if tag == "script":
            self.in_script = True
            self.scripts.append("")
        if "id" in attributes:
            self.texts[attributes["id"]] = ""
            self.open_ids.append((tag, attributes["id"]))

    def handle_endtag(self, tag):
        if tag == "script":
            self.in_script = False
        if self.open_ids and self.open_ids[-1][0] == tag:
            self.open_ids.pop()

    def handle_data(self, data):
        if self.in_script:
            self.scripts[-1] += data
        for _, ident in self.open_ids:
            self.texts[ident] += data

    def handle_comment(self, data):
        self.comments.append(data)

    def find(self, tag, **wanted):
        return [a for t, a, _ in self.elements
                if t == tag and all(a.get(k.replace("_", "-")) == v for k, v in wanted.items())]


class PageFileTest(unittest.TestCase):
    folder = None

    def read(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            self.fail("no page at %s: scripts/web builds the pages" % path)
        with open(path, "rb") as f:
            data = f.read()
        return data, Reader(data)

    def test_one_program(self):
        for name in PAGES:
            data, page = self.read(name)
            with self.subTest("%s: one WebAssembly module" % name):
                modules = WASM_URL.findall(data)
                self.assertEqual(len(modules), 1, "%d copies of the module" % len(modules))
                self.assertEqual(base64.b64decode(modules[0])[:4], b"\0asm")
            with self.subTest("%s: no script mark left" % name):
                self.assertNotIn(b"{{{ SCRIPT }}}", data)
            with self.subTest("%s: no program in a comment" % name):
                long = [len(c) for c in page.comments if len(c) > 2000 or "<script" in c]
                self.assertEqual(long, [], "comments holding code")
            with self.subTest("%s: the module in a script element" % name):
                holding = [s for s in page.scripts if WASM_URL.search(s.encode())]
                self.assertEqual(len(holding), 1)

    def test_head(self):
        for name in PAGES:
            data, page = self.read(name)
            with self.subTest("%s: charset in the first 1024 bytes" % name):
                charsets = [(a, at) for t, a, at in page.elements if t == "meta" and "charset" in a]
                self.assertEqual(len(charsets), 1)
                attributes, at = charsets[0]
                self.assertEqual(attributes["charset"].lower(), "utf-8")
                end = data.index(b">", at) + 1
                self.assertLessEqual(end, 1024, "the charset ends at byte %d" % end)
            with self.subTest("%s: the viewport of a phone at scale 1" % name):
                viewports = page.find("meta", name="viewport")
                self.assertEqual(len(viewports), 1)
                fields = dict(f.strip().split("=") for f in viewports[0]["content"].split(","))
                self.assertEqual(fields.get("width"), "device-width")
                self.assertEqual(fields.get("initial-scale"), "1")
            with self.subTest("%s: a description" % name):
                descriptions = page.find("meta", name="description")
                self.assertEqual(len(descriptions), 1)
                self.assertGreater(len(descriptions[0].get("content", "").split()), 10)
            with self.subTest("%s: an icon inside the file" % name):
                icons = [a for a in page.find("link") if "icon" in a.get("rel", "").split()]
                self.assertEqual(len(icons), 1)
                href = icons[0]["href"]
                self.assertTrue(href.startswith("data:image/svg+xml,"), href[:40])
                picture = ElementTree.fromstring(urllib.parse.unquote(href.split(",", 1)[1]))
                self.assertEqual(picture.tag, "{http://www.w3.org/2000/svg}svg")
                self.assertGreater(len(list(picture)), 2, "an empty picture")
            with self.subTest("%s: a language" % name):
                self.assertEqual([a.get("lang") for a in page.find("html")], ["en"])

    def test_read_aloud(self):
        for name in PAGES:
            _, page = self.read(name)
            with self.subTest("%s: the canvas described" % name):
                canvases = page.find("canvas", id="canvas")
                self.assertEqual(len(canvases), 1)
                canvas = canvases[0]
                self.assertTrue(canvas.get("aria-label", "").strip(), "no name")
                self.assertIn(canvas.get("role"), ("img", "application"))
                described = canvas.get("aria-describedby", "")
                self.assertTrue(described, "no description")
                for ident in described.split():
                    self.assertGreater(len(page.texts.get(ident, "").split()), 10,
                                       "the description %r" % ident)
            with self.subTest("%s: the trace a polite live region" % name):
                panels = page.find("pre", id="trace")
                self.assertEqual(len(panels), 1)
                self.assertEqual(panels[0].get("aria-live"), "polite")
                label = panels[0].get("aria-labelledby", "")
                self.assertTrue(page.texts.get(label, "").strip(), "the panel has no name")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit("usage: page_file.py PAGE_FOLDER")
    PageFileTest.folder = os.path.abspath(sys.argv[1])
    short_names.main()
