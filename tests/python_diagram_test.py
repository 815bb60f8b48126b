#!/usr/bin/python3
"""The Python module's polytopes whole: polytope(diagram) with the f-vectors the tables of
uniform polychora give, read_off() with the cells it finds, write_off() byte for byte
hypermeridian-affine's --format off (and --cells), and what each refuses.

Usage: python_diagram_test.py MODULE_DIR PROGRAM"""

import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

MODULE_DIR, PROGRAM = sys.argv[1:3]
sys.path.insert(0, MODULE_DIR)
import hypermeridian as hm  # noqa: E402
import polychora  # noqa: E402
import short_names  # noqa: E402

GEOM = "/usr/share/geomview/geom/spherical"
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                        "hypermeridian-affine", "examples")


class Polytopes(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        with open(os.path.join(self.folder, "identity.txt"), "w") as f:
            f.write("2 0 0 1\n0\n")

    def tearDown(self):
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)

    def program(self, args):
        result = subprocess.run([PROGRAM, "identity.txt", "--quiet"] + args, cwd=self.folder,
                                capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout

    def written(self, polytope, **options):
        path = os.path.join(self.folder, "written.off")
        hm.write_off(polytope, path, **options)
        with open(path, "rb") as f:
            return f.read()

    def test_made_as_published(self):
        for name, diagram, v, e, f, c in polychora.PUBLISHED:
            with self.subTest(name):
                p = hm.polytope(diagram)
                self.assertEqual((len(p.vertices), len(p.edges), len(p.faces), len(p.cells)),
                                 (v, e, f, c))
                self.assertEqual((p.vertices.dtype, p.vertices.shape), (np.float32, (v, 4)))
                self.assertEqual((p.edges.dtype, p.edges.shape), (np.int64, (e, 2)))
                np.testing.assert_allclose(np.linalg.norm(p.vertices, axis=1), 1, atol=1e-6)
                self.assertTrue(all(a < b for a, b in p.edges))
                self.assertEqual(sorted(np.concatenate(p.cells).tolist()),
                                 sorted(list(range(f)) * 2))
                with self.assertRaises(ValueError):
                    p.vertices[0, 0] = 2  # read-only: the record keeps agreeing with itself

    def test_written_as_the_program_writes(self):
        for name, diagram, _, _, _, _ in polychora.PUBLISHED:
            with self.subTest(name):
                p = hm.polytope(diagram)
                self.assertEqual(self.written(p),
                                 self.program(["--polytope", diagram, "--format", "off"]))
                self.assertEqual(self.written(p, cells=True),
                                 self.program(["--polytope", diagram, "--format", "off",
                                               "--cells"]))

    def test_read_back_with_its_cells(self):
        for name in ("hypercube.off", "octaplex.off", "dodecaplex.off"):
            path = os.path.join(GEOM, name)
            with self.subTest(name):
                self.assertTrue(os.path.exists(path), "install geomview")
                p = hm.read_off(path)
                self.assertEqual(self.written(p), self.program(["--off", path, "--format", "off"]))
                self.assertEqual(self.written(p, cells=True),
                                 self.program(["--off", path, "--format", "off", "--cells"]))
        made = hm.polytope("24-cell")
        path = os.path.join(self.folder, "cells.off")
        hm.write_off(made, path, cells=True)
        again = hm.read_off(path)
        np.testing.assert_array_equal(again.vertices, made.vertices)
        self.assertEqual([f.tolist() for f in again.faces], [f.tolist() for f in made.faces])
        shape = lambda p: {frozenset(frozenset(p.faces[i].tolist()) for i in c) for c in p.cells}
        self.assertEqual(shape(again), shape(made))
        vertices, faces = again  # as read_off's tuple unpacked
        self.assertIs(vertices, again.vertices)
        self.assertIs(faces, again.faces)

    def test_a_negative_zero_is_written_as_the_program_writes_it(self):
        # The program maps every vertex, even by the identity, which makes -0 a 0.
        path = os.path.join(self.folder, "zeros.off")
        with open(path, "w") as f:
            f.write("4OFF\n5 10 10\n-0 0 0 1\n1 0 -0 0\n0 1 0 0\n0 0 1 -0\n-1 -1 -1 -1\n" +
                    "".join("3 %d %d %d\n" % t for t in
                            [(0, 1, 2), (0, 1, 3), (0, 1, 4), (0, 2, 3), (0, 2, 4), (0, 3, 4),
                             (1, 2, 3), (1, 2, 4), (1, 3, 4), (2, 3, 4)]))
        written = self.written(hm.read_off(path))
        self.assertNotIn(b"-0 ", written)
        self.assertEqual(written, self.program(["--off", path, "--format", "off"]))

    def test_refusals(self):
        with self.assertRaises(ValueError) as caught:
            hm.polytope("x3o3q3o")
        self.assertEqual(str(caught.exception),
                         "'x3o3q3o': 'q' at character 5 is not a node (x ringed, o unringed, s "
                         "alternated)")
        with self.assertRaises(ValueError) as caught:
            hm.polytope("s3s3s3s")
        self.assertIn("no alternation of it has edges all of one length", str(caught.exception))
        # A flat square has no cells to write, and the file is not made.
        square = os.path.join(self.folder, "square.off")
        with open(square, "w") as f:
            f.write("4OFF\n4 1 4\n0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 0\n4 0 1 2 3\n")
        flat = hm.read_off(square)
        self.assertEqual(flat.cells, [])
        with self.assertRaises(ValueError):
            hm.write_off(flat, os.path.join(self.folder, "no.off"), cells=True)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "no.off")))
        with self.assertRaises(OSError):
            hm.write_off(flat, os.path.join(self.folder, "missing", "x.off"))
        with self.assertRaises(ValueError):
            hm.write_off(hm.Polytope(flat.vertices, flat.edges, [np.array([0, 1, 9])], []),
                         os.path.join(self.folder, "bad.off"))
        self.assertEqual(sorted(os.listdir(self.folder)), ["identity.txt", "square.off"])


if __name__ == "__main__":
    short_names.main()
