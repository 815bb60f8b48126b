#!/usr/bin/python3
"""The Python module `hypermeridian` from the outside: its numbers against hypermeridian-affine's
output (the real program, value for value and bit for bit), against the vertices of the viewer's
first frame (as the recording GL received them), against independent computations (the
hypermeridian's definition, the fold tables worked out by hand, the point map summed again in
NumPy float32), its errors, and a million points in one call.

Usage: python_module_test.py MODULE_DIR PROGRAM FIXTURES FIRST_FRAME_TOOL"""

import ast
import doctest
import errno
import io
import math
import pickle
import signal
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import threading
import time
import unittest
import warnings

import numpy as np

MODULE_DIR, PROGRAM, FIXTURES, FIRST_FRAME = sys.argv[1:5]
sys.path.insert(0, MODULE_DIR)
import hypermeridian as hm  # noqa: E402
import short_names  # noqa: E402

PROBLEM = "PROBLEM WITH AFFINE FILE!!! "


def f32(value):
    return np.float32(value)


def bits(array):
    """The float32 values as their bit patterns, so that -0 and +0 differ and NaN equals NaN."""
    return np.ascontiguousarray(array, dtype=np.float32).view(np.uint32)


def run_cli(args, cwd=None):
    return subprocess.run([PROGRAM] + args, capture_output=True, timeout=120, cwd=cwd,
                          stdin=subprocess.DEVNULL)


def cli_rows(args, columns):
    """hypermeridian-affine's CSV: (step text, the values as float32) of every data row."""
    result = run_cli(args + ["--quiet"])
    if result.returncode != 0:
        raise AssertionError("%s: exit %d: %s" % (args, result.returncode, result.stderr))
    lines = result.stdout.decode().splitlines()
    rows = [line.split(",") for line in lines[1:]]
    for row in rows:
        assert len(row) == 3 + columns, row
    steps = [row[0] for row in rows]
    # Shortest round-trip text, read back as the float32 it was written from.
    return steps, np.array([[float(v) for v in row[3:]] for row in rows], dtype=np.float32)


def read_points(path):
    """The points format read here on its own: four numbers a line separated by spaces or a
    comma, # starts a comment, blank lines only separate groups."""
    points = []
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                points.append([float(v) for v in re.split(r"[ ,]+", line)])
    return np.array(points, dtype=np.float32)


def write_points(path, points):
    """Groups of 90 points (what a group holds), each value as its float32 written in full."""
    with open(path, "w") as f:
        for i, p in enumerate(points):
            if i > 0 and i % 90 == 0:
                f.write("\n")
            f.write("%s %s %s %s\n" % tuple(repr(float(v)) for v in p))


def fixture(name):
    return os.path.join(FIXTURES, name)


# Collections of our own beside the fixtures: every operation type, step-dependent ones among
# them, with angles that round.
OWN_COLLECTIONS = {
    "mixed.txt": "2 0 0 1\n5\n1 0.5 2 3 -1 4\n3 33.3 1 0.5 0 0.25 0 1\n2 0.7 1 -2 3 0.1\n"
                 "6 12.5 0 1 1 0 1 0\n5 0.3 1 1 1 1\n",
    "turn.txt": "2 0 0 1\n1\n6 90 0 0 1 0 0 0\n",
    "grow_turn.txt": "1 1 1 2\n3\n4 0.25 1 2 3 4\n3 -47.5 0 0 0 1 1 1\n2 1 0.125 0.25 0.5 1\n",
}


class Fixtures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.collections = [fixture(n) for n in ("empty.txt", "grow.txt", "step_q.txt",
                                                 "translate.txt")]
        for name, text in OWN_COLLECTIONS.items():
            path = os.path.join(cls.folder.name, name)
            with open(path, "w") as f:
                f.write(text)
            cls.collections.append(path)
        # 8,100 points (what a figure holds) spread over many magnitudes, as a points file.
        rng = np.random.default_rng(24)
        many = (rng.standard_normal((8100, 4)) * 10.0 ** rng.integers(-3, 4, (8100, 4)))
        cls.many = many.astype(np.float32)
        cls.many_file = os.path.join(cls.folder.name, "many.txt")
        write_points(cls.many_file, cls.many)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()


class AgainstTheProgram(Fixtures):
    """map and project against hypermeridian-affine, every value to the bit."""

    def test_points_files(self):
        figures = [("points.txt", fixture("points.txt"), read_points(fixture("points.txt"))),
                   ("8,100 points", self.many_file, self.many)]
        for path in self.collections:
            collection = hm.read_collection(path)
            for name, points_file, points in figures:
                for step in ("0", "2", "-0.7", "0.333"):
                    with self.subTest("%s, %s, step %s" % (os.path.basename(path), name, step)):
                        steps, want = cli_rows([path, "--points", points_file, "--step", step], 4)
                        got = collection.map(points, float(step))
                        self.assertEqual(got.dtype, np.float32)
                        self.assertEqual(got.shape, want.shape)
                        self.assertTrue(np.array_equal(bits(got), bits(want)),
                                        "%d of %d values differ"
                                        % (np.count_nonzero(bits(got) != bits(want)), want.size))

    def test_beyond_a_figure(self):
        """200,000 points in one group, more than a figure holds, once the program takes them."""
        rng = np.random.default_rng(200000)
        points = (rng.standard_normal((200000, 4)) * 50).astype(np.float32)
        path = os.path.join(self.folder.name, "large.txt")
        with open(path, "w") as f:
            f.write("\n".join("%r %r %r %r" % tuple(map(float, p)) for p in points) + "\n")
        probe = run_cli([fixture("empty.txt"), "--points", path, "--quiet", "-o", os.devnull])
        if probe.returncode != 0:
            self.skipTest("this hypermeridian-affine refuses more than a figure holds: %s"
                          % probe.stderr.decode().strip())
        for name in ("mixed.txt", "grow_turn.txt"):
            collection = hm.read_collection(os.path.join(self.folder.name, name))
            with self.subTest(collection=name):
                _, want = cli_rows([os.path.join(self.folder.name, name), "--points", path,
                                    "--step", "0.4"], 4)
                got = collection.map(points, 0.4)
                self.assertTrue(np.array_equal(bits(got), bits(want)))

    def test_every_fixture(self):
        """Every file of the fixtures folder taken as a collection: where the program maps the
        hypermeridian with it, the module gives the same values; where the program refuses the
        collection, the module raises the program's message; where it refuses a mapped point
        (beyond a float), map() refuses the same point."""
        prefix = "hypermeridian-affine: "
        figure = hm.hypermeridian_points().reshape(-1, 4)
        names = sorted(n for n in os.listdir(FIXTURES) if n.endswith((".txt", ".off", ".csv")))
        self.assertIn("three.txt", names)
        for name in names:
            path = fixture(name)
            with self.subTest(name):
                result = run_cli([path, "--hypermeridian", "--step", "1.5", "--quiet"])
                said = result.stderr.decode().splitlines()
                try:
                    collection = hm.read_collection(path)
                except hm.CollectionError as e:
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual([prefix + str(e)], said)
                    continue
                if result.returncode == 0:
                    _, want = cli_rows([path, "--hypermeridian", "--step", "1.5"], 4)
                    got = collection.map(figure, 1.5)
                    self.assertTrue(np.array_equal(bits(got), bits(want)))
                    continue
                self.assertEqual(result.returncode, 1)
                where = re.search(r"group (\d+), point (\d+): mapped beyond the range of a float$",
                                  said[-1])
                self.assertIsNotNone(where, said)
                with self.assertRaises(ValueError) as caught:
                    collection.map(figure, 1.5)
                row = int(where.group(1)) * 21 + int(where.group(2))
                self.assertIn("points[%d] " % row, str(caught.exception))
                self.assertIn("mapped beyond the range of a float32", str(caught.exception))

    def test_many_steps_of_the_hypermeridian(self):
        figure = hm.hypermeridian_points().reshape(-1, 4)
        for path in self.collections:
            collection = hm.read_collection(path)
            with self.subTest(collection=os.path.basename(path)):
                steps, want = cli_rows([path, "--hypermeridian", "--steps", "-1", "2", "7"], 4)
                self.assertEqual(len(want), 7 * 41 * 21)
                # The program's step values: FROM + (TO - FROM) * i / (COUNT - 1) in double.
                for i in range(7):
                    step = -1 + 3 * i / 6
                    self.assertEqual(f32(float(steps[i * 861])), f32(step))
                    got = collection.map(figure, step)
                    self.assertTrue(np.array_equal(bits(got), bits(want[i * 861:(i + 1) * 861])),
                                    "step %r" % step)

    def test_projected(self):
        figure = hm.hypermeridian_points().reshape(-1, 4)
        for path in self.collections:
            collection = hm.read_collection(path)
            for vector in ((2, 0, 0, 1), (0.3, -1.7, 2.5, 0.9), (1, 1, 1, -3)):
                for name, points_args, points in (
                        ("hypermeridian", ["--hypermeridian"], figure),
                        ("8,100 points", ["--points", self.many_file], self.many)):
                    with self.subTest("%s along %s, %s" % (os.path.basename(path), vector,
                                                            name)):
                        _, want = cli_rows([path] + points_args + ["--step", "0.5", "--project"]
                                           + [repr(float(v)) for v in vector], 3)
                        got = hm.project(collection.map(points, 0.5), vector)
                        self.assertEqual(got.dtype, np.float32)
                        self.assertTrue(np.array_equal(bits(got), bits(want)))

    def test_the_matrix_is_the_one_printed(self):
        # The "Matrix of Affine" print shows each element truncated toward zero to two
        # decimals; the module's matrix must print as the same nine lines.
        for path in self.collections:
            collection = hm.read_collection(path)
            with self.subTest(collection=os.path.basename(path)):
                result = run_cli([path, "--points", fixture("points.txt"), "--step", "0.75"])
                lines = result.stderr.decode().splitlines()
                at = lines.index("Matrix of Affine")
                printed = [[float(v) for v in line.split("\t")] for line in lines[at + 2:at + 7]]
                m = collection.matrix(0.75)
                for row in range(5):
                    for column in range(5):
                        scaled = np.float64(m[row, column]) * np.float64(f32(100))
                        truncated = f32(math.trunc(scaled)) / f32(100)
                        self.assertEqual(f32(printed[row][column]), truncated,
                                         "row %d column %d" % (row + 1, column + 1))


