#!/usr/bin/python3
"""The README's pictures made again by scripts/docs-pictures, from the build under test, into a
folder of their own: each must be the committed file in docs/ byte for byte, so that running the
script on an unchanged tree leaves the tree unchanged.

Usage: docs_pictures_test.py SOURCE BUILD ARTIFACTS"""

import os
import shutil
import subprocess
import sys
import unittest

import short_names

SOURCE = BUILD = ARTIFACTS = None
PICTURES = ["screenshot.png", "orbit.gif", "fold.gif", "net.png", "polytope.png", "python.png"]


class DocsPicturesTest(unittest.TestCase):

    def test_a_second_run_writes_the_same_bytes(self):
        into = os.path.join(ARTIFACTS, "pictures")
        shutil.rmtree(into, ignore_errors=True)
        with open(os.path.join(ARTIFACTS, "docs-pictures.log"), "wb") as log:
            result = subprocess.run([os.path.join(SOURCE, "scripts", "docs-pictures"), "--build",
                                     BUILD, "--into", into], stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT, timeout=240)
        self.assertEqual(result.returncode, 0, "scripts/docs-pictures failed (see %s)" % log.name)
        for name in PICTURES:
            with self.subTest(name):
                with open(os.path.join(into, name), "rb") as made, \
                        open(os.path.join(SOURCE, "docs", name), "rb") as kept:
                    made_bytes, kept_bytes = made.read(), kept.read()
                self.assertTrue(made_bytes == kept_bytes,
                                "docs/%s: %d bytes made, %d kept (the new one is in %s)"
                                % (name, len(made_bytes), len(kept_bytes), into))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    SOURCE, BUILD, ARTIFACTS = sys.argv[1:]
    os.makedirs(ARTIFACTS, exist_ok=True)
    short_names.main(verbosity=1)
