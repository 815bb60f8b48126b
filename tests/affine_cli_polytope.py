#!/usr/bin/python3
"""hypermeridian-affine's polytope options from the outside, on the 4-D polytopes Debian's
geomview ships: sections by hyperplanes (--slice) worked out by hand, in OFF, in OBJ and as
CSV, the OFF and OBJ read back by assimp; great-circle arcs of the edges (--arcs) on their
circles; points put on the unit sphere (--unit-sphere); and the usage rules of the three.

Usage: affine_cli_polytope.py PROGRAM"""

import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from off_text import read_off
import short_names

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
GEOM = "/usr/share/geomview/geom/spherical"
TESSERACT = os.path.join(GEOM, "hypercube.off")  # [-1, 1]^4, its 24 squares
CELL24 = os.path.join(GEOM, "octaplex.off")  # the permutations of (+-1, +-1, 0, 0)
SIMPLEX = os.path.join(GEOM, "simplex.off")
TIMEOUT = 60

IDENTITY = "2 0 0 1\n0\n"
# A turn in the XQ plane by 90 degrees times the step.
TURN = "2 0 0 1\n1\n6 90 0 0 1 0 0 0\n"


def run(argv, folder):
    result = subprocess.run([PROGRAM] + argv, cwd=folder, capture_output=True, timeout=TIMEOUT,
                            stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def read_obj(text):
    vertices, faces, lines = [], [], []
    for line in text.splitlines():
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "v":
            vertices.append(tuple(float(w) for w in parts[1:]))
        elif parts[0] == "f":
            faces.append([int(w) - 1 for w in parts[1:]])
        elif parts[0] == "l":
            lines.append([int(w) - 1 for w in parts[1:]])
    return vertices, faces, lines


def assimp_counts(path):
    result = subprocess.run(["assimp", "info", path, "-r"], capture_output=True, timeout=TIMEOUT)
    text = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0:
        raise AssertionError("assimp could not read %s:\n%s" % (path, text))
    return tuple(int(re.search(r"^%s:\s+(\d+)" % label, text, re.M).group(1))
                 for label in ("Vertices", "Faces"))


def distance(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


def close_sets(test, got, expected, tolerance=1e-5):
    """Every expected point matched by one point got, and no point over."""
    test.assertEqual(len(got), len(expected), got)
    left = list(got)
    for e in expected:
        match = min(left, key=lambda g: distance(g, e))
        test.assertLess(distance(match, e), tolerance, (e, got))
        left.remove(match)


def corners(*ranges):
    """All points with each coordinate from its own list."""
    points = [()]
    for values in ranges:
        points = [p + (v,) for p in points for v in values]
    return points


S2, S3 = math.sqrt(2), math.sqrt(3)
H = 1 / S2

# The tesseract's sections: (name, hyperplane, vertices expected in the hyperplane's frame or
# None, edges, face sizes). The frame of q = E is x, y, z; of x + q = 2 it is y, z and the tilted
# q axis (-1, 0, 0, 1) / sqrt 2, in which the square x = q = 1 has third coordinate 0; of
# x + y + z + q = E it is y, z, q made orthonormal to (1, 1, 1, 1) / 2, where the six vertices
# with two 1s and two -1s form a regular octahedron: every vertex 2 from the origin, every edge
# 2 sqrt 2 (the diagonal of a square).
TESSERACT_SECTIONS = [
    ("q0_cube", ["0", "0", "0", "1", "0"], corners([-1, 1], [-1, 1], [-1, 1]), 12, [4] * 6),
    ("sum0_octahedron", ["1", "1", "1", "1", "0"], None, 12, [3] * 8),
    ("q1_facet_cube", ["0", "0", "0", "1", "1"], corners([-1, 1], [-1, 1], [-1, 1]), 12,
     [4] * 6),
    ("x_plus_q2_square", ["1", "0", "0", "1", "2"], corners([-1, 1], [-1, 1], [0]), 4, [4]),
    ("sum4_vertex", ["1", "1", "1", "1", "4"], [(0, 0, 0)], 0, []),
    ("q2_empty", ["0", "0", "0", "1", "2"], [], 0, []),
]


class Sections(unittest.TestCase):

    def setUp(self):
        for path in (TESSERACT, CELL24, SIMPLEX):
            self.assertTrue(os.path.exists(path), "%s is missing: install geomview "
                            "(scripts/install-deps does)" % path)
        self.assertIsNotNone(shutil.which("assimp"), "assimp is missing: install assimp-utils")
        self.folder = tempfile.mkdtemp()
        with open(os.path.join(self.folder, "identity.txt"), "w") as f:
            f.write(IDENTITY)
        with open(os.path.join(self.folder, "turn.txt"), "w") as f:
            f.write(TURN)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def section(self, polytope, plane, fmt, *extra, collection="identity.txt"):
        out = os.path.join(self.folder, "section." + fmt)
        code, stdout, stderr = run([collection, "--off", polytope, "--slice"] + plane +
                                   ["--format", fmt, "-o", out, "--quiet"] + list(extra),
                                   self.folder)
        self.assertEqual(code, 0, stderr)
        with open(out) as f:
            return out, f.read(), stderr

    def check_octahedron(self, vertices, edges):
        self.assertEqual(len(vertices), 6)
        for v in vertices:
            self.assertAlmostEqual(distance(v, (0, 0, 0)), 2, places=6)
        for a, b in edges:
            self.assertAlmostEqual(distance(vertices[a], vertices[b]), 2 * S2, places=6)

    def test_tesseract_in_off(self):
        for name, plane, expected, edges, faces in TESSERACT_SECTIONS:
            with self.subTest(name):
                path, text, stderr = self.section(TESSERACT, plane, "off")
                vertices, got_faces, edge_count = read_off(text)
                self.assertEqual(edge_count, edges)
                self.assertEqual(sorted(len(f) for f in got_faces), faces)
                if expected is None:
                    self.assertEqual(len(vertices), 6)
                    for v in vertices:
                        self.assertAlmostEqual(distance(v, (0, 0, 0)), 2, places=6)
                    for face in got_faces:
                        for i in range(3):
                            self.assertAlmostEqual(
                                distance(vertices[face[i]], vertices[face[i - 1]]), 2 * S2,
                                places=6)
                else:
                    close_sets(self, vertices, expected)
                if not vertices:
                    self.assertIn("misses the figure", stderr)
                    self.assertEqual(text.split(), ["OFF", "0", "0", "0"])
                else:
                    self.assertEqual(stderr, "")
                if got_faces:
                    self.assertEqual(assimp_counts(path), (len(vertices), len(faces)))

    def test_tesseract_in_obj(self):
        for name, plane, expected, edges, faces in TESSERACT_SECTIONS[:4]:
            with self.subTest(name):
                path, text, _ = self.section(TESSERACT, plane, "obj")
                vertices, got_faces, lines = read_obj(text)
                self.assertEqual(sorted(len(f) for f in got_faces), faces)
                self.assertEqual(lines, [])
                self.assertEqual(assimp_counts(path)[1], len(faces))
                path, text, _ = self.section(TESSERACT, plane, "obj", "--edges")
                vertices, got_faces, lines = read_obj(text)
                self.assertEqual((len(got_faces), len(lines)), (0, edges))
                if expected is None:
                    self.check_octahedron(vertices, lines)
                else:
                    close_sets(self, vertices, expected)
                    for a, b in lines:  # every edge of the cube or the square has length 2
                        self.assertAlmostEqual(distance(vertices[a], vertices[b]), 2, places=6)

    def test_tesseract_as_csv(self):
        _, text, _ = self.section(TESSERACT, ["0", "0", "0", "1", "0"], "csv")
        rows = text.splitlines()
        self.assertEqual(rows[0], "step,group,point,x,y,z")
        self.assertEqual([r.split(",")[:3] for r in rows[1:]],
                         [["0", "0", str(i)] for i in range(8)])
        close_sets(self, [tuple(float(w) for w in r.split(",")[3:]) for r in rows[1:]],
                   corners([-1, 1], [-1, 1], [-1, 1]))

    def test_empty_section_is_said_with_quiet(self):
        code, stdout, stderr = run(["identity.txt", "--off", TESSERACT, "--slice", "0", "0", "0",
                                    "1", "2", "--quiet"], self.folder)
        self.assertEqual((code, stdout), (0, "step,group,point,x,y,z\n"))
        self.assertEqual(stderr, "hypermeridian-affine: step 0 (0): the hyperplane q = 2 "
                                 "misses the figure; its section is empty\n")

    def test_cell24_and_simplex_worked_by_hand(self):
        # The 24-cell at q = 0: its 12 vertices with q = 0, a cuboctahedron (8 triangles and
        # 6 squares, 24 edges of length sqrt 2); at q = 1/2: the midpoints of the 24 edges from
        # q = 1 to q = 0, the permutations of (+-1, +-1/2, 0), a truncated octahedron (8
        # hexagons, 6 squares, 36 edges of length sqrt 2 / 2).
        cuboctahedron = [p for p in corners([-1, 0, 1], [-1, 0, 1], [-1, 0, 1])
                         if sorted(map(abs, p)) == [0, 1, 1]]
        truncated = [p for p in corners([-1, -0.5, 0, 0.5, 1], [-1, -0.5, 0, 0.5, 1],
                                        [-1, -0.5, 0, 0.5, 1])
                     if sorted(map(abs, p)) == [0, 0.5, 1]]
        # The simplex at q = 0: vertex 3 alone has q > 0 (3.8541); its edges to vertices 0, 1
        # and 2 (q = -.618, the other coordinates equal) cross at -.618 + 3.8541 - ... : the
        # coordinate that was 3.8541 drops by exactly the .618 it had to climb, 3.8541 - .618;
        # its edge to (-2, -2, -2, -2) crosses at t = 3.8541 / (3.8541 + 2) from vertex 3,
        # -.618 - 1.382 t on each axis.
        t = 3.8541 / 5.8541
        w = -0.618 - 1.382 * t
        simplex = [(3.8541 - 0.618, -0.618, -0.618), (-0.618, 3.8541 - 0.618, -0.618),
                   (-0.618, -0.618, 3.8541 - 0.618), (w, w, w)]
        cases = [
            ("cell24_q0", CELL24, ["0", "0", "0", "1", "0"], cuboctahedron, 24, [3] * 8 + [4] * 6,
             S2),
            ("cell24_q_half", CELL24, ["0", "0", "0", "1", "0.5"], truncated, 36,
             [4] * 6 + [6] * 8, H),
            ("simplex_q0", SIMPLEX, ["0", "0", "0", "1", "0"], simplex, 6, [3] * 4, None),
        ]
        for name, polytope, plane, expected, edges, faces, edge_length in cases:
            with self.subTest(name):
                path, text, _ = self.section(polytope, plane, "off")
                vertices, got_faces, edge_count = read_off(text)
                close_sets(self, vertices, expected, 1e-4)
                self.assertEqual(edge_count, edges)
                self.assertEqual(sorted(len(f) for f in got_faces), faces)
                self.assertEqual(assimp_counts(path), (len(expected), len(faces)))
                _, text, _ = self.section(polytope, plane, "obj", "--edges")
                vertices, _, lines = read_obj(text)
                self.assertEqual(len(lines), edges)
                for a, b in lines if edge_length else []:
                    self.assertAlmostEqual(distance(vertices[a], vertices[b]), edge_length,
                                           places=5)

    def test_turning_tesseract_step_by_step(self):
        # Turned by 45 degrees in XQ, the slice q = 0 is the tesseract's slice x + q = 0 (or
        # x = q): a box of side 2 sqrt 2 along the turned x axis and 2 along y and z.
        _, text, _ = self.section(TESSERACT, ["0", "0", "0", "1", "0"], "obj", "--steps", "0",
                                  "1", "3", collection="turn.txt")
        objects = text.split("o step_")[1:]
        self.assertEqual(len(objects), 3)
        box = corners([-S2, S2], [-1, 1], [-1, 1])
        for index, expected in ((0, corners([-1, 1], [-1, 1], [-1, 1])), (1, box),
                                (2, corners([-1, 1], [-1, 1], [-1, 1]))):
            vertices, faces, _ = read_obj(objects[index])
            close_sets(self, vertices, expected)
            self.assertEqual(len(faces), 6)

    def test_hyperplane_swept_over_the_steps(self):
        # q = -1.5, -0.75, 0, 0.75, 1.5 at the five steps: the first and the last miss, the three
        # between cross the eight edges along q at the cube's corners.
        code, stdout, stderr = run(["identity.txt", "--off", TESSERACT, "--steps", "0", "1", "5",
                                    "--slice", "0", "0", "0", "1", "-1.5:1.5", "--quiet"],
                                   self.folder)
        self.assertEqual(code, 0, stderr)
        rows = [r.split(",") for r in stdout.splitlines()[1:]]
        self.assertEqual(sorted(set(r[0] for r in rows)), ["0.25", "0.5", "0.75"])
        for step in ("0.25", "0.5", "0.75"):
            close_sets(self, [tuple(map(float, r[3:])) for r in rows if r[0] == step],
                       corners([-1, 1], [-1, 1], [-1, 1]))
        self.assertEqual(stderr, "hypermeridian-affine: step 0 (0): the hyperplane q = -1.5 "
                                 "misses the figure; its section is empty\n"
                                 "hypermeridian-affine: step 4 (1): the hyperplane q = 1.5 "
                                 "misses the figure; its section is empty\n")
        # One step: E0 alone.
        _, text, _ = self.section(TESSERACT, ["0", "0", "0", "1", "1:5"], "off")
        self.assertEqual(text.splitlines()[1], "8 6 12")

    def test_off_counts_are_the_faces_own(self):
        # x + y + z = 3 holds only the edge from (1, 1, 1, -1) to (1, 1, 1, 1): a section of
        # two vertices and one edge but no face, and so no face's edge.
        _, text, _ = self.section(TESSERACT, ["1", "1", "1", "0", "3"], "off")
        self.assertEqual(text.splitlines()[1], "2 0 0")

    def test_not_convex_has_edges_only(self):
        # The tesseract with its corner (1, 1, 1, 1) pushed in to (0.25, 0.25, 0.25, 0.25),
        # inside the hull of the rest: at q = 0 the dented edge crosses at (0.4, 0.4, 0.4).
        with open(TESSERACT) as f:
            text = f.read()
        dented = re.sub(r"^1\. 1\. 1\. 1\.", "0.25 0.25 0.25 0.25", text, count=1, flags=re.M)
        self.assertNotEqual(dented, text)
        path = os.path.join(self.folder, "dented.off")
        with open(path, "w") as f:
            f.write(dented)
        for fmt, extra in (("off", []), ("obj", [])):
            with self.subTest(fmt):
                out = os.path.join(self.folder, "out." + fmt)
                code, stdout, stderr = run(["identity.txt", "--off", "dented.off", "--slice",
                                            "0", "0", "0", "1", "0", "--format", fmt, "-o", out,
                                            "--quiet"] + extra, self.folder)
                self.assertEqual(code, 1)
                self.assertIn("dented.off: its faces bound no convex polytope (face 12 is not one flat "
                              "polygon)", stderr)
                self.assertIn("OBJ with --edges", stderr)
                self.assertFalse(os.path.exists(out))
        _, text, _ = self.section("dented.off", ["0", "0", "0", "1", "0"], "obj", "--edges")
        vertices, faces, lines = read_obj(text)
        self.assertEqual((len(faces), len(lines)), (0, 12))
        close_sets(self, vertices,
                   [p for p in corners([-1, 1], [-1, 1], [-1, 1]) if p != (1, 1, 1)] +
                   [(0.4, 0.4, 0.4)])

    def test_polylines_cross_as_csv(self):
        # A zigzag in x and q: it crosses q = 0 at x = 0.5 going up, runs along the hyperplane
        # from x = 1 to 2 (both points on it, each once), leaves it upward to (2, q = 1) and
        # crosses going down to (3, q = -3) a quarter of the way along, at x = 2.25 (the
        # crossing taken from the other end would be at 2.75); the second group never reaches
        # it, the third crosses half way.
        with open(os.path.join(self.folder, "zigzag.txt"), "w") as f:
            f.write("0 0 0 -1\n1 0 0 1\n1 0 0 0\n2 0 0 0\n2 0 0 1\n3 0 0 -3\n\n"
                    "0 0 0 1\n0 0 0 3\n\n3 1 0 -2\n3 1 0 2\n")
        code, stdout, stderr = run(["identity.txt", "--points", "zigzag.txt", "--slice", "0",
                                    "0", "0", "1", "0", "--quiet"], self.folder)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(stdout, "step,group,point,x,y,z\n0,0,0,0.5,0,0\n0,0,1,1,0,0\n"
                                 "0,0,2,2,0,0\n0,0,3,2.25,0,0\n0,2,0,3,1,0\n")

    def test_hypermeridian_crosses_z0_at_its_equator(self):
        # Its point (cos a sin b sin c, sin a sin b sin c, cos c, cos b sin c) with b = 54 degrees
        # lies on z = 0 at c = 90 degrees, row 10 of every longitude a = 9i, and nowhere else;
        # the frame of z = 0 is x, y, q, so each group's one crossing is
        # (cos a sin b, sin a sin b, cos b).
        code, stdout, stderr = run(["identity.txt", "--hypermeridian", "--slice", "0", "0", "1",
                                    "0", "0", "--quiet"], self.folder)
        self.assertEqual(code, 0, stderr)
        rows = stdout.splitlines()
        self.assertEqual(rows[0], "step,group,point,x,y,z")
        self.assertEqual(len(rows), 42)
        b = math.radians(54)
        for i, r in enumerate(rows[1:]):
            words = r.split(",")
            self.assertEqual(words[:3], ["0", str(i), "0"])
            a = math.radians(9 * i)
            for got, want in zip(map(float, words[3:]),
                                 (math.cos(a) * math.sin(b), math.sin(a) * math.sin(b),
                                  math.cos(b))):
                self.assertAlmostEqual(got, want, places=6)


def on_circle_or_line(test, points):
    """The points lie on one line, or on one circle (in one plane, at one distance from the
    circle's centre through the first, middle and last)."""
    a, b, c = points[0], points[len(points) // 2], points[-1]
    ab = [y - x for x, y in zip(a, b)]
    ac = [y - x for x, y in zip(a, c)]
    normal = [ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
              ab[0] * ac[1] - ab[1] * ac[0]]
    size = math.sqrt(sum(n * n for n in normal))
    scale = max(distance(a, c), 1e-9)
    if size < 1e-6 * scale * scale:
        for p in points:
            ap = [y - x for x, y in zip(a, p)]
            cross = [ap[1] * ac[2] - ap[2] * ac[1], ap[2] * ac[0] - ap[0] * ac[2],
                     ap[0] * ac[1] - ap[1] * ac[0]]
            test.assertLess(math.sqrt(sum(x * x for x in cross)), 1e-5 * scale * scale)
        return "line"
    # The circumcentre of a, b, c: a + (|ac|^2 (n x ab) + |ab|^2 (ac x n)) / (2 |n|^2).
    ab2, ac2 = sum(x * x for x in ab), sum(x * x for x in ac)

    def cross(u, v):
        return [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    n_ab, ac_n = cross(normal, ab), cross(ac, normal)
    centre = [a[i] + (ac2 * n_ab[i] + ab2 * ac_n[i]) / (2 * size * size) for i in range(3)]
    radius = distance(centre, a)
    for p in points:
        test.assertAlmostEqual(distance(centre, p) / radius, 1, places=5)
        test.assertAlmostEqual(sum((p[i] - a[i]) * normal[i] for i in range(3)) / size / radius,
                               0, places=5)
    return "circle"


class Arcs(unittest.TestCase):

    def setUp(self):
        self.assertTrue(os.path.exists(TESSERACT), "install geomview")
        self.folder = tempfile.mkdtemp()
        with open(os.path.join(self.folder, "identity.txt"), "w") as f:
            f.write(IDENTITY)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_stereographic_tesseract_arcs_on_their_circles(self):
        # Its 32 edges, each once, as 9 points; the 8 edges along q lie on great circles through
        # the pole and come out straight, the 24 others as arcs of circles.
        out = os.path.join(self.folder, "arcs.obj")
        code, _, stderr = run(["identity.txt", "--off", TESSERACT, "--stereographic",
                               "--unit-sphere", "--arcs", "8", "--format", "obj", "-o", out,
                               "--quiet"], self.folder)
        self.assertEqual(code, 0, stderr)
        with open(out) as f:
            vertices, faces, lines = read_obj(f.read())
        self.assertEqual((len(vertices), len(faces), len(lines)), (32 * 9, 0, 32))
        kinds = []
        for line in lines:
            self.assertEqual(len(line), 9)
            kinds.append(on_circle_or_line(self, [vertices[i] for i in line]))
        self.assertEqual(kinds.count("line"), 8)
        # Each arc's ends are the images of two vertices of the unit-sphere tesseract
        # (+-1/2, ..., +-1/2), differing in one coordinate: (x, y, z) / (1 - q).
        images = {tuple(c / (1 - p[3]) for c in p[:3])
                  for p in corners([-0.5, 0.5], [-0.5, 0.5], [-0.5, 0.5], [-0.5, 0.5])
                  if p[3] != 1}
        for line in lines:
            for end in (vertices[line[0]], vertices[line[-1]]):
                self.assertLess(min(distance(end, i) for i in images), 1e-6)
        self.assertEqual(assimp_counts(out)[1], 32 * 8)

    def test_arcs_as_csv(self):
        code, stdout, stderr = run(["identity.txt", "--off", TESSERACT, "--unit-sphere",
                                    "--arcs", "2", "--quiet"], self.folder)
        self.assertEqual(code, 0, stderr)
        rows = stdout.splitlines()
        self.assertEqual(rows[0], "step,group,point,x,y,z,q")
        self.assertEqual([r.split(",")[1:3] for r in rows[1:]],
                         [[str(e), str(k)] for e in range(32) for k in range(3)])
        # Edge 0 joins vertices 0 and 1, (-1, -1, -1, -1) and (-1, -1, -1, 1) halved: its
        # middle is (-1, -1, -1, 0) / sqrt 3.
        middle = [float(w) for w in rows[2].split(",")[3:]]
        for got, want in zip(middle, (-1 / S3, -1 / S3, -1 / S3, 0)):
            self.assertAlmostEqual(got, want, places=6)

    def test_problems(self):
        with open(os.path.join(self.folder, "origin.txt"), "w") as f:
            f.write("1 0 0 0\n0 0 0 0\n")
        cases = [
            ("ends_off_the_sphere", ["--off", TESSERACT, "--arcs", "4"], 1,
             "step 0 (0), edge 0 (vertices 0 and 1): vertex 0, mapped to (-1, -1, -1, -1), "
             "lies 2 from the origin, not within 1e-06 of the unit sphere"),
            ("origin_on_the_sphere", ["--points", "origin.txt", "--unit-sphere"], 1,
             "step 0 (0), group 0, point 1: mapped to the origin"),
            ("arcs_need_off", ["--points", "origin.txt", "--arcs", "4"], 2, "--arcs"),
            ("arcs_not_in_off", ["--off", TESSERACT, "--arcs", "4", "--format", "off"], 2,
             "--arcs writes polylines"),
            ("arcs_zero", ["--off", TESSERACT, "--arcs", "0"], 2, "--arcs N: '0'"),
            ("arcs_and_slice", ["--off", TESSERACT, "--arcs", "2", "--slice", "0", "0", "0", "1",
                                "0"], 2, "excludes"),
            ("slice_no_normal", ["--off", TESSERACT, "--slice", "0", "0", "0", "0", "1"], 2,
             "A, B, C and D are all 0"),
            ("slice_projected", ["--off", TESSERACT, "--slice", "0", "0", "0", "1", "0",
                                 "--stereographic"], 2, "excludes"),
            ("slice_points_obj", ["--points", "origin.txt", "--slice", "0", "0", "0", "1", "0",
                                  "--format", "obj"], 2, "crossings as CSV"),
            ("slice_sweep_end", ["--off", TESSERACT, "--slice", "0", "0", "0", "1", "1:x"], 2,
             "--slice E1: 'x'"),
            ("slice_sweep_start", ["--off", TESSERACT, "--slice", "0", "0", "0", "1", ":1"], 2,
             "--slice E0: ''"),
        ]
        for name, argv, code, message in cases:
            with self.subTest(name):
                got, stdout, stderr = run(["identity.txt"] + argv + ["--quiet"], self.folder)
                self.assertEqual((got, stdout), (code, ""), stderr)
                self.assertIn(message, stderr)


if __name__ == "__main__":
    short_names.main()