def program_offers(option):
    return option in run_cli(["--help"]).stdout.decode()


class OtherProjections(Fixtures):
    """perspective and stereographic against their formulas, worked by hand and in double, and
    against hypermeridian-affine's --perspective and --stereographic."""

    def test_worked_by_hand(self):
        rows = [
            ("perspective, q = 0 stays", lambda p: hm.perspective(p, 2), [1, 2, 3, 0], [1, 2, 3]),
            ("perspective, halfway to the eye doubles", lambda p: hm.perspective(p, 2),
             [1, 2, 3, 1], [2, 4, 6]),
            ("perspective, behind the space", lambda p: hm.perspective(p, 2), [1, 1, 1, -2],
             [0.5, 0.5, 0.5]),
            ("perspective, an eye below", lambda p: hm.perspective(p, -4), [3, 0, -1, 2],
             [2, 0, -2 / 3]),
            ("stereographic, the equator stays", hm.stereographic, [0.6, 0.8, 0, 0],
             [0.6, 0.8, 0]),
            ("stereographic, the south pole", hm.stereographic, [0, 0, 0, -1], [0, 0, 0]),
            ("stereographic, q = 1/2", hm.stereographic, [0.5, 0.25, 0, 0.5], [1, 0.5, 0]),
        ]
        for name, projection, point, want in rows:
            with self.subTest(name):
                got = projection([point])
                self.assertEqual(got.dtype, np.float32)
                self.assertEqual(got[0].tolist(), np.array(want, dtype=np.float32).tolist())

    def test_the_hypermeridian_in_double(self):
        points = hm.hypermeridian_points().reshape(-1, 4).astype(np.float64)
        for name, got, eye in (("stereographic", hm.stereographic(points), 1.0),
                               ("perspective 3", hm.perspective(points, 3), 3.0),
                               ("perspective -1.5", hm.perspective(points, -1.5), -1.5)):
            with self.subTest(name):
                # One rounding to float32 of the double quotient: c e / (e - q).
                want = (points[:, :3] * eye / (eye - points[:, 3:4])).astype(np.float32)
                self.assertTrue(np.array_equal(bits(got), bits(want)))

    def test_no_image(self):
        rows = [
            ("the pole", lambda: hm.stereographic([[0, 0, 0, 0], [0, 0, 0, 1]]), "points[1]"),
            ("on the eye's plane", lambda: hm.perspective([[5, 0, 0, 2]], 2), "points[0]"),
            ("beyond float32", lambda: hm.stereographic([[3e38, 0, 0, 0.5]]), "points[0]"),
            ("a parallel image beyond float32",
             lambda: hm.project([[0, 0, 0, 3e38]], (2, 0, 0, 1)), "points[0]"),
            ("the eye at 0", lambda: hm.perspective([[0, 0, 0, 0]], 0), "distance"),
            ("an eye beyond float32", lambda: hm.perspective([[0, 0, 0, 0]], 1e39), "distance"),
        ]
        for name, call, named in rows:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertIn(named, str(caught.exception))

    def test_against_the_program(self):
        if not program_offers("--stereographic"):
            self.skipTest("this hypermeridian-affine has no --perspective or --stereographic")
        figure = hm.hypermeridian_points().reshape(-1, 4)
        for path in self.collections:
            collection = hm.read_collection(path)
            for option, projection in ((["--stereographic"], hm.stereographic),
                                       (["--perspective", "2.5"],
                                        lambda p: hm.perspective(p, 2.5))):
                with self.subTest("%s %s" % (os.path.basename(path), " ".join(option))):
                    # Turned and grown figures may reach a pole: then both refuse.
                    args = [path, "--hypermeridian", "--step", "0.25"] + option
                    result = run_cli(args + ["--quiet"])
                    try:
                        got = projection(collection.map(figure, 0.25))
                    except ValueError:
                        self.assertEqual(result.returncode, 1)
                        continue
                    _, want = cli_rows(args, 3)
                    self.assertTrue(np.array_equal(bits(got), bits(want)))


class TheViewersFirstFrame(unittest.TestCase):
    """project(hypermeridian_points()) is what the viewer's first frame sends to GL: strip i,
    row k visits (i, k), (i + 1, k), (i, k)."""

    def test_vertices(self):
        result = subprocess.run([FIRST_FRAME], capture_output=True, timeout=60, check=True)
        strips = []
        for line in result.stdout.decode().splitlines():
            fields = line.split()
            values = [float.fromhex(v) for v in fields[1:]]
            if values[:3] == [0, 0, 0]:  # the wireframe is black; the axes are coloured
                strips.append(np.array(values[3:]).reshape(-1, 3))
        self.assertEqual(len(strips), 41)
        projected = hm.project(hm.hypermeridian_points().reshape(-1, 4),
                               (2, 0, 0, 1)).reshape(41, 21, 3)
        for i, strip in enumerate(strips):
            with self.subTest(strip=i):
                self.assertEqual(strip.shape, (63, 3))
                sent = strip.astype(np.float32)
                self.assertTrue(np.array_equal(sent.astype(np.float64), strip))  # floats widened
                self.assertTrue(np.array_equal(bits(sent[0::3]), bits(projected[i])))
                self.assertTrue(np.array_equal(bits(sent[2::3]), bits(projected[i])))
                if i < 40:
                    self.assertTrue(np.array_equal(bits(sent[1::3]), bits(projected[i + 1])))


