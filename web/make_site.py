#!/usr/bin/python3
"""Writes the static site a class can be handed (scripts/site runs it): one folder that any
static host or a USB stick serves, with relative links only and nothing fetched from elsewhere:
an index page; every page the web build made; the README and the manual's pages (docs/*.md) as
HTML, with the files they link to; the manual pages as HTML (mandoc); the example notebook run
and as HTML (nbconvert). The folder is written beside OUTPUT and put in its place whole.

usage: make_site.py SOURCE PAGES PYTHON OUTPUT
  SOURCE  the source tree; PAGES  the web build's folder of pages; PYTHON  the folder of a
  build's Python module, which runs the notebook"""

import glob
import html
import html.parser
import os
import re
import shutil
import subprocess
import sys

import markdown

STYLE = """body { font: 16px/1.5 system-ui, sans-serif; margin: 0 auto; padding: 16px;
  max-width: 56em; color: #222; }
pre, code { font: 14px ui-monospace, monospace; }
pre { background: #f4f4f4; padding: 8px; overflow-x: auto; }
table { border-collapse: collapse; } td, th { border: 1px solid #ccc; padding: 2px 6px;
  vertical-align: top; text-align: left; }
img { max-width: 100%; }
nav { margin-bottom: 1em; }"""
# The manual pages' folders: every program's and the loader's (the shipped code; not the tests).
MAN_PAGES = "*/*.[1-9]"


def fail(message):
    raise SystemExit("make_site.py: %s" % message)


def page(title, body, home):
    """A page of the site, with a link home unless it is home."""
    nav = '<nav><a href="%s">hypermeridian</a></nav>\n' % home if home else ""
    return ('<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<title>%s</title>\n<style>\n%s\n</style>\n</head>\n<body>\n%s%s\n</body>\n</html>\n'
            % (html.escape(title), STYLE, nav, body))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def slug(text, separator="-"):
    """A heading's id as the forges make it, which the manual's links name: lower case, the
    punctuation gone, each space a hyphen."""
    text = re.sub(r"[^\w\- ]", "", text.strip().lower())
    return text.replace(" ", separator)


LINK = re.compile(r'(href|src)="([^"]*)"')


def relinked(body, source, markdown_file, copies):
    """The HTML of a Markdown file with its links to other Markdown files pointing at their HTML,
    and every other file it links to within the source tree noted for copying."""
    folder = os.path.dirname(markdown_file)

    def one(match):
        attribute, target = match.groups()
        address, _, fragment = target.partition("#")
        if not address or re.match(r"[a-z][a-z0-9+.-]*:", address):
            return match.group(0)  # an anchor here, or a link the site cannot hold (kept)
        path = os.path.normpath(os.path.join(folder, address))
        if not path.startswith(source + os.sep) or not os.path.isfile(path):
            fail("%s links to %s, which is no file of the tree" % (markdown_file, target))
        if path.endswith(".md"):
            address = address[:-3] + ".html"
        else:
            copies.add(os.path.relpath(path, source))
        return '%s="%s"' % (attribute, address + ("#" + fragment if fragment else ""))

    return LINK.sub(one, body)


def manual(source, out):
    """The README and docs/*.md as HTML at the same places, with what they link to; returns
    [(path in the site, title)]."""
    converted, copies = [], set()
    for name in ["README.md"] + sorted(os.path.relpath(p, source)
                                       for p in glob.glob(os.path.join(source, "docs", "*.md"))):
        path = os.path.join(source, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")),
                     name).replace("`", "")
        body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"],
                                 extension_configs={"toc": {"slugify": slug}})
        body = relinked(body, source, path, copies)
        home = os.path.relpath("index.html", os.path.dirname(name))
        target = name[:-3] + ".html"
        write(os.path.join(out, target), page(title, body, home))
        converted.append((target, title))
    for name in sorted(copies):
        os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
        shutil.copyfile(os.path.join(source, name), os.path.join(out, name))
    return converted


class Head(html.parser.HTMLParser):
    """A page's title and description."""

    def __init__(self):
        super().__init__()
        self.title, self.description, self.in_title = "", "", False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.in_title = tag == "title"
        if tag == "meta" and attributes.get("name") == "description":
            self.description = attributes.get("content", "")

    def handle_endtag(self, tag):
        self.in_title = False

    def handle_data(self, data):
        if self.in_title:
            self.title += data


def pages(folder, out):
    """Every page the web build made, copied; returns [(path in the site, title, description)]."""
    found = []
    for path in sorted(glob.glob(os.path.join(folder, "*.html"))):
        name = os.path.basename(path)
        shutil.copyfile(path, os.path.join(out, "pages", name))
        head = Head()
        with open(path, encoding="utf-8") as f:
            head.feed(f.read())
        found.append(("pages/" + name, head.title.strip(), head.description))
    if not found:
        fail("no pages in %s: scripts/web builds them" % folder)
    return found


