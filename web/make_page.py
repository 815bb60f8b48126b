#!/usr/bin/python3
"""Writes the page around one program's canvas (the shell file emscripten puts the program into):
web/page.html filled with the program's texts, web/page.js, the icon (web/favicon.svg, inside the
page as a data URL, so the page fetches nothing) and the program's key table taken from the
README, so the page shows the table the README gives and it is written once.

usage: make_page.py PROGRAM KEYS TEMPLATE SCRIPT ICON OUTPUT"""

import html
import json
import os
import re
import sys
import urllib.parse

# Where emscripten puts the program. It replaces every copy of the mark, so the page must hold
# exactly one, or the program goes in twice.
SCRIPT_MARK = "{{{ SCRIPT }}}"

# What a drag does in every program whose camera is the orbit camera (view/drag.h), in a line.
CAMERA_GESTURES = ("Drag to turn the view (one finger, or the left button); two fingers, "
                   "Shift+drag or the middle button pan; pinch, Ctrl+drag, Ctrl+wheel or the "
                   "right button zoom.")

# Each program's page. Beside its texts, each of these may be left out: bar, the keys most used,
# rows of (key, what it does in a word or two), shown as buttons beside the canvas; status, the
# console line the page shows beside the canvas in readable type (the latest one starting so;
# "" any line); what, what the picture shows; legend, its colours (CSS) and what each is.
PROGRAMS = {
    "hypermeridian": {
        "title": "hypermeridian: a hypermeridian of the 3-sphere",
        "heading": "hypermeridian",
        "description": "A hypermeridian of the unit 3-sphere in 4-space, projected into 3-space "
                       "along a vector you change from the keyboard or the key buttons, with an "
                       "orbit camera: the hypermeridian viewer running in the browser.",
        "canvas_label": "The viewer's window",
        "canvas_description": "A black wireframe hypermeridian with red, green and blue axes "
                              "for x, y and z and the magenta segment and sphere where the q "
                              "axis lands. The trace beside it gives the view state of each "
                              "frame in words and numbers; the keys in the table below are "
                              "buttons that act as the keys.",
        "intro": "A hypermeridian of the unit 3-sphere in 4-space, sampled every 9 degrees and "
                 "slid into 3-space along the projection vector: the viewer itself, running in "
                 "the page. Every key and every drag step draws a frame and writes its trace; "
                 "the trace of the last frame stands beside the picture, and every line also "
                 "goes to the browser's console.",
        "what": "The 3-sphere is every point of 4-space (x, y, z, q) at distance 1 from the "
                "centre; a hypermeridian is one of its great 2-spheres, drawn here as a wire "
                "mesh. A picture in 3-space needs q gone: each point slides along the projection "
                "vector until its q is 0 (a shadow cast along the vector). The keys above move "
                "the vector's four parts by 0.1, and the shadow changes shape; the vector "
                "stands in the line under the keys.",
        "legend": [("#000", "the hypermeridian, slid into 3-space"),
                   ("#f00", "the x axis"), ("#0f0", "the y axis"), ("#00f", "the z axis"),
                   ("#f0f", "the q axis (0 to 3) after the same slide: where 4-space's fourth "
                            "direction lands"),
                   ("#1a1a1a", "the grids (x), one unit apart")],
        "bar": [[("q", "x +"), ("w", "y +"), ("e", "z +"), ("r", "q +")],
                [("a", "x \u2212"), ("s", "y \u2212"), ("d", "z \u2212"), ("f", "q \u2212")]],
        "status": "Projection Vector",
        "keys_section": "## Keys and mouse",
        "panel": "Trace of the last frame",
        "panel_mode": "frame",
        "note": "The keys in the table are buttons as well: a tap or a click on one acts as "
                "the key. Keys go by the character they type, on any keyboard layout; a drag "
                "goes on outside the picture until the button is released. No key ends the "
                "viewer: close the page.",
        "end_keys": "",
    },
    "hypermeridian-net": {
        "title": "hypermeridian-net: a cube and the eight-cube net, folding",
        "heading": "hypermeridian-net",
        "description": "A square face, a cube folding up from its cross of six faces and the "
                       "hypercube's net of eight cubes folding into a cross in space: the "
                       "hypermeridian-net window running in the browser.",
        "canvas_label": "The net window",
        "canvas_description": "The face, the cube or the eight-cube net, dark red faces outlined "
                              "in white on grey, folded to the angle the status line gives; the "
                              "console beside it shows the latest status lines, and the keys in "
                              "the table below are buttons that act as the keys.",
        "intro": "A square face, a cube folding up from its cross of six faces, and the net of "
                 "the hypercube, eight cubes that fold at 90 degrees into a cross in space: the "
                 "net window itself, running in the page. The status line of the picture also "
                 "goes to the browser's console, and the latest lines stand beside it.",
        "what": "A cube can be cut along its edges and laid flat as a cross of six squares; "
                "folding every hinge by 90 degrees closes it again. The hypercube of 4-space "
                "opens the same way into eight cubes laid out as a cross in space, its net: "
                "here each of those cubes folds up from its own six squares, so at 90 degrees "
                "the picture is the hypercube's net (the last fold, of the eight cubes into the "
                "hypercube, would need the fourth direction). One angle folds every hinge: 180 "
                "lies flat, 90 closes every cube, 0 folds every face onto the first.",
        "legend": [("#300", "the faces"), ("#fff", "their edges"),
                   ("#999", "the background"),
                   ("#f00", "the x axis"), ("#0f0", "the y axis"), ("#00f", "the z axis")],
        "bar": [[("1", "face"), ("2", "cube"), ("3", "net"), (" ", "play"), ("+", "open"),
                 ("-", "fold")]],
        "status": "",
        "keys_section": "## Folding the net",
        "panel": "Console",
        "panel_mode": "lines",
        "note": "The keys in the table are buttons as well: a tap or a click on one acts as "
                "the key. Keys go by the character they type, on any keyboard layout; the arrows "
                "fold and open as + and - do; a drag goes on outside the picture until the button "
                "is released. q or Esc ends the program as it closes the desktop window: the "
                "picture stops, the page says that it has ended, and a button (or reloading "
                "the page) starts it again.",
        "end_keys": "q or Esc",
    },
    "hypermeridian-polytope": {
        "title": "hypermeridian-polytope: a polytope of 4-space, turned and cut",
        "heading": "hypermeridian-polytope",
        "description": "A polytope of 4-space, the tesseract, the 600-cell or any uniform "
                       "polychoron or a file of your own, turned in four dimensions, projected "
                       "into 3-space and cut by a hyperplane: the hypermeridian-polytope window "
                       "running in the browser.",
        "canvas_label": "The polytope window",
        "canvas_description": "The polytope's edges, coloured by their place along the fourth "
                              "axis q (blue at -1, grey at 0, orange at +1, as the legend at "
                              "the right says), and its section by the hyperplane q = h as lit "
                              "faces when shown. The trace beside it gives the rotation, the "
                              "projection and the section's counts of each frame; the keys in "
                              "the table below are buttons that act as the keys.",
        "intro": "A polytope of 4-space turned by a rotation of 4-space and projected into "
                 "3-space: the polytope window itself, running in the page. A middle drag "
                 "(Shift or Alt with the left button, or two fingers) turns it in the planes "
                 "that hold the fourth axis; every key and every drag step draws a frame and "
                 "writes its trace, which stands beside the picture and goes to the browser's "
                 "console too.",
        "keys_section": "## Turning a polytope",
        "panel": "Trace of the last frame",
        "panel_mode": "frame",
        "note": "The keys in the table are buttons as well: a tap or a click on one acts as "
                "the key. Keys go by the character they type, on any keyboard layout; a drag "
                "goes on outside the picture until the button is released, and a middle one "
                "turns the polytope by every pixel it moves. q or Esc ends the program as it "
                "closes the desktop window: the picture stops, the page says that it has ended, "
                "and a button (or reloading the page) starts it again.",
        "end_keys": "q or Esc",
        "what": "A polytope is the 4-space kin of a polyhedron: flat cells instead of faces. "
                "Turned by a rotation of 4-space, it is projected into 3-space as its edges, "
                "each point coloured by where it lies along the fourth axis q; a turn in a "
                "plane that holds q (j, k, l) brings points from the far side of 4-space to "
                "the near one, and its cells seem to turn inside out. The section (s) is the "
                "3-space solid where the hyperplane q = h cuts the polytope.",
        "legend": [("#2673ff", "q = -1 (the far side)"), ("#e6e6e6", "q = 0"),
                   ("#ff5a1a", "q = +1 (the near side)"), ("#1a1a1f", "the background")],
        "bar": [[("j", "x-q"), ("k", "y-q"), ("l", "z-q"), (" ", "turn"), ("s", "section"),
                 ("+", "h +"), ("-", "h \u2212")]],
        "status": "Section q =",
        "gestures": "Drag to turn the view (one finger, or the left button); two fingers, "
                    "Shift+drag or the middle button turn the polytope in the planes that hold "
                    "q; pinch, Ctrl+drag, Ctrl+wheel or the right button zoom.",
        # The page's chooser: a name or a diagram typed, an OFF file picked or dropped, each
        # handed to the program's own entry points (hypermeridian-polytope/page_chooser.cpp).
        "chooser": {"byName": "hmPolytopeByName", "fromFile": "hmPolytopeFromOff"},
        "whole_pixels": True,
    },
}
for _program in PROGRAMS.values():
    _program.setdefault("gestures", CAMERA_GESTURES)