class IndependentValues(unittest.TestCase):
    def test_samples_follow_the_definition(self):
        pi = f32(3.1415927)

        def radians(degrees):
            return float(f32(degrees * float(pi) / 180.0))

        points = hm.hypermeridian_points()
        self.assertEqual(points.shape, (41, 21, 4))
        self.assertEqual(points.dtype, np.float32)
        b = radians(54)
        for i in range(41):
            a = radians(9 * i)
            for k in range(21):
                c = radians(9 * k)
                want = [math.cos(a) * math.sin(b) * math.sin(c),
                        math.sin(a) * math.sin(b) * math.sin(c),
                        math.cos(c), math.cos(b) * math.sin(c)]
                with self.subTest(i=i, k=k):
                    self.assertEqual(bits(points[i, k]).tolist(), bits(want).tolist())

    def test_projection_slides_to_q_zero(self):
        rows = [
            ("the pole", [0, 0, 1, 0], (2, 0, 0, 1), [0, 0, 1]),
            ("the q axis tip", [0, 0, 0, 3], (2, 0, 0, 1), [-6, 0, 0]),
            ("along q itself", [1, 2, 3, 4], (0, 0, 0, 1), [1, 2, 3]),
            ("a halving", [1, 1, 1, 1], (1, 1, 1, 2), [0.5, 0.5, 0.5]),
            ("negative q", [0, 0, 0, -1], (1, -2, 4, -1), [-1, 2, -4]),
        ]
        for name, point, vector, want in rows:
            with self.subTest(name):
                got = hm.project([point], vector)
                self.assertEqual(got.shape, (1, 3))
                self.assertEqual(got[0].tolist(), want)

    def test_matrices_worked_by_hand(self):
        with tempfile.TemporaryDirectory() as folder:
            def collection(text):
                path = os.path.join(folder, "c.txt")
                with open(path, "w") as f:
                    f.write(text)
                return hm.read_collection(path)

            def matrix(diagonal, last_column):
                m = np.diag(diagonal + [1]).astype(np.float32)
                m[:4, 4] = last_column
                return m

            identity = matrix([1, 1, 1, 1], [0, 0, 0, 0])
            move = matrix([1, 1, 1, 1], [1, 2, 3, 4])
            rows = [
                ("empty", "2 0 0 1 0", 0, identity),
                ("translate", "2 0 0 1 1 2 1 1 2 3 4", 0, move),
                ("translate by the step", "2 0 0 1 1 5 1 0 0 0 1", 3,
                 matrix([1, 1, 1, 1], [0, 0, 0, 3])),
                ("scale by step + p0", "2 0 0 1 1 4 1 1 1 1 1", 2,
                 matrix([3, 3, 3, 3], [0, 0, 0, 0])),
                ("translate, then scale", "2 0 0 1 2 2 1 1 0 0 0 1 2 1 1 1 1", 0,
                 matrix([2, 2, 2, 2], [2, 0, 0, 0])),
                ("scale, then translate", "2 0 0 1 2 1 2 1 1 1 1 2 1 1 0 0 0", 0,
                 matrix([2, 2, 2, 2], [1, 0, 0, 0])),
                ("an unknown type is skipped", "2 0 0 1 2 7 2 1 1 2 3 4", 0, move),
            ]
            for name, text, step, want in rows:
                with self.subTest(name):
                    self.assertEqual(collection(text).matrix(step).tolist(),
                                     np.asarray(want, dtype=np.float32).tolist())
            # A quarter turn in the XY plane takes x to y, within float32 rounding.
            turn = collection("2 0 0 1 1 3 90 1 0 0 0 0 0")
            self.assertEqual(turn.entries[0].parameters[0], float(f32(1.5707964)))
            got = turn.map([[1, 0, 0, 0]])[0]
            self.assertTrue(np.allclose(got, [0, 1, 0, 0], atol=1e-7), got)

    def test_a_million_points_in_one_call(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "mixed.txt")
            with open(path, "w") as f:
                f.write(OWN_COLLECTIONS["mixed.txt"])
            collection = hm.read_collection(path)
        rng = np.random.default_rng(1000000)
        points = (rng.standard_normal((1000000, 4)) * 100).astype(np.float32)
        m = collection.matrix(0.6)
        got = collection.map(points, 0.6)
        self.assertEqual(got.shape, (1000000, 4))
        self.assertEqual(got.dtype, np.float32)
        # The same sums formed again, one float32 operation at a time (NumPy rounds every
        # elementwise product and sum and fuses none): 0 + m_i1 x + m_i2 y + m_i3 z + m_i4 q
        # + m_i5.
        want = np.empty_like(points)
        for row in range(4):
            s = np.zeros(len(points), dtype=np.float32)
            for column in range(4):
                s = s + m[row, column] * points[:, column]
            want[:, row] = s + m[row, 4]
        self.assertTrue(np.array_equal(bits(got), bits(want)),
                        "%d values differ" % np.count_nonzero(bits(got) != bits(want)))
        # Any layout and any real dtype give the same values: a strided view, float64, ints.
        wide = np.zeros((1000000, 8), dtype=np.float32)
        wide[:, ::2] = points
        self.assertTrue(np.array_equal(bits(collection.map(wide[:, ::2], 0.6)), bits(want)))
        self.assertTrue(np.array_equal(bits(collection.map(points.astype(np.float64), 0.6)),
                                       bits(want)))
        ints = np.arange(40).reshape(10, 4)
        self.assertTrue(np.array_equal(bits(collection.map(ints, 0.6)),
                                       bits(collection.map(ints.astype(np.float32), 0.6))))
        self.assertEqual(collection.map(np.zeros((0, 4)), 0.6).shape, (0, 4))


