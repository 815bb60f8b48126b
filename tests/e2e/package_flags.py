#!/usr/bin/python3
"""The package build's compiler flags as debian/rules configures them (dh_auto_configure on a copy
of the tree, the compile commands CMake writes read back): Debian's build flags with the release
build's -O3 last; with DEB_BUILD_OPTIONS=noopt, dpkg-buildflags' -O0 alone, no other
optimisation after it. Debian's stack protector is there either way, its fortify where the code is
optimised (dpkg-buildflags leaves it out with -O0). Usage: package_flags.py SOURCE"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import short_names
import tree

SOURCE = None


def compile_commands(copy, options):
    """The C++ compile commands of the package build configured under DEB_BUILD_OPTIONS."""
    folder = os.path.join(copy, "build", "debian")
    shutil.rmtree(folder, ignore_errors=True)
    env = {"PATH": "/usr/bin:/bin", "HOME": "/nonexistent", "LANG": "C.UTF-8",
           "DEB_BUILD_OPTIONS": options,
           # What dh passes to dh_auto_configure when debian/rules runs it.
           "DH_OPTIONS": "--buildsystem=cmake --builddirectory=build/debian"}
    result = subprocess.run(["debian/rules", "override_dh_auto_configure"], cwd=copy, env=env,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError("dh_auto_configure failed:\n" + result.stdout[-3000:]
                             + result.stderr[-3000:])
    with open(os.path.join(folder, "compile_commands.json")) as f:
        return [entry["command"] for entry in json.load(f)]


class PackageFlags(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="hm-package-flags-")
        tree.copy_tracked(SOURCE, cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_optimisation_as_deb_build_options_asks(self):
        for options, last, hardening in (
                ("nocheck", "-O3", ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=2"]),
                ("nocheck noopt", "-O0", ["-fstack-protector-strong"])):
            with self.subTest(options=options):
                commands = compile_commands(self.work, options)
                self.assertTrue(commands, "no compile commands")
                for command in commands:
                    levels = re.findall(r"(?<!\S)-O\w*", command)
                    self.assertTrue(levels and levels[-1] == last,
                                    "%s: optimisation %s, not %s last:\n%s"
                                    % (options, levels, last, command))
                    if last == "-O0":
                        self.assertEqual(set(levels), {"-O0"}, command)
                    for flag in hardening:
                        self.assertIn(flag, command.split(), command)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv[1])
    short_names.main()