CHOOSER = """<section>
<h2>Another polytope</h2>
<form id="chooser">
<p><label for="chooser-name">A name or a diagram</label>
<input id="chooser-name" name="polytope" placeholder="600-cell, x3x3o3o, x5o x6o" size="24"
       autocomplete="off" spellcheck="false" disabled>
<button type="submit" id="chooser-show" disabled>Show</button></p>
<p><label for="chooser-file">Or a 4-D OFF file</label>
<input type="file" id="chooser-file" accept=".off,.4off,text/plain" disabled>
(or drop one on the picture)</p>
<p id="chooser-message" role="status" aria-live="polite"></p>
</form>
</section>"""


# The keys the tables name in words, as KeyboardEvent.key gives them.
NAMED_KEYS = {"Up": "ArrowUp", "Down": "ArrowDown", "Left": "ArrowLeft", "Right": "ArrowRight",
              "space": " ", "Esc": "Escape"}
NAMED_KEY = re.compile(r"\b(%s)\b" % "|".join(NAMED_KEYS))
# The key each character is on with a US layout (KeyboardEvent.code), and whether it is shifted.
US_KEYS = {".": ("Period", False), ">": ("Period", True), ",": ("Comma", False),
           "<": ("Comma", True), "=": ("Equal", False), "+": ("Equal", True),
           "-": ("Minus", False), "_": ("Minus", True), " ": ("Space", False)}


