#!/usr/bin/python3
"""The longest functions of the shipped code (C++, Python and the pages' JavaScript), listed,
and none over the limit docs/architecture.md states: a function's lines run from the line of its
name to its closing brace (or, in Python, its last line), lambdas and nested functions counted
in the function that holds them. Universal Ctags finds the functions and, but for JavaScript,
their ends; a JavaScript function ends where its braces close.

Usage: function_length.py [ROOT] [--list N]
  --list N prints the N longest functions and exits."""

import json
import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layering_check  # noqa: E402
import short_names  # noqa: E402

ROOT = os.path.dirname(HERE)
# The sentence of docs/architecture.md that states the limit.
LIMIT_TEXT = re.compile(r"No function of the shipped code is longer than (\d+) lines")
# Functions over the limit for now, each with the reason it is left; a row that is no longer
# over the limit fails too, so that the list only shrinks.
LEFT = {}


def limit(root):
    with open(os.path.join(root, "docs", "architecture.md")) as f:
        found = LIMIT_TEXT.search(" ".join(f.read().split()))
    if not found:
        raise SystemExit("docs/architecture.md states no function length limit")
    return int(found.group(1))


def js_end(lines, start):
    """The line (1-based) where the braces opened from line start on close again; strings,
    template literals and // comments skipped."""
    depth, opened = 0, False
    for number in range(start, len(lines) + 1):
        text = re.sub(r"//.*$", "", re.sub(r"'(\\.|[^'])*'|\"(\\.|[^\"])*\"|`(\\.|[^`])*`", "",
                                          lines[number - 1]))
        for c in text:
            if c == "{":
                depth, opened = depth + 1, True
            elif c == "}":
                depth -= 1
                if opened and depth == 0:
                    return number
    return start


def name_of(tag):
    """The tag's name; for a JavaScript function given as a value, the name it is given to."""
    if not tag["name"].startswith("AnonymousFunction"):
        return tag["name"]
    named = re.search(r"(\w+)\s*[:=]\s*function|function\s+(\w+)", tag.get("pattern", ""))
    return (named.group(1) or named.group(2)) if named else "function"


def functions(root):
    """[(lines, path, first line, name)] of every outermost function of the shipped code."""
    folders = layering_check.shipped_folders(root)
    out = subprocess.run(
        ["ctags", "-R", "-G", "--output-format=json", "--fields=+ne", "--languages=C++,Python,"
         "JavaScript", "--kinds-C++=f", "--kinds-Python=fm", "--kinds-JavaScript=fm", "-f", "-"]
        + folders, cwd=root, capture_output=True, text=True, check=True).stdout
    found, texts = [], {}
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag" or tag.get("scopeKind") in ("function", "method"):
            continue
        path, first = tag["path"], tag["line"]
        end = tag.get("end")
        if end is None and path.endswith(".js"):
            if path not in texts:
                with open(os.path.join(root, path), errors="replace") as f:
                    texts[path] = f.read().splitlines()
            end = js_end(texts[path], first)
        if end is not None:
            found.append((end - first + 1, path, first, name_of(tag)))
    # A JavaScript function inside another one is counted in it: keep the outermost of each span.
    found.sort(key=lambda f: (f[1], f[2], -f[0]))
    outermost = []
    for f in found:
        if outermost and outermost[-1][1] == f[1] and f[2] + f[0] <= outermost[-1][2] + \
                outermost[-1][0] and f[1].endswith(".js"):
            continue
        outermost.append(f)
    return sorted(outermost, reverse=True)


def listing(rows):
    return "\n".join("%4d  %s:%d  %s" % row for row in rows)


class FunctionLength(unittest.TestCase):

    def test_no_function_over_the_limit(self):
        most = limit(ROOT)
        rows = functions(ROOT)
        print("the longest functions (limit %d lines):\n%s" % (most, listing(rows[:10])))
        self.assertGreater(len(rows), 100, "ctags found too few functions to be reading the tree")
        over = [r for r in rows if r[0] > most and (r[1], r[3]) not in LEFT]
        self.assertEqual(over, [], "over %d lines:\n%s" % (most, listing(over)))
        stale = sorted(set(LEFT) - {(r[1], r[3]) for r in rows if r[0] > most})
        self.assertEqual(stale, [], "left as over the limit, but no longer over it")

    def test_the_end_of_a_javascript_function(self):
        lines = ["function f(a) {", "  var s = '}';  // }", "  if (a) { g(`{`); }", "}", "x();"]
        self.assertEqual(js_end(lines, 1), 4)


if __name__ == "__main__":
    args = sys.argv[1:]
    if "--list" in args:
        at = args.index("--list")
        count = int(args[at + 1])
        del args[at:at + 2]
        ROOT = args[0] if args else ROOT
        print(listing(functions(ROOT)[:count]))
        sys.exit(0)
    ROOT = args[0] if args else ROOT
    short_names.main()
