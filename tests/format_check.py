#!/usr/bin/python3
"""The C++ of the tree formatted as the repo's .clang-format has it: clang-format --dry-run
-Werror over every .cpp and .h file below the top folder (the build folders, hidden folders and
the Debian package's own left out), and a planted file out of format caught by the same check.

Usage: format_check.py SOURCE"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import short_names

SOURCE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
# Not the tree's own C++: the builds (build/, and dh's obj-* folders) and debian/'s package roots.
LEFT_OUT = {"build", "debian"}


def cxx_files(root):
    found = []
    for base, folders, files in os.walk(root):
        if base == root:
            folders[:] = [f for f in folders if f not in LEFT_OUT and not f.startswith("obj-")]
        folders[:] = sorted(f for f in folders if not f.startswith("."))
        found += [os.path.join(base, f) for f in sorted(files) if f.endswith((".cpp", ".h"))]
    return found


def unformatted(root):
    """The files clang-format would change, relative to root, from one run over all of them."""
    files = cxx_files(root)
    result = subprocess.run(["clang-format", "--style=file", "--dry-run", "-Werror"] + files,
                            cwd=root, capture_output=True, text=True, timeout=300)
    named = {os.path.relpath(line.split(":", 1)[0], root)
             for line in result.stderr.splitlines() if ": error: code should be" in line}
    if result.returncode != 0 and not named:
        raise AssertionError("clang-format failed:\n" + result.stderr[-2000:])
    return sorted(named), len(files)


class Format(unittest.TestCase):
    def test_the_tree_is_formatted(self):
        if shutil.which("clang-format") is None:
            self.fail("clang-format is not installed (scripts/install-deps installs it)")
        named, count = unformatted(SOURCE)
        self.assertGreater(count, 100, "too few C++ files found: the walk is wrong")
        self.assertEqual(named, [], "clang-format -i on these (formatting alone, a commit of "
                         "its own)")

    def test_a_planted_file_out_of_format_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copy(os.path.join(SOURCE, ".clang-format"), root)
            os.makedirs(os.path.join(root, "common"))
            os.makedirs(os.path.join(root, "build"))
            with open(os.path.join(root, "common", "good.cpp"), "w") as f:
                f.write("int one() {\n    return 1;\n}\n")
            for place in ("common/bad.h", "build/generated.h"):
                with open(os.path.join(root, place), "w") as f:
                    f.write("int  two( ) { return 2; }\n")
            named, count = unformatted(root)
        self.assertEqual((named, count), (["common/bad.h"], 2))


if __name__ == "__main__":
    short_names.main()