def us_key(key):
    """KeyboardEvent.code and shiftKey for a key the table names, as a US keyboard types it."""
    if len(key) == 1 and key.isascii() and key.isalpha():
        return "Key" + key.upper(), key.isupper()
    if len(key) == 1 and key.isdigit():
        return "Digit" + key, False
    if key in US_KEYS:
        return US_KEYS[key]
    if key in NAMED_KEYS.values():
        return key, False
    raise SystemExit("make_page.py: the key table names %r, which no US key types" % key)


def key_button(key, label):
    code, shift = us_key(key)
    return ('<button type="button" class="key" data-key="%s" data-code="%s"%s>%s</button>'
            % (html.escape(key), code, ' data-shift=""' if shift else "", label))


def key_table(readme, heading):
    """The first Markdown table after the heading, as HTML; `code` becomes a key cap. In the
    first column, which names the keys, every key (a `code` or a key named in words) is a button
    that acts as the key, so the page needs no keyboard."""
    lines = readme.splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.startswith(heading))
    except StopIteration:
        raise SystemExit("make_page.py: no section %r in the key table's page" % heading)
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("|"):
            rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
        elif rows:
            break
    if len(rows) < 3 or not all(set(cell) <= set("-: ") for cell in rows[1]):
        raise SystemExit("make_page.py: no key table under %r in its page" % heading)

    def words(text, keys):
        if not keys:
            return html.escape(text)
        parts = NAMED_KEY.split(text)
        return "".join(html.escape(part) if i % 2 == 0
                       else key_button(NAMED_KEYS[part], html.escape(part))
                       for i, part in enumerate(parts))

    def cell(text, keys=False):
        parts = re.split(r"`([^`]*)`", text)
        out = []
        for i, part in enumerate(parts):
            if i % 2 == 0:
                out.append(words(part, keys))
            elif keys:
                out.append(key_button(part, "<kbd>%s</kbd>" % html.escape(part)))
            else:
                out.append("<kbd>%s</kbd>" % html.escape(part))
        return "".join(out)

    out = ["<table>", "<tr>%s</tr>" % "".join("<th>%s</th>" % cell(c) for c in rows[0])]
    for row in rows[2:]:
        cells = [cell(c, keys=(i == 0)) for i, c in enumerate(row)]
        out.append("<tr>%s</tr>" % "".join(
            '<td class="keys">%s</td>' % c if "<button" in c else "<td>%s</td>" % c
            for c in cells))
    out.append("</table>")
    return "\n".join(out)


