#!/usr/bin/python3
"""Writes the page around one program's canvas (the shell file emscripten puts the program into):
web/page.html filled with the program's texts, web/page.js, and the program's key table taken
from the README, so the page shows the table the README gives and it is written once.

usage: make_page.py PROGRAM README TEMPLATE SCRIPT OUTPUT"""

import html
import json
import os
import re
import sys

PROGRAMS = {
    "hypermeridian": {
        "title": "hypermeridian: a hypermeridian of the 3-sphere",
        "heading": "hypermeridian",
        "intro": "A hypermeridian of the unit 3-sphere in 4-space, sampled every 9 degrees and "
                 "slid into 3-space along the projection vector: the viewer itself, running in "
                 "the page. Every key and every drag step draws a frame and writes its trace; "
                 "the trace of the last frame stands beside the picture, and every line also "
                 "goes to the browser's console.",
        "readme_section": "## Keys and mouse",
        "panel": "Trace of the last frame",
        "panel_mode": "frame",
        "note": "Keys go by the character they type, on any keyboard layout; a drag goes on "
                "outside the picture until the button is released. No key ends the viewer: "
                "close the page.",
        "end_keys": "",
    },
    "hypermeridian-net": {
        "title": "hypermeridian-net: a cube and the eight-cube net, folding",
        "heading": "hypermeridian-net",
        "intro": "A square face, a cube folding up from its cross of six faces, and the net of "
                 "the hypercube, eight cubes that fold at 90 degrees into a cross in space: the "
                 "net window itself, running in the page. The status line of the picture also "
                 "goes to the browser's console, and the latest lines stand beside it.",
        "readme_section": "## Folding the net",
        "panel": "Console",
        "panel_mode": "lines",
        "note": "Keys go by the character they type, on any keyboard layout; the arrows fold and "
                "open as + and - do; a drag goes on outside the picture until the button is "
                "released. q or Esc ends the program as it closes the desktop window: the "
                "picture stops, the page says that it has ended, and a button (or reloading "
                "the page) starts it again.",
        "end_keys": "q or Esc",
    },
}


def key_table(readme, heading):
    """The first Markdown table after the heading, as HTML; `code` becomes a key cap."""
    lines = readme.splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.startswith(heading))
    except StopIteration:
        raise SystemExit("make_page.py: no section %r in the README" % heading)
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("|"):
            rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
        elif rows:
            break
    if len(rows) < 3 or not all(set(cell) <= set("-: ") for cell in rows[1]):
        raise SystemExit("make_page.py: no key table under %r in the README" % heading)

    def cell(text):
        parts = re.split(r"`([^`]*)`", text)
        return "".join(html.escape(part) if i % 2 == 0 else "<kbd>%s</kbd>" % html.escape(part)
                       for i, part in enumerate(parts))

    out = ["<table>", "<tr>%s</tr>" % "".join("<th>%s</th>" % cell(c) for c in rows[0])]
    for row in rows[2:]:
        out.append("<tr>%s</tr>" % "".join("<td>%s</td>" % cell(c) for c in row))
    out.append("</table>")
    return "\n".join(out)


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in PROGRAMS:
        raise SystemExit(__doc__)
    name, readme_path, template_path, script_path, output = sys.argv[1:]
    program = PROGRAMS[name]
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    with open(template_path, encoding="utf-8") as f:
        page = f.read()
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    settings = {"program": name, "panel": program["panel_mode"], "lines": 8,
                "endKeys": program["end_keys"]}
    fills = {
        "@TITLE@": html.escape(program["title"]),
        "@HEADING@": html.escape(program["heading"]),
        "@INTRO@": html.escape(program["intro"]),
        "@PANEL@": html.escape(program["panel"]),
        "@NOTE@": html.escape(program["note"]),
        "@KEYS@": key_table(readme, program["readme_section"]),
        # Inside a script element: no "</" may end it early.
        "@SETTINGS@": json.dumps(settings).replace("</", "<\\/"),
        "@PAGE_SCRIPT@": script.replace("</script", "<\\/script"),
    }
    for mark, text in fills.items():
        if mark not in page:
            raise SystemExit("make_page.py: %s missing from %s" % (mark, template_path))
        page = page.replace(mark, text)
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
