#!/usr/bin/python3
"""The include rules of the layers: each subsystem folder includes only from itself and the
folders below it, and no program other than the viewer includes the viewer's own folder. The
link lines enforce the same for symbols; this catches a header-only include that runs upward."""

import os
import re
import sys
import unittest

# Folder -> the folders its files may include from (itself included).
BELOW = {
    "common": {"common"},
    "shell": {"common", "shell"},
    "view": {"common", "view"},
    "hyper": {"common", "hyper"},
    "affine": {"common", "affine"},
    "figures": {"common", "figures"},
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
        allowed = BELOW.get(top, set(BELOW) - {"app"} | {top})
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


class Layering(unittest.TestCase):

    def test_no_include_runs_upward(self):
        self.assertEqual(upward_includes(ROOT), [])


if __name__ == "__main__":
    ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    unittest.main(argv=sys.argv[:1], verbosity=2)
