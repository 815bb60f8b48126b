#!/usr/bin/python3
"""The include rules of the layers: each subsystem folder includes only from itself and the
folders below it, and no program other than the viewer includes the viewer's own folder. The
link lines enforce the same for symbols; this catches a header-only include that runs upward.
And each folder's CMakeLists.txt gives sources and include folders only to the targets it makes
itself: a folder that pushed files into another folder's target would be an arrow the link lines
do not show."""

import os
import re
import sys
import unittest

# Folder -> the folders its files may include from (itself included).
BELOW = {
    "common": {"common"},
    # The browser's GL (web/gl) is the web platform's GL, below everything as the system's GL is
    # natively; the shell's web side stands on it. The pages in web/ hold no C++.
    "web": {"common", "web"},
    "shell": {"common", "shell", "web"},
    "view": {"common", "view"},
    "hyper": {"common", "hyper"},
    "affine": {"common", "affine"},
    "figures": {"common", "figures"},
    "polytope": {"common", "polytope"},
    "solid": {"common", "solid"},
    "figure_input": {"common", "affine", "polytope", "figure_input"},
    "app": {"common", "shell", "view", "hyper", "affine", "figures", "app"},
}
# Folders that are not shipped code: tests, benchmarks and the recording GL see everything.
FREE = {"tests", "bench", "testing", "build", "scripts", "docs", ".git"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


ROOT = None


def upward_includes(root):
    problems = []
    for top in sorted(os.listdir(root)):
        folder = os.path.join(root, top)
        if top in FREE or not os.path.isdir(folder):
            continue
        # A companion program may use every subsystem but the viewer's application.
        allowed = BELOW.get(top, set(BELOW) - {"app", "web"} | {top})
        for base, _, files in os.walk(folder):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                with open(path, errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if match and match.group(1) not in allowed:
                            problems.append("%s:%d includes %s/, above its layer"
                                            % (os.path.relpath(path, root), number,
                                               match.group(1)))
    return problems


MADE = re.compile(r'\badd_(?:library|executable)\s*\(\s*([\w:.-]+)')
GIVEN = re.compile(r'\btarget_(?:sources|include_directories)\s*\(\s*([\w:.-]+)')


def foreign_targets(root):
    problems = []
    for base, folders, files in os.walk(root):
        folders[:] = [f for f in folders
                      if os.path.relpath(os.path.join(base, f), root) not in FREE]
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(base, "CMakeLists.txt")
        with open(path) as f:
            text = f.read()
        made = set(MADE.findall(text))
        for number, line in enumerate(text.splitlines(), 1):
            match = GIVEN.search(line.split("#", 1)[0])
            if match and match.group(1) not in made:
                problems.append("%s:%d gives files to %s, a target made elsewhere"
                                % (os.path.relpath(path, root), number, match.group(1)))
    return problems


class Layering(unittest.TestCase):

    def test_no_include_runs_upward(self):
        self.assertEqual(upward_includes(ROOT), [])

    def test_no_folder_fills_another_folders_target(self):
        self.assertEqual(foreign_targets(ROOT), [])


if __name__ == "__main__":
    ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    unittest.main(argv=sys.argv[:1], verbosity=2)