class NetFaces(unittest.TestCase):
    """The faces against the fold tables, worked out by hand."""

    def box(self, quads):
        return (quads.min(axis=(0, 1)).round(12) + 0.0).tolist(), \
            (quads.max(axis=(0, 1)).round(12) + 0.0).tolist()

    def test_shapes(self):
        for figure, count in (("net", 48), ("cube", 6), ("face", 1)):
            for inset in (False, True):
                with self.subTest(figure=figure, inset=inset):
                    faces = hm.net_faces(135, figure, inset)
                    self.assertEqual(faces.shape, (count, 4, 3))
                    self.assertEqual(faces.dtype, np.float64)
        self.assertEqual(hm.net_faces(120, figure="face").tolist(),
                         [[[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]]])
        d, e = float(f32(0.02)), 1 - float(f32(0.02))
        self.assertEqual(hm.net_faces(120, figure="face", inset=True).tolist(),
                         [[[d, 0, d], [e, 0, d], [e, 0, e], [d, 0, e]]])

    def test_cube_faces_in_drawing_order(self):
        rows = [
            (180, [((0, 0, 0), (1, 0, 1)), ((0, 0, -1), (1, 0, 0)), ((0, 0, -2), (1, 0, -1)),
                   ((0, 0, -3), (1, 0, -2)), ((1, 0, -2), (2, 0, -1)), ((-1, 0, -2), (0, 0, -1))]),
            (90, [((0, 0, 0), (1, 0, 1)), ((0, 0, 0), (1, 1, 0)), ((0, 1, 0), (1, 1, 1)),
                  ((0, 0, 1), (1, 1, 1)), ((1, 0, 0), (1, 1, 1)), ((0, 0, 0), (0, 1, 1))]),
            (0, [((0, 0, 0), (1, 0, 1))] * 6),
        ]
        for angle, boxes in rows:
            faces = hm.net_faces(angle, "cube")
            for i, (low, high) in enumerate(boxes):
                with self.subTest(angle=angle, face=i + 1):
                    self.assertEqual(self.box(faces[i:i + 1]), (list(low), list(high)))

    def test_net_at_90_is_the_cross(self):
        cubes = [((0, 0, 0), (1, 1, 1)), ((0, 0, -1), (1, 1, 0)), ((0, 1, 0), (1, 2, 1)),
                 ((0, 0, 1), (1, 1, 2)), ((1, 0, 0), (2, 1, 1)), ((-1, 0, 0), (0, 1, 1)),
                 ((0, -1, 0), (1, 0, 1)), ((0, -2, 0), (1, -1, 1))]
        faces = hm.net_faces(90)
        for i, (low, high) in enumerate(cubes):
            with self.subTest(cube=i + 1):
                self.assertEqual(self.box(faces[6 * i:6 * i + 6]), (list(low), list(high)))

    def test_flat_at_180(self):
        self.assertTrue(np.all(np.abs(hm.net_faces(180)[:, :, 1]) < 1e-12))

    def test_inset_lies_inside_the_outline(self):
        # Each fill corner is the outline's corner moved by 0.02 along both of the face's edges.
        outline = hm.net_faces(33.3)
        fill = hm.net_faces(33.3, inset=True)
        d = float(f32(0.02))
        u = outline[:, 1] - outline[:, 0]
        w = outline[:, 3] - outline[:, 0]
        want = np.stack([outline[:, 0] + d * u + d * w, outline[:, 0] + (1 - d) * u + d * w,
                         outline[:, 0] + (1 - d) * u + (1 - d) * w,
                         outline[:, 0] + d * u + (1 - d) * w], axis=1)
        self.assertTrue(np.allclose(fill, want, rtol=0, atol=1e-12))


class Errors(unittest.TestCase):
    def test_collection_problems_are_the_programs_message(self):
        # What each message must name, worked out from the file by hand: the line and the word
        # of the token that could not be read (none where the file ended).
        rows = [
            ("ends early", "2 0 0 1\n2\n1 1 1",
             ": could not read entry 1 (the file ended); entry 1 began on line 3 (type 1)"),
            ("a letter in the vector", "2 0 x 1\n0\n",
             ":1: could not read the projection vector (not a number): 'x'"),
            ("no count", "2 0 0 1\n", ": could not read the count (the file ended)"),
            ("a typo O for 0", "2 0 0 1\n1\n1 1 2 O 2 2\n",
             ":3: could not read entry 1 (not a number): 'O'"),
            ("nan", "2 0 0 1\n1\n2 1 nan 0 0 0\n", ":3: could not read entry 1 (not a number): 'nan'"),
            ("inf", "inf 0 0 1\n0\n", ":1: could not read the projection vector (not a number): 'inf'"),
            ("beyond float32", "2 0 0 1\n\n1\n2 1 1e39 0 0 0\n",
             ":4: could not read entry 1 (out of range): '1e39'"),
            ("91 entries", "2 0 0 1\n91\n" + "2 1 1 0 0 0\n" * 91,
             ": more entries than a collection holds (91, at most 90)"),
            ("a bad type", "2 0 0 1\n2\n2 1 1 0 0 0\nx 1 1 1 1 1\n",
             ":4: could not read entry 2 (not a number): 'x'"),
        ]
        prefix = "hypermeridian-affine: "
        with tempfile.TemporaryDirectory() as folder:
            for name, text, named in rows:
                path = os.path.join(folder, name.replace(" ", "_") + ".txt")
                with open(path, "w") as f:
                    f.write(text)
                with self.subTest(name):
                    result = run_cli([path, "--points", fixture("points.txt")])
                    self.assertEqual(result.returncode, 1)
                    lines = result.stderr.decode().splitlines()
                    messages = [line[len(prefix):] for line in lines if line.startswith(prefix)]
                    problems = [line for line in lines if line.startswith(PROBLEM)]
                    with self.assertRaises(hm.CollectionError) as caught:
                        hm.read_collection(path)
                    message = str(caught.exception)
                    self.assertEqual(message, path + named)
                    self.assertEqual([message], messages)
                    self.assertEqual(caught.exception.path, path)
                    # The loader's own lines, its problem line among them, as the program wrote.
                    self.assertIn(problems[-1], caught.exception.console.splitlines())
                    self.assertEqual(caught.exception.errno, 0)

    def test_a_file_that_does_not_open_is_an_os_error(self):
        """As open() says it: the OSError subclass of the system's error, its errno and the
        name; the program refuses the same file with the same system message."""
        with tempfile.TemporaryDirectory() as folder:
            plain = os.path.join(folder, "plain.txt")
            with open(plain, "w") as f:
                f.write("2 0 0 1\n0\n")
            rows = [
                ("missing", os.path.join(folder, "missing.txt"), FileNotFoundError, errno.ENOENT),
                ("a folder", folder, IsADirectoryError, errno.EISDIR),
                ("below a plain file", os.path.join(plain, "x.txt"), NotADirectoryError,
                 errno.ENOTDIR),
                ("a name too long", os.path.join(folder, "n" * 300), OSError, errno.ENAMETOOLONG),
            ]
            for name, path, kind, number in rows:
                with self.subTest(name):
                    with self.assertRaises(kind) as caught:
                        hm.read_collection(path)
                    self.assertEqual(caught.exception.errno, number)
                    self.assertEqual(caught.exception.filename, path)
                    self.assertEqual(caught.exception.strerror, os.strerror(number))
                    result = run_cli([path, "--points", fixture("points.txt")])
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(os.strerror(number), result.stderr.decode())

    def test_accepted_where_the_program_accepts(self):
        # A type the loader does not know is read as the viewer reads it; the program exits 0.
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "seven.txt")
            with open(path, "w") as f:
                f.write("2 0 0 1\n3\n2 1 1 0 0 0\n\n7\n2 1 0 1 0 0\n")
            result = run_cli([path, "--points", fixture("points.txt")])
            self.assertEqual(result.returncode, 0)
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                c = hm.read_collection(path)
            self.assertEqual([e.type for e in c.entries], [2, 0, 2])
            self.assertEqual(c.vector.tolist(), [2, 0, 0, 1])
            self.assertEqual([w.category for w in caught], [hm.CollectionWarning])
            message = str(caught[0].message)
            self.assertEqual(message, path + ":5: entry 2 has type 7, which is none of 1 to 6: "
                             "the entry is left empty and takes no numbers of its own")
            # The program's own warning, once it writes one, is the same line.
            said = [line for line in result.stderr.decode().splitlines() if "has type 7" in line]
            for line in said:
                self.assertTrue(line.endswith(message), line)
            # Warnings made errors by the caller stop the read with that error.
            with warnings.catch_warnings():
                warnings.simplefilter("error")
                with self.assertRaises(hm.CollectionWarning):
                    hm.read_collection(path)

    def test_console_lines_only_when_asked(self):
        code = ("import sys; sys.path.insert(0, %r); import hypermeridian as hm; "
                "c = hm.read_collection(%r, echo=%s); sys.stdout.write('|' + c.console)")
        for echo in (False, True):
            with self.subTest(echo=echo):
                result = subprocess.run([sys.executable, "-c", code % (MODULE_DIR,
                                                                       fixture("grow.txt"), echo)],
                                        capture_output=True, timeout=60, check=True)
                printed, console = result.stdout.decode().split("|")
                self.assertEqual(console.splitlines()[0], "Start Read Special Files ")
                self.assertEqual(console.splitlines()[-1], "=" * 27)
                self.assertEqual(printed, console if echo else "")
                self.assertEqual(result.stderr, b"")

    def test_bad_arrays(self):
        c = hm.read_collection(fixture("translate.txt"))
        rows = [
            ("three columns", np.zeros((5, 3)), "(5, 3)"),
            ("one dimension of three", np.zeros(3), "(3,)"),
            ("a last axis of three", np.zeros((2, 4, 3)), "(2, 4, 3)"),
            ("a scalar", 1.5, "()"),
            ("empty list", [], "(0,)"),
            ("strings", [["1", "2", "3", "4"]], "(1, 4)"),
            ("complex", np.zeros((2, 4), dtype=complex), "(2, 4)"),
            ("booleans", np.zeros((2, 4), dtype=bool), "(2, 4)"),
            ("objects", [[None, 1, 2, 3]], "(1, 4)"),
            ("ragged", [[1, 2, 3, 4], [1, 2]], "points"),
            ("nan", [[0, 0, 0, 0], [1, 2, np.nan, 4]], "points[1, 2]"),
            ("inf in float32", np.array([[np.inf, 0, 0, 0]], dtype=np.float32), "points[0, 0]"),
            ("-inf in float64", [[0, 0, 0, -np.inf]], "points[0, 3]"),
            ("beyond float32", [[0, 3.5e38, 0, 0]], "points[0, 1]"),
            ("nan in three dimensions", np.array([[[0, 0, 0, 0]], [[0, 1, np.nan, 0]]]),
             "points[1, 0, 2]"),
            ("nan in one point", np.array([0, np.nan, 0, 0], dtype=np.float32), "points[1]"),
        ]
        for name, points, named in rows:
            for call in ("map", "project"):
                with self.subTest(name, call=call):
                    with self.assertRaises(ValueError) as caught:
                        if call == "map":
                            c.map(points)
                        else:
                            hm.project(points, (2, 0, 0, 1))
                    self.assertIn(named, str(caught.exception))

    def test_bad_vectors_steps_and_angles(self):
        c = hm.read_collection(fixture("translate.txt"))
        rows = [
            ("a vector of three", lambda: hm.project([[0, 0, 0, 1]], (1, 2, 3)), "(3,)"),
            ("a vector with q = 0", lambda: hm.project([[0, 0, 0, 1]], (1, 2, 3, 0)), "q = 0"),
            ("a vector with nan", lambda: hm.project([[0, 0, 0, 1]], (1, np.nan, 3, 1)),
             "vector[1]"),
            ("a nan step", lambda: c.map([[0, 0, 0, 1]], math.nan), "step"),
            ("an infinite step", lambda: c.matrix(math.inf), "step"),
            ("a point mapped beyond float32",
             lambda: hm.read_collection(fixture("grow.txt")).map([[0, 0, 0, 0], [3e38, 0, 0, 0]], 2),
             "points[1] (3e+38, 0, 0, 0) is mapped beyond"),
            ("an unknown figure", lambda: hm.net_faces(90, "tesseract"), "tesseract"),
            ("an infinite angle", lambda: hm.net_faces(math.inf), "angle"),
        ]
        for name, call, named in rows:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertIn(named, str(caught.exception))