def manual_pages(source, out):
    """The manual pages as HTML by mandoc; returns [(path in the site, name, what it is)]."""
    found = []
    for path in sorted(glob.glob(os.path.join(source, MAN_PAGES))):
        if os.path.relpath(path, source).split(os.sep)[0] in ("tests", "build", "debian"):
            continue
        name = os.path.basename(path)
        result = subprocess.run(["mandoc", "-Thtml", path], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            fail("mandoc %s: %s" % (path, result.stderr.strip()))
        with open(path, encoding="utf-8") as f:
            text = f.read()
        what = re.search(r"^\.SH NAME\n.*?\\- (.*)$", text, re.M)
        write(os.path.join(out, "man", name + ".html"), result.stdout)
        found.append(("man/%s.html" % name, "%s(%s)" % tuple(name.rsplit(".", 1)),
                      what.group(1) if what else ""))
    return found


def notebook(source, python, out):
    """The example notebook run by nbconvert with the build's module, its body in a page of
    the site; returns its path in the site."""
    work = os.path.join(out, ".notebook")
    env = dict(os.environ, PYTHONPATH=python, MPLBACKEND="Agg")
    result = subprocess.run(
        ["jupyter", "nbconvert", "--to", "html", "--template", "basic", "--execute",
         "--ExecutePreprocessor.timeout=300", "--output-dir", work, "--output", "notebook",
         os.path.join(source, "examples", "hypermeridian.ipynb")],
        capture_output=True, text=True, env=env, stdin=subprocess.DEVNULL, cwd=source)
    if result.returncode != 0:
        fail("the notebook did not run:\n%s" % result.stderr[-3000:])
    with open(os.path.join(work, "notebook.html"), encoding="utf-8") as f:
        body = f.read()
    shutil.rmtree(work)
    write(os.path.join(out, "notebook.html"),
          page("hypermeridian from Python: the example notebook", body, "index.html"))
    return "notebook.html"


def pictures(source, out):
    """The docs' pictures and animations (copied with the manual); returns their site paths."""
    names = sorted(os.path.basename(p) for pattern in ("*.png", "*.gif")
                   for p in glob.glob(os.path.join(source, "docs", pattern)))
    for name in names:
        shutil.copyfile(os.path.join(source, "docs", name), os.path.join(out, "docs", name))
    return ["docs/" + name for name in names]


def index(programs, docs, mans, book, shots):
    def items(rows):
        return "<ul>\n%s\n</ul>" % "\n".join(rows)

    body = ["<h1>hypermeridian</h1>",
            "<p>A hypermeridian of the 3-sphere, a folding net and the polytopes of 4-space: "
            "the programs as pages that run in any current browser, with their manual. Every "
            "link here stays in this folder, so it works from a disk or a USB stick as from a "
            "web server.</p>",
            "<h2>In the browser</h2>",
            items('<li><a href="%s">%s</a>: %s</li>' % (html.escape(p), html.escape(t),
                                                        html.escape(d)) for p, t, d in programs),
            "<h2>The manual</h2>",
            items('<li><a href="%s">%s</a></li>' % (html.escape(p), html.escape(t))
                  for p, t in docs),
            "<h2>Manual pages</h2>",
            items('<li><a href="%s">%s</a>: %s</li>' % (html.escape(p), html.escape(n),
                                                        html.escape(w)) for p, n, w in mans),
            "<h2>From Python</h2>",
            '<p><a href="%s">The example notebook</a>, run, with its plots and the pages '
            'inside it.</p>' % book,
            "<h2>Pictures and animations</h2>",
            "<p>%s</p>" % " ".join('<a href="%s"><img src="%s" alt="%s" width="240"></a>'
                                   % (s, s, html.escape(os.path.basename(s))) for s in shots)]
    return page("hypermeridian", "\n".join(body), None)


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    source, folder, python, output = (os.path.abspath(a) for a in sys.argv[1:])
    new = output + ".new"
    shutil.rmtree(new, ignore_errors=True)
    os.makedirs(os.path.join(new, "pages"))
    os.makedirs(os.path.join(new, "docs"), exist_ok=True)
    programs = pages(folder, new)
    docs = manual(source, new)
    mans = manual_pages(source, new)
    book = notebook(source, python, new)
    shots = pictures(source, new)
    write(os.path.join(new, "index.html"), index(programs, docs, mans, book, shots))
    # The old site goes only once the new one is whole.
    old = output + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(output):
        os.rename(output, old)
    os.rename(new, output)
    shutil.rmtree(old, ignore_errors=True)
    print("wrote %s: %d pages, %d of the manual, %d manual pages, the notebook, %d pictures"
          % (output, len(programs), len(docs), len(mans), len(shots)))


if __name__ == "__main__":
    main()
