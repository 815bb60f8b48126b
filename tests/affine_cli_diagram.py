#!/usr/bin/python3
"""hypermeridian-affine --polytope from the outside: polytopes made from their names and
diagrams written as 4OFF with their cells and read back by the tests' own OFF reader (the
f-vectors as published, every vertex on the unit sphere, one edge length, each face in two
cells, each cell closed), read in again as an OFF file (the same cells found from its faces),
as OBJ groups read by assimp, cut by a hyperplane and drawn as arcs.

Usage: affine_cli_diagram.py PROGRAM"""

import collections
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from off_text import read_off, read_off_cells  # noqa: E402
import polychora  # noqa: E402
import short_names  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
IDENTITY = "2 0 0 1\n0\n"
TIMEOUT = 60


def run(argv, folder):
    result = subprocess.run([PROGRAM, "identity.txt"] + argv, cwd=folder, capture_output=True,
                            timeout=TIMEOUT, stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def edges_of(faces):
    return {tuple(sorted((f[i], f[(i + 1) % len(f)]))) for f in faces for i in range(len(f))}


def cell_shapes(faces, cells):
    """Each cell as the set of its faces' vertex sets, whatever the numbering."""
    return {frozenset(frozenset(faces[f]) for f in cell) for cell in cells}


class Made(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        with open(os.path.join(self.folder, "identity.txt"), "w") as f:
            f.write(IDENTITY)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def made(self, diagram):
        code, out, err = run(["--polytope", diagram, "--format", "off", "--cells", "--quiet"],
                             self.folder)
        self.assertEqual((code, err), (0, ""))
        return out

    def test_shape_as_published(self):
        for name, diagram, v, e, f, c in polychora.PUBLISHED:
            with self.subTest(name):
                text = self.made(diagram)
                vertices, faces, edge_count, cells = read_off_cells(text)
                self.assertEqual((len(vertices), edge_count, len(faces), len(cells)), (v, e, f, c))
                self.assertEqual(len(edges_of(faces)), e)
                for p in vertices:
                    self.assertAlmostEqual(math.sqrt(sum(x * x for x in p)), 1, delta=1e-6)
                lengths = [math.dist(vertices[a], vertices[b]) for a, b in edges_of(faces)]
                self.assertLess(max(lengths) - min(lengths), 1e-6)
                # Each face in two cells; each cell closed: every edge of it in two of its faces.
                self.assertEqual(collections.Counter(i for cell in cells for i in cell),
                                 {i: 2 for i in range(f)})
                for cell in cells:
                    runs = collections.Counter(e for i in cell for e in edges_of([faces[i]]))
                    self.assertEqual(set(runs.values()), {2}, cell)

    def test_read_back_its_cells_are_found_again(self):
        for name, diagram, _, _, _, _ in polychora.PUBLISHED:
            with self.subTest(name):
                text = self.made(diagram)
                path = os.path.join(self.folder, "made.off")
                with open(path, "w") as f:
                    f.write(text)
                code, again, err = run(["--off", "made.off", "--format", "off", "--cells",
                                        "--quiet"], self.folder)
                self.assertEqual((code, err), (0, ""))
                v1, f1, e1, c1 = read_off_cells(text)
                v2, f2, e2, c2 = read_off_cells(again)
                self.assertEqual((v2, f2, e2), (v1, f1, e1))
                self.assertEqual(cell_shapes(f2, c2), cell_shapes(f1, c1))

    def test_obj_groups_are_the_cells(self):
        if shutil.which("assimp") is None:
            self.fail("assimp is missing: install assimp-utils")
        for name, diagram, _, _, f, c in polychora.SMALL_REGULAR:
            with self.subTest(name):
                code, _, err = run(["--polytope", diagram, "--project", "0", "0", "0", "1",
                                    "--format", "obj", "--cells", "--quiet", "-o", "cells.obj"],
                                   self.folder)
                self.assertEqual((code, err), (0, ""))
                info = subprocess.run(["assimp", "info", "cells.obj", "-r"], cwd=self.folder,
                                      capture_output=True, text=True, timeout=TIMEOUT).stdout
                counts = {}
                for line in info.splitlines():  # the first of each: a table follows later
                    key, _, value = line.partition(":")
                    if key in ("Meshes", "Faces") and key not in counts:
                        counts[key] = value
                self.assertEqual(int(counts["Meshes"]), c)
                self.assertEqual(int(counts["Faces"]), 2 * f)

    def test_section_and_arcs(self):
        # The tesseract (+-1/2, ..) at q = 0 is the cube of side 1; the 600-cell's 720 edges
        # on the unit sphere are 720 arcs (slid along q: its vertex (0, 0, 0, 1) has no
        # stereographic image).
        code, out, err = run(["--polytope", "tesseract", "--slice", "0", "0", "0", "1", "0",
                              "--format", "off", "--quiet"], self.folder)
        self.assertEqual((code, err), (0, ""))
        vertices, faces, edge_count = read_off(out)
        self.assertEqual((len(vertices), len(faces), edge_count), (8, 6, 12))
        self.assertEqual({tuple(abs(x) for x in p) for p in vertices}, {(0.5, 0.5, 0.5)})
        code, out, err = run(["--polytope", "600-cell", "--arcs", "4", "--project", "0", "0",
                              "0", "1",
                              "--format", "obj", "--quiet"], self.folder)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(sum(1 for line in out.splitlines() if line.startswith("l ")), 720)


if __name__ == "__main__":
    short_names.main()