class Shapes(Fixtures):
    """Any (..., 4) array and a single (4,) point, the leading shape kept; the values those of
    the same points passed as rows, bit for bit."""

    def test_leading_shapes_kept(self):
        collection = hm.read_collection(os.path.join(self.folder.name, "mixed.txt"))
        grid = hm.hypermeridian_points()
        calls = [("map", lambda p: collection.map(p, 0.5), 4),
                 ("project", lambda p: hm.project(p, (0.3, -1.7, 2.5, 0.9)), 3),
                 ("perspective", lambda p: hm.perspective(p, 2.5), 3),
                 ("stereographic", hm.stereographic, 3)]
        shapes = [("the hypermeridian (41, 21, 4)", grid),
                  ("a single point (4,)", grid[3, 5]),
                  ("(2, 3, 5, 4)", self.many[:30].reshape(2, 3, 5, 4)),
                  ("no points (0, 4)", np.zeros((0, 4), dtype=np.float32)),
                  ("no points (3, 0, 4)", np.zeros((3, 0, 4), dtype=np.float32))]
        for call, function, columns in calls:
            for name, points in shapes:
                with self.subTest(call=call, points=name):
                    got = function(points)
                    self.assertEqual(got.shape, points.shape[:-1] + (columns,))
                    self.assertEqual(got.dtype, np.float32)
                    rows = function(points.reshape(-1, 4))
                    self.assertTrue(np.array_equal(bits(got.reshape(-1, columns)), bits(rows)))

    def test_the_hypermeridian_equals_its_rows_mapped(self):
        collection = hm.read_collection(os.path.join(self.folder.name, "grow_turn.txt"))
        grid = hm.hypermeridian_points()
        got = collection.map(grid, 1.25)
        self.assertEqual(got.shape, (41, 21, 4))
        for i in range(41):
            with self.subTest(strip=i):
                self.assertTrue(np.array_equal(bits(got[i]), bits(collection.map(grid[i], 1.25))))

    def test_layouts_and_a_value_found_late(self):
        """A float32 array is checked a piece at a time as it is mapped: a bad value far into it
        is still named before a point mapped beyond float32 earlier on, as a whole check first
        would have named it; other layouts of the same floats give the same bits."""
        collection = hm.read_collection(fixture("grow.txt"))
        points = (np.random.default_rng(7).standard_normal((100000, 4))).astype(np.float32)
        points[10] = [3e38, 0, 0, 0]  # mapped beyond float32 at step 2
        late = points.copy()
        late[90000, 1] = np.nan
        rows = [("a value found late", late, "points[90000, 1] is nan"),
                ("an overflow", points, "points[10] (3e+38, 0, 0, 0) is mapped beyond")]
        for name, array, named in rows:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    collection.map(array, 2)
                self.assertIn(named, str(caught.exception))
        points[10] = 0
        want = collection.map(points, 2)
        wide = np.zeros((100000, 8), dtype=np.float32)
        wide[:, 1::2] = points
        for name, array in (("strided", wide[:, 1::2]), ("big-endian", points.astype(">f4")),
                            ("Fortran order", np.asfortranarray(points))):
            with self.subTest(name):
                self.assertTrue(np.array_equal(bits(collection.map(array, 2)), bits(want)))


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


