#!/usr/bin/python3
"""The Python module's example, examples/plot_hypermeridian.py, run as docs/python.md runs it: it
writes a whole PNG of the asked size (16 x 8.4 inches at the given dpi) holding the black
wireframe of the top row and the net's dark red (0.2, 0, 0) faces on the window's grey
(0.6, 0.6, 0.6) in the bottom row, says where it wrote, and leaves nothing else beside it.

Usage: python_example_test.py MODULE_DIR EXAMPLE"""

import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

import short_names

MODULE_DIR, EXAMPLE = sys.argv[1:3]


class Example(unittest.TestCase):
    def test_writes_the_picture(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "plots.png")
            # Run from another folder with a relative name: it says the whole path it wrote.
            result = subprocess.run(["/usr/bin/python3", EXAMPLE, "plots.png", "--dpi", "50"],
                                    check=True, env=dict(os.environ, PYTHONPATH=MODULE_DIR),
                                    timeout=120, stdin=subprocess.DEVNULL, cwd=folder,
                                    capture_output=True, text=True)
            self.assertEqual(result.stdout, "wrote %s\n" % out)
            self.assertEqual(os.listdir(folder), ["plots.png"])
            with Image.open(out) as image:
                self.assertEqual(image.format, "PNG")
                self.assertEqual(image.size, (800, 420))
                pixels = image.convert("RGB")
                width, height = pixels.size
                top = [pixels.getpixel((x, y)) for x in range(width) for y in range(height // 2)]
                bottom = [pixels.getpixel((x, y)) for x in range(width)
                          for y in range(height // 2, height)]
            rows = [("black wireframe above", top, (0, 0, 0)),
                    ("dark red faces below", bottom, (51, 0, 0)),
                    ("grey background below", bottom, (153, 153, 153))]
            for name, region, colour in rows:
                with self.subTest(name):
                    self.assertGreater(region.count(colour), 100)
            with self.subTest("no dark red above"):
                self.assertEqual(top.count((51, 0, 0)), 0)

    def test_a_bad_output_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "absent", "plots.png")
            result = subprocess.run(["/usr/bin/python3", EXAMPLE, out],
                                    env=dict(os.environ, PYTHONPATH=MODULE_DIR), timeout=120,
                                    capture_output=True, stdin=subprocess.DEVNULL)
            self.assertNotEqual(result.returncode, 0)
            self.assertEqual(os.listdir(folder), [])


if __name__ == "__main__":
    short_names.main()