def key_bar(rows):
    """The most used keys as buttons beside the canvas, a row of the bar for each row given, each
    button with its key and what it does."""
    if not rows:
        return ""
    out = ['<div id="bar" role="toolbar" aria-label="The most used keys">']
    for row in rows:
        out.append('<div class="row">%s</div>' % "".join(
            key_button(key, "<kbd>%s</kbd><small>%s</small>" % (
                html.escape("space" if key == " " else key), html.escape(what)))
            for key, what in row))
    out.append("</div>")
    return "\n".join(out)


def what_you_see(text, colours):
    """What the picture shows, and a legend of its colours; nothing for a program with neither."""
    if not text and not colours:
        return ""
    items = "".join('<li><span class="swatch" style="background: %s"></span>%s</li>'
                    % (html.escape(colour), html.escape(what)) for colour, what in colours)
    return ('<section>\n<h2>What you see</h2>\n%s%s\n</section>'
            % ("<p>%s</p>" % html.escape(text) if text else "",
               '<ul class="legend">%s</ul>' % items if items else ""))


def fills(name, program, readme, script, icon):
    """The marks of web/page.html and what each becomes for the program."""
    settings = {"program": name, "panel": program["panel_mode"], "lines": 8,
                "endKeys": program["end_keys"], "status": program.get("status"),
                "picture": name + ".png", "chooser": program.get("chooser"),
                "wholePixels": program.get("whole_pixels", False)}
    texts = {"@TITLE@": "title", "@HEADING@": "heading", "@INTRO@": "intro", "@PANEL@": "panel",
             "@NOTE@": "note", "@DESCRIPTION@": "description", "@CANVAS_LABEL@": "canvas_label",
             "@CANVAS_DESCRIPTION@": "canvas_description", "@GESTURES@": "gestures"}
    marks = {mark: html.escape(program[key]) for mark, key in texts.items()}
    marks.update({
        # The viewer's panel is replaced whole at every frame; the net's gains lines.
        "@PANEL_ROLE@": "status" if program["panel_mode"] == "frame" else "log",
        "@ICON@": html.escape(icon),
        "@KEYS@": key_table(readme, program["keys_section"]),
        "@CONTROLS@": CHOOSER if program.get("chooser") else "",
        "@BAR@": key_bar(program.get("bar", [])),
        "@WHAT@": what_you_see(program.get("what"), program.get("legend", [])),
        # Inside a script element: no "</" may end it early.
        "@SETTINGS@": json.dumps(settings).replace("</", "<\\/"),
        "@PAGE_SCRIPT@": script.replace("</script", "<\\/script"),
    })
    return marks


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    if len(sys.argv) != 7 or sys.argv[1] not in PROGRAMS:
        raise SystemExit(__doc__)
    name, readme_path, template_path, script_path, icon_path, output = sys.argv[1:]
    page = read(template_path)
    icon = "data:image/svg+xml," + urllib.parse.quote(read(icon_path).strip(), safe="=:/")
    for mark, text in fills(name, PROGRAMS[name], read(readme_path), read(script_path),
                            icon).items():
        if mark not in page:
            raise SystemExit("make_page.py: %s missing from %s" % (mark, template_path))
        page = page.replace(mark, text)
    if page.count(SCRIPT_MARK) != 1:
        raise SystemExit("make_page.py: the page holds %d copies of %s, not one"
                         % (page.count(SCRIPT_MARK), SCRIPT_MARK))
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