class BuiltInCode(Fixtures):
    """Collections and entries built in code, written back as files, compared and pickled."""

    def test_entries_as_the_loader_stores_them(self):
        # Each row: the entry built in code and the file line the loader stores the same from.
        rows = [
            ("scale, five numbers", hm.Entry(1, (1, 2, 2, 2, 2)), "1 1 2 2 2 2"),
            ("translate, seven ending in 1, 1", hm.Entry(2, (1, 0.5, 0, 0, 1, 1, 1)),
             "2 1 0.5 0 0 1"),
            ("scale by step", hm.Entry(4, [0.25, 1, 2, 3, 4]), "4 0.25 1 2 3 4"),
            ("translate by step", hm.Entry(5, np.array([0.3, 1, 1, 1, 1])), "5 0.3 1 1 1 1"),
            ("rotate, degrees", hm.Entry(3, (33.3, 1, 0.5, 0, 0.25, 0, 1), degrees=True),
             "3 33.3 1 0.5 0 0.25 0 1"),
            ("rotate by step, degrees", hm.Entry(6, (-47.5, 0, 0, 0, 1, 1, 1), degrees=True),
             "6 -47.5 0 0 0 1 1 1"),
            # float32(pi / 2) in double is what the loader stores for 90 degrees.
            ("rotate, radians as stored", hm.Entry(3, (1.5707963705062866, 0, 0, 1, 0, 0, 0)),
             "3 90 0 0 1 0 0 0"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for name, entry, line in rows:
                with self.subTest(name):
                    loaded = hm.read_collection(write(folder, "e.txt", "2 0 0 1\n1\n%s\n" % line))
                    self.assertEqual(loaded.entries, [entry])
                    self.assertEqual(hm.Entry(entry.type, entry.parameters), entry)
                    self.assertEqual(eval(repr(entry), {"Entry": hm.Entry}), entry)
        self.assertEqual(hm.Entry(0).parameters, (0.0,) * 7)

    def test_refused_as_the_loader_would_not_store_it(self):
        # Around 0.9 radians consecutive float32 degrees (about 51.5) step by 6.7e-8 radians, more
        # than a float32's 6e-8 there: 0.8988449573516846 is stored from no degrees (found by
        # converting every float32 from 51.5 upwards in NumPy).
        rows = [
            ("type 7", lambda: hm.Entry(7, (1, 2, 3, 4, 5)), "type must be 1 to 6"),
            ("a negative type", lambda: hm.Entry(-1, ()), "type must be 1 to 6"),
            ("four numbers for a scale", lambda: hm.Entry(1, (1, 2, 3, 4)), "not 4"),
            ("seven numbers not ending in 1, 1", lambda: hm.Entry(2, (1, 0, 0, 0, 1, 2, 1)),
             "p5 = p6 = 1"),
            ("five numbers for a rotation", lambda: hm.Entry(3, (90, 1, 0, 0, 0)), "not 5"),
            ("a radian no degrees reach",
             lambda: hm.Entry(3, (0.8988449573516846, 1, 0, 0, 0, 0, 1)),
             "no angle in degrees"),
            ("nan", lambda: hm.Entry(2, (1, math.nan, 0, 0, 0)), "parameter 1"),
            ("beyond float32", lambda: hm.Entry(1, (1e39, 1, 1, 1, 1)), "parameter 0"),
            ("not a number", lambda: hm.Entry(1, (1, "x", 1, 1, 1)), "parameter 1"),
            ("parameters for an empty slot", lambda: hm.Entry(0, (1,)), "empty slot"),
            ("a vector of three", lambda: hm.Collection((1, 2, 3), []), "(3,)"),
            ("an infinite vector", lambda: hm.Collection((1, 2, math.inf, 1), []), "vector[2]"),
            ("91 entries", lambda: hm.Collection((2, 0, 0, 1), [hm.Entry(1, (1,) * 5)] * 91),
             "at most 90"),
            ("not an Entry", lambda: hm.Collection((2, 0, 0, 1), [(1, (1,) * 5)]), "not an Entry"),
        ]
        for name, call, named in rows:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertIn(named, str(caught.exception))

    def random_collections(self):
        """Collections of every entry type, numbers over many magnitudes and signs (zeros of
        both signs among them), angles from a file's degrees."""
        rng = np.random.default_rng(30)
        made = []
        for size in (0, 1, 5, 90):
            entries = []
            for _ in range(size):
                kind = int(rng.integers(0, 7))
                numbers = (rng.standard_normal(7) * 10.0 ** rng.integers(-30, 30, 7))
                numbers[rng.random(7) < 0.1] = -0.0
                numbers = numbers.astype(np.float32).tolist()
                if kind == 0:
                    entries.append(hm.Entry(0))
                elif kind in (3, 6):
                    numbers[0] = float(f32(rng.uniform(-720, 720)))
                    entries.append(hm.Entry(kind, numbers, degrees=True))
                else:
                    entries.append(hm.Entry(kind, numbers[:5]))
            vector = (rng.standard_normal(4) * 10.0 ** rng.integers(-5, 5, 4)).astype(np.float32)
            made.append(("%d random entries" % size, hm.Collection(vector, entries)))
        return made

    def test_to_text_reads_back_the_same(self):
        collections = [(os.path.basename(p), hm.read_collection(p)) for p in self.collections]
        collections += self.random_collections()
        with tempfile.TemporaryDirectory() as folder:
            for name, collection in collections:
                with self.subTest(name):
                    path = write(folder, "back.txt", collection.to_text())
                    with warnings.catch_warnings():
                        warnings.simplefilter("ignore", hm.CollectionWarning)  # empty slots
                        back = hm.read_collection(path)
                    self.assertEqual(back, collection)
                    self.assertEqual(bits(back.vector).tolist(), bits(collection.vector).tolist())
                    self.assertEqual([bits(e.parameters).tolist() for e in back.entries],
                                     [bits(e.parameters).tolist() for e in collection.entries])
        # The program reads the written file as the loader does: its mapping is the module's.
        _, collection = self.random_collections()[2]
        with tempfile.TemporaryDirectory() as folder:
            path = write(folder, "written.txt", collection.to_text())
            _, want = cli_rows([path, "--points", fixture("points.txt"), "--step", "0.5"], 4)
            got = collection.map(read_points(fixture("points.txt")), 0.5)
            self.assertTrue(np.array_equal(bits(got), bits(want)))

    def test_compared_hashed_and_pickled(self):
        move = hm.read_collection(fixture("translate.txt"))
        built = hm.Collection(move.vector, move.entries)
        self.assertEqual(built, move)
        self.assertEqual(hash(built), hash(move))
        self.assertIsNone(built.path)
        self.assertEqual(built.console, "")
        back = pickle.loads(pickle.dumps(move))
        self.assertEqual(back, move)
        self.assertEqual((back.path, back.console), (move.path, move.console))
        self.assertEqual(pickle.loads(pickle.dumps(move.entries)), move.entries)
        for state, problem in (((9, (0,) * 7), "type is 9"),
                               (((1, 2), 1, 2), "holds (type, parameters)"),
                               ((2 ** 70, ()), "type is 1180591620717411303424")):
            with self.subTest("a pickled Entry of " + problem):
                entry = hm.Entry.__new__(hm.Entry)
                with self.assertRaisesRegex(ValueError, re.escape(problem)):
                    entry.__setstate__(state)
        rows = [("another vector", hm.Collection((2, 0, 0, 2), move.entries)),
                ("-0 for 0", hm.Collection((2, -0.0, 0, 1), move.entries)),
                ("one entry fewer", hm.Collection(move.vector, move.entries[:-1]))]
        for name, other in rows:
            with self.subTest(name):
                self.assertNotEqual(other, move)
        self.assertNotEqual(move, "not a collection")


# An Entry, a Collection and a Section pickled and read back on the protocol the argument
# names, in a child: a protocol that aborts the interpreter fails its own row only.
PICKLED = textwrap.dedent("""\
    import pickle, sys
    sys.path.insert(0, sys.argv[1])
    import numpy as np
    import hypermeridian as hm
    protocol, fixture = int(sys.argv[2]), sys.argv[3]
    move = hm.read_collection(fixture)
    turn = hm.Entry(6, (90, 0, 0, 1, 0, 0, 0), degrees=True)
    cube = hm.polytope("tesseract")
    cut = hm.slice(cube.vertices, cube.faces, (1, 2, 3, 4), 0.5)
    for thing in (move, turn, cut):
        back = pickle.loads(pickle.dumps(thing, protocol))
        if isinstance(thing, hm.Section):
            same = (back.vertices.dtype == np.float32 and back.edges.dtype == np.int64
                    and np.array_equal(back.vertices, thing.vertices)
                    and np.array_equal(back.edges, thing.edges) and back.convex == thing.convex
                    and [f.tolist() for f in back.faces] == [f.tolist() for f in thing.faces])
        else:
            same = back == thing and type(back) is type(thing)
        print(type(thing).__name__, same)
    """)

# A FIFO fed by a Python thread of the reading interpreter, while a 10 ms ticker thread counts:
# the read must let both run. Run in a child, so that a read that holds the GIL fails the test
# by its time limit instead of hanging it.
FIFO_FEEDER = textwrap.dedent("""\
    import os, sys, tempfile, threading, time
    sys.path.insert(0, sys.argv[1])
    import hypermeridian as hm
    folder = tempfile.mkdtemp()
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    # Opened for reading and writing, which does not wait: the FIFO has a writer from now on,
    # so the read below waits for the data instead of finding an empty FIFO.
    writer = os.open(fifo, os.O_RDWR)
    text = "2 0 0 1\\n3\\n1 1 2 2 2 2\\n2 1 0.5 0 0 1\\n6 90 0 0 1 0 0 0\\n"
    ticks = []
    def feed():
        for i in range(0, len(text), 4):
            os.write(writer, text[i:i + 4].encode())
            time.sleep(0.01)
        os.close(writer)
    def tick():
        while feeder.is_alive():
            ticks.append(time.monotonic())
            time.sleep(0.01)
    feeder = threading.Thread(target=feed)
    ticker = threading.Thread(target=tick)
    start = time.monotonic()
    feeder.start()
    ticker.start()
    c = hm.read_collection(fifo)
    feeder.join(2)
    print(feeder.is_alive(), round(time.monotonic() - start, 3), len(ticks))
    print(c.to_text(), end="")
    """)

BLOCKED_READ = textwrap.dedent("""\
    import os, sys, tempfile
    sys.path.insert(0, sys.argv[1])
    import hypermeridian as hm
    fifo = os.path.join(tempfile.mkdtemp(), "fifo")
    os.mkfifo(fifo)
    writer = os.open(fifo, os.O_RDWR)  # a writer that never writes: the read waits
    print("reading", flush=True)
    try:
        hm.read_collection(fifo)
    except KeyboardInterrupt:
        print("KeyboardInterrupt", flush=True)
    else:
        print("the read returned")
    """)


# Long calls cut short by SIGINT. Reading many faces' numbers (here for arcs with n = 1), which
# holds the GIL, is cut short by the parent's SIGINT a third of the way in; the child says how
# long the whole call took, and when the second began and raised (time.monotonic, one clock for
# both processes).
FACES_CALL = textwrap.dedent("""\
    import sys, time
    sys.path.insert(0, sys.argv[1])
    import numpy as np
    import hypermeridian as hm
    p = hm.polytope("tesseract")
    v = hm.unit_sphere(p.vertices)
    faces = np.zeros((2_000_000, 3), np.int64) + [0, 1, 3]  # each number read in turn
    call = lambda: hm.arcs(v, faces, 1)
    started = time.monotonic()
    call()
    print("whole", time.monotonic() - started, flush=True)
    print("calling", flush=True)
    try:
        call()
    except KeyboardInterrupt:
        print("interrupted", time.monotonic(), flush=True)
    else:
        print("returned", time.monotonic(), flush=True)
    """)

# map() and arcs() let go of the GIL for their kernels, and are quicker than a parent's timing
# can hit once their memory is warm: a thread of the child sends SIGINT once the call has begun,
# which, with no switching between threads but where the GIL is let go, is when the call lets go
# of it for its first piece. The KeyboardInterrupt must come within a few pieces of it, not once
# the whole call is done.
KERNEL_CALL = textwrap.dedent("""\
    import os, signal, sys, threading, time
    sys.path.insert(0, sys.argv[1])
    import numpy as np
    import hypermeridian as hm
    if sys.argv[2] == "map":
        c = hm.Collection((0, 0, 0, 1), [hm.Entry(1, (2, 2, 2, 2, 2))])
        x = np.random.default_rng(1).random((20_000_000, 4), np.float32)
        call = lambda: c.map(x)  # 1,221 pieces of 16,384 points, looked at every 64
    else:
        p = hm.polytope("x64o x64o")
        v = hm.unit_sphere(p.vertices)
        call = lambda: hm.arcs(v, p.faces, 3000)  # 24 runs of 349 arcs of 3,001 points
    call()
    started = time.monotonic()
    call()
    whole = time.monotonic() - started
    sent, calling = [], []
    def send():
        while not calling:
            time.sleep(0.0001)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)
    sender = threading.Thread(target=send)
    sys.setswitchinterval(1000)
    sender.start()
    try:
        calling.append(True)
        call()
    except KeyboardInterrupt:
        print(whole, time.monotonic() - sent[0], flush=True)
    else:
        print(whole, "returned", flush=True)
    """)


class CtrlC(unittest.TestCase):
    def test_reading_faces_stops_within_a_tenth_of_a_second(self):
        child = subprocess.Popen([sys.executable, "-c", FACES_CALL, MODULE_DIR],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 stdin=subprocess.DEVNULL)
        with child:
            whole = float(child.stdout.readline().split()[1])
            self.assertEqual(child.stdout.readline(), "calling\n")
            self.assertGreater(whole, 0.25, "too short a call to cut short")
            time.sleep(whole / 3)
            sent = time.monotonic()
            child.send_signal(signal.SIGINT)
            out, err = child.communicate(timeout=60)
        self.assertEqual(child.returncode, 0, err)
        word, at = out.split()
        self.assertEqual(word, "interrupted")
        self.assertLess(float(at) - sent, 0.1, "raised %.3f s after Ctrl-C (the whole call "
                        "takes %.2f s)" % (float(at) - sent, whole))

    def test_kernels_stop_within_a_few_pieces(self):
        for which in ("map", "arcs"):
            with self.subTest(which):
                result = subprocess.run([sys.executable, "-c", KERNEL_CALL, MODULE_DIR, which],
                                        capture_output=True, text=True, timeout=120,
                                        stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 0, result.stderr)
                whole, after = result.stdout.split()
                self.assertNotEqual(after, "returned")
                self.assertLess(float(after), max(float(whole) / 5, 0.005),
                                "raised %s s after Ctrl-C, in a call of %s s" % (after, whole))
                self.assertLess(float(after), 0.1)


class Pickling(unittest.TestCase):
    def test_every_protocol(self):
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            with self.subTest(protocol=protocol):
                result = subprocess.run([sys.executable, "-c", PICKLED, MODULE_DIR,
                                         str(protocol), fixture("translate.txt")],
                                        capture_output=True, text=True, timeout=60,
                                        stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.split(),
                                 ["Collection", "True", "Entry", "True", "Section", "True"])

    def test_a_section_s_state_is_checked(self):
        v = np.zeros((3, 3), np.float32)
        e = np.array([[0, 1], [1, 2]], np.int64)
        rows = [("not four parts", (v, e, []), "(vertices, edges, faces, convex)"),
                ("float64 vertices", (v.astype(np.float64), e, [], True), "float32 vertices"),
                ("vertices of 4", (np.zeros((3, 4), np.float32), e, [], True), "float32 vertices"),
                ("an edge past the vertices", (v, e + 1, [], True), "edges between its vertices"),
                ("a face past the vertices", (v, e, [np.array([0, 1, 3])], True),
                 "faces of int64 numbers of its vertices"),
                ("a face of floats", (v, e, [np.array([0.0, 1.0, 2.0])], True),
                 "faces of int64 numbers"),
                ("convex not a bool", (v, e, [], 1), "(vertices, edges, faces, convex)")]
        for name, state, problem in rows:
            with self.subTest(name):
                section = hm.Section.__new__(hm.Section)
                with self.assertRaisesRegex(ValueError, re.escape(problem)):
                    section.__setstate__(state)


# A FIFO whose writer opens it only after the read has begun, as a shell's `cmd > fifo &`
# starts it: the read waits for it, as the program does.
LATE_WRITER = textwrap.dedent("""\
    import os, sys, tempfile, threading, time
    sys.path.insert(0, sys.argv[1])
    import hypermeridian as hm
    folder = tempfile.mkdtemp()
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    def write_late():
        time.sleep(0.3)
        with open(fifo, "w") as f:
            f.write("2 0 0 1\\n1\\n2 1 0.5 0 0 1\\n")
    threading.Thread(target=write_late).start()
    print(hm.read_collection(fifo).to_text(), end="")
    """)

# A thread that reads a collection of its own and then feeds the FIFO the main thread reads:
# neither waits on the other's read (each read's console capture is its own).
FEEDER_READS_FIRST = textwrap.dedent("""\
    import os, sys, tempfile, threading
    sys.path.insert(0, sys.argv[1])
    import hypermeridian as hm
    folder = tempfile.mkdtemp()
    fifo, other = os.path.join(folder, "fifo"), os.path.join(folder, "other.txt")
    os.mkfifo(fifo)
    with open(other, "w") as f:
        f.write("2 0 0 1\\n0\\n")
    seen = []
    def feed():
        seen.append(hm.read_collection(other).console.splitlines()[1])
        with open(fifo, "w") as f:
            f.write("2 0 0 1\\n1\\n1 1 2 2 2 2\\n")
    feeder = threading.Thread(target=feed)
    feeder.start()
    c = hm.read_collection(fifo)
    feeder.join()
    print(seen[0] == "File Affine Collection %s read successfull!" % other)
    print(c.to_text(), end="")
    """)

# A FIFO with no writer at all: Ctrl-C while the read waits for one raises KeyboardInterrupt.
NO_WRITER = textwrap.dedent("""\
    import os, sys, tempfile
    sys.path.insert(0, sys.argv[1])
    import hypermeridian as hm
    fifo = os.path.join(tempfile.mkdtemp(), "fifo")
    os.mkfifo(fifo)
    print("reading", flush=True)
    try:
        getattr(hm, sys.argv[2])(fifo)
    except KeyboardInterrupt:
        print("KeyboardInterrupt", flush=True)
    else:
        print("the read returned")
    """)


class Threads(unittest.TestCase):
    def test_a_fifo_s_late_writer_is_waited_for(self):
        result = subprocess.run([sys.executable, "-c", LATE_WRITER, MODULE_DIR],
                                capture_output=True, text=True, timeout=30,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "2 0 0 1\n1\n2 1 0.5 0 0 1\n")
        # As the program reads it.
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "fifo")
            os.mkfifo(fifo)
            child = subprocess.Popen([PROGRAM, fifo, "--points", fixture("points.txt"),
                                      "--quiet"], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
            time.sleep(0.3)
            with open(fifo, "w") as f:
                f.write("2 0 0 1\n1\n2 1 0.5 0 0 1\n")
            _, err = child.communicate(timeout=30)
            self.assertEqual(child.returncode, 0, err)

    def test_a_feeder_that_reads_another_file_first(self):
        result = subprocess.run([sys.executable, "-c", FEEDER_READS_FIRST, MODULE_DIR],
                                capture_output=True, text=True, timeout=30,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "True\n2 0 0 1\n1\n1 1 2 2 2 2\n")

    def interrupt_once_reading(self, *argv):
        """Runs a child script that says "reading" and then waits for what never comes, sends it
        Ctrl-C half a second into the wait, and sees that it raised KeyboardInterrupt."""
        child = subprocess.Popen([sys.executable, "-c", *argv], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, stdin=subprocess.DEVNULL)
        try:
            self.assertEqual(child.stdout.readline(), "reading\n")
            time.sleep(0.5)
            child.send_signal(signal.SIGINT)
            out, err = child.communicate(timeout=10)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
        self.assertEqual(child.returncode, 0, err)
        self.assertEqual(out, "KeyboardInterrupt\n")

    def test_ctrl_c_while_waiting_for_a_writer(self):
        for function in ("read_collection", "read_off"):
            with self.subTest(function):
                self.interrupt_once_reading(NO_WRITER, MODULE_DIR, function)

    def test_a_thread_feeds_a_fifo_that_is_read(self):
        result = subprocess.run([sys.executable, "-c", FIFO_FEEDER, MODULE_DIR],
                                capture_output=True, text=True, timeout=30,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        first, *text = result.stdout.splitlines()
        alive, seconds, ticks = first.split()
        self.assertEqual(alive, "False")  # the feeding thread finished
        self.assertLess(float(seconds), 2)
        # The feed takes 14 pieces 10 ms apart: a ticker that ran all along ticked about as often.
        self.assertGreater(int(ticks), 5)
        self.assertEqual(text, ["2 0 0 1", "3", "1 1 2 2 2 2", "2 1 0.5 0 0 1", "6 90 0 0 1 0 0 0"])

    def test_ctrl_c_during_a_blocked_read(self):
        self.interrupt_once_reading(BLOCKED_READ, MODULE_DIR)

    def test_reads_in_many_threads_keep_their_own_console(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = [write(folder, "c%d.txt" % i, "2 0 0 1\n1\n2 1 %d 0 0 0\n" % i)
                     for i in range(8)]
            problems = []

            def read(path, i):
                for _ in range(200):
                    c = hm.read_collection(path)
                    lines = c.console.splitlines()
                    if (c.entries[0].parameters[1] != i or lines[0] != "Start Read Special Files "
                            or lines[1] != "File Affine Collection %s read successfull!" % path
                            or lines.count("Start Read Special Files ") != 1):
                        problems.append((path, lines))

            threads = [threading.Thread(target=read, args=(p, i)) for i, p in enumerate(paths)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(30)
            self.assertEqual(problems, [])


class Documentation(unittest.TestCase):
    def test_every_name_has_a_docstring_and_a_hint(self):
        with open(os.path.join(MODULE_DIR, "hypermeridian", "__init__.pyi")) as f:
            stub = f.read()
        ast.parse(stub)  # the stub is Python a type checker can read
        names = [n for n in dir(hm) if not n.startswith("_")]
        self.assertTrue({"read_collection", "Collection", "CollectionError", "CollectionWarning",
                         "Entry",
                         "hypermeridian_points", "project", "perspective", "stereographic",
                         "net_faces"} <= set(names))
        for name in names:
            with self.subTest(name):
                self.assertTrue((getattr(hm, name).__doc__ or "").strip())
                self.assertRegex(stub, r"(def|class) %s\b" % name)
        for name in ("matrix", "map", "vector", "entries", "console", "path", "to_text"):
            with self.subTest("Collection." + name):
                self.assertTrue((getattr(hm.Collection, name).__doc__ or "").strip())
                self.assertRegex(stub, r"def %s\b" % name)
        text = io.StringIO()
        sys.stdout, saved = text, sys.stdout
        try:
            help(hm)
        finally:
            sys.stdout = saved
        self.assertIn("read_collection(path, echo=False)", text.getvalue())

    def test_the_manual_session(self):
        """The Python page's session, run by doctest from the top folder as it is shown."""
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        with open(os.path.join(root, "docs", "python.md")) as f:
            page = f.read()
        section = page[page.index("## Using it"):]
        section = section.split("\n## ", 1)[0]
        blocks = re.findall(r"```text\n(>>> .*?)```", section, re.S)
        self.assertEqual(len(blocks), 1)
        parser = doctest.DocTestParser()
        test = parser.get_doctest(blocks[0], {}, "docs/python.md", "docs/python.md", 0)
        runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
        out = io.StringIO()
        saved = os.getcwd()
        os.chdir(root)
        try:
            runner.run(test, out=out.write)
        finally:
            os.chdir(saved)
        self.assertGreater(runner.tries, 5)
        self.assertEqual(runner.failures, 0, out.getvalue())


if __name__ == "__main__":
    short_names.main()
