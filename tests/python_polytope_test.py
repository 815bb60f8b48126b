#!/usr/bin/python3
"""The Python module's polytope functions (slice, unit_sphere, arcs, export): the tesseract's
sections worked out by hand, and every value bit for bit the one hypermeridian-affine writes for
the same polytope (Debian geomview's 4-D OFF files) under --slice, --unit-sphere and --arcs, and
every STL and GLB file byte for byte its --format stl and glb (which affine_cli_solid.py reads
with admesh, the glTF validator and Blender).

Usage: python_polytope_test.py MODULE_DIR PROGRAM"""

import errno
import itertools
import math
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

MODULE_DIR, PROGRAM = sys.argv[1:3]
sys.path.insert(0, MODULE_DIR)
import hypermeridian as hm  # noqa: E402
import short_names  # noqa: E402

GEOM = "/usr/share/geomview/geom/spherical"


def bits(array):
    return np.ascontiguousarray(array, dtype=np.float32).view(np.uint32)


def geomview_off(name):
    """The vertices and faces of a geomview 4OFF file, by a reader of the test's own (it holds no
    comments; each face's colour follows its vertices)."""
    with open(os.path.join(GEOM, name)) as f:
        lines = [line.split() for line in f if line.strip()]
    assert lines[0] == ["4OFF"]
    v, f = int(lines[1][0]), int(lines[1][1])
    vertices = np.array([[float(w) for w in line[:4]] for line in lines[2:2 + v]], np.float32)
    faces = [[int(w) for w in line[1:1 + int(line[0])]] for line in lines[2 + v:2 + v + f]]
    return vertices, faces


def tesseract():
    """[-1, 1]^4: vertex v has coordinate i at +1 where bit i is set; its 24 squares."""
    vertices = np.array([[1 if v >> i & 1 else -1 for i in range(4)] for v in range(16)],
                        np.float32)
    faces = []
    for i, j in itertools.combinations(range(4), 2):
        for fixed in range(16):
            if fixed & (1 << i | 1 << j):
                continue
            faces.append([fixed, fixed | 1 << i, fixed | 1 << i | 1 << j, fixed | 1 << j])
    return vertices, faces


def run_cli(args, folder, text=True):
    with open(os.path.join(folder, "identity.txt"), "w") as f:
        f.write("2 0 0 1\n0\n")
    result = subprocess.run([PROGRAM, "identity.txt", "--quiet"] + args, cwd=folder,
                            capture_output=True, text=text, timeout=60)
    if result.returncode != 0:
        raise AssertionError(result.stderr)
    return result.stdout


def off_of(text):
    words = text.split()
    v, f = int(words[1]), int(words[2])
    vertices = np.array(words[4:4 + 3 * v], np.float32).reshape(v, 3)
    faces, at = [], 4 + 3 * v
    for _ in range(f):
        n = int(words[at])
        faces.append([int(w) for w in words[at + 1:at + 1 + n]])
        at += 1 + n
    return vertices, faces, int(words[3])


class Sections(unittest.TestCase):

    def test_tesseract_by_hand(self):
        vertices, faces = tesseract()
        cube = sorted(itertools.product((-1.0, 1.0), repeat=3))
        cases = [
            ("q0_cube", (0, 0, 0, 1), 0, cube, 12, [4] * 6),
            ("q1_facet_cube", (0, 0, 0, 1), 1, cube, 12, [4] * 6),
            ("sum0_octahedron", (1, 1, 1, 1), 0, None, 12, [3] * 8),
            ("q2_empty", (0, 0, 0, 1), 2, [], 0, []),
        ]
        for name, normal, offset, expected, edges, sizes in cases:
            with self.subTest(name):
                s = hm.slice(vertices, faces, normal, offset)
                self.assertTrue(s.convex)
                self.assertEqual(s.vertices.dtype, np.float32)
                self.assertEqual(s.vertices.shape, (len(expected) if expected is not None
                                                    else 6, 3))
                self.assertEqual(s.edges.shape, (edges, 2))
                self.assertEqual(sorted(len(f) for f in s.faces), sizes)
                if expected is None:
                    # Each vertex 2 from the origin, each edge the diagonal of a square.
                    np.testing.assert_allclose(np.linalg.norm(s.vertices, axis=1), 2, rtol=1e-6)
                    lengths = np.linalg.norm(s.vertices[s.edges[:, 0]] - s.vertices[s.edges[:, 1]],
                                             axis=1)
                    np.testing.assert_allclose(lengths, 2 * math.sqrt(2), rtol=1e-6)
                else:
                    self.assertEqual(sorted(map(tuple, s.vertices.tolist())), expected)

    def test_bit_for_bit_the_programs(self):
        cases = [("tesseract_q0", "hypercube.off", (0, 0, 0, 1), 0),
                 ("tesseract_sum0", "hypercube.off", (1, 1, 1, 1), 0),
                 ("tesseract_q1", "hypercube.off", (0, 0, 0, 1), 1),
                 ("cell24_tilted", "octaplex.off", (0.3, -1, 0.2, 2), 0.7),
                 ("cell120", "dodecaplex.off", (1, 2, 3, 4), 1.5)]
        with tempfile.TemporaryDirectory() as folder:
            for name, file, normal, offset in cases:
                with self.subTest(name):
                    vertices, faces = geomview_off(file)
                    s = hm.slice(vertices, faces, normal, offset)
                    text = run_cli(["--off", os.path.join(GEOM, file), "--slice"] +
                                   [str(n) for n in normal] + [str(offset), "--format", "off"],
                                   folder)
                    cli_vertices, cli_faces, cli_edges = off_of(text)
                    np.testing.assert_array_equal(bits(s.vertices), bits(cli_vertices))
                    self.assertEqual([f.tolist() for f in s.faces], cli_faces)
                    self.assertEqual(len(s.edges), cli_edges)

    def test_cells_given_or_found(self):
        # The tesseract's eight cubes by hand: the six squares with coordinate i fixed at -1 or
        # at 1. Given or found from the faces, the sections are the same; a dented corner bends
        # its squares, so the faces bound no convex polytope and its sections have edges only.
        vertices, faces = tesseract()
        cells = []
        for i in range(4):
            for value in (-1, 1):
                cells.append([f for f, face in enumerate(faces)
                              if all(vertices[v][i] == value for v in face)])
        self.assertEqual([len(c) for c in cells], [6] * 8)
        for name, normal, offset in (("q0", (0, 0, 0, 1), 0), ("tilted", (1, 2, 3, 4), 0.7)):
            with self.subTest(name):
                given = hm.slice(vertices, faces, normal, offset, cells=cells)
                found = hm.slice(vertices, faces, normal, offset)
                self.assertTrue(given.convex)
                np.testing.assert_array_equal(bits(given.vertices), bits(found.vertices))
                self.assertEqual([f.tolist() for f in given.faces],
                                 [f.tolist() for f in found.faces])
        dented = vertices.copy()
        dented[15] = 0.25
        s = hm.slice(dented, faces, (0, 0, 0, 1), 0)
        self.assertFalse(s.convex)
        self.assertEqual((len(s.vertices), len(s.edges), len(s.faces)), (8, 12, 0))

    def test_problems(self):
        vertices, faces = tesseract()
        cases = [("zero_normal", lambda: hm.slice(vertices, faces, (0, 0, 0, 0), 1), "normal is 0"),
                 ("cell_number", lambda: hm.slice(vertices, faces, (0, 0, 0, 1), 0,
                                                  cells=[[0, 1, 24]]),
                  "cells[0][2] is 24: not a face number below 24"),
                 ("face_number", lambda: hm.slice(vertices, [[0, 1, 16]], (0, 0, 0, 1), 0),
                  "faces[0][2] is 16: not a vertex number below 16"),
                 ("short_face", lambda: hm.slice(vertices, [[0, 1]], (0, 0, 0, 1), 0),
                  "faces[0] has 2 vertices"),
                 ("origin", lambda: hm.unit_sphere([[1, 0, 0, 0], [0, 0, 0, 0]]),
                  "points[1] is the origin"),
                 ("off_sphere", lambda: hm.arcs(vertices, faces, 4),
                  "edge 0 (vertices 0 and 1): vertex 0"),
                 ("no_pieces", lambda: hm.arcs(vertices / 2, faces, 0), "at least 1 piece")]
        for name, call, message in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertIn(message, str(caught.exception))


class ReadOff(unittest.TestCase):

    def test_geomview_polytopes_as_the_tests_own_reader_reads_them(self):
        for name in ("hypercube.off", "octaplex.off", "dodecaplex.off", "simplex.off",
                     "orthoplex.off", "tetraplex.off"):
            with self.subTest(name):
                vertices, faces = hm.read_off(os.path.join(GEOM, name))
                want_vertices, want_faces = geomview_off(name)
                self.assertEqual(vertices.dtype, np.float32)
                np.testing.assert_array_equal(bits(vertices), bits(want_vertices))
                self.assertEqual([f.tolist() for f in faces], want_faces)

    def test_problems_are_the_programs_messages(self):
        with tempfile.TemporaryDirectory() as folder:
            files = {"short_face.off": "4OFF\n3 1 0\n0 0 0 0\n1 0 0 0\n0 1 0 0\n2 0 1\n",
                     "three_d.off": "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"}
            for name, text in files.items():
                with self.subTest(name):
                    path = os.path.join(folder, name)
                    with open(path, "w") as f:
                        f.write(text)
                    with open(os.path.join(folder, "identity.txt"), "w") as f:
                        f.write("2 0 0 1\n0\n")
                    result = subprocess.run([PROGRAM, "identity.txt", "--off", name, "--quiet"],
                                            cwd=folder, capture_output=True, text=True,
                                            timeout=60)
                    self.assertEqual(result.returncode, 1)
                    with self.assertRaises(hm.OffError) as caught:
                        hm.read_off(path)
                    message = result.stderr.strip().split("hypermeridian-affine: ", 1)[1]
                    self.assertEqual(str(caught.exception),
                                     message.replace(name, path, 1), result.stderr)
                    self.assertEqual(caught.exception.path, path)
                    self.assertEqual(caught.exception.errno, 0)
                    self.assertEqual(caught.exception.line,
                                     {"short_face.off": 6, "three_d.off": 1}[name])

    def test_a_file_that_does_not_open_is_an_os_error(self):
        """As open() and read_collection() say it: the OSError subclass of the system's error,
        its errno and the name; the program refuses the same file with the same system
        message."""
        with tempfile.TemporaryDirectory() as folder:
            plain = os.path.join(folder, "plain.off")
            with open(plain, "w") as f:
                f.write("4OFF\n0 0 0\n")
            with open(os.path.join(folder, "identity.txt"), "w") as f:
                f.write("2 0 0 1\n0\n")
            rows = [
                ("missing", os.path.join(folder, "missing.off"), FileNotFoundError, errno.ENOENT),
                ("a folder", folder, IsADirectoryError, errno.EISDIR),
                ("below a plain file", os.path.join(plain, "x.off"), NotADirectoryError,
                 errno.ENOTDIR),
                ("a name too long", os.path.join(folder, "n" * 300), OSError, errno.ENAMETOOLONG),
            ]
            for name, path, kind, number in rows:
                with self.subTest(name):
                    with self.assertRaises(kind) as caught:
                        hm.read_off(path)
                    self.assertEqual(caught.exception.errno, number)
                    self.assertEqual(caught.exception.filename, path)
                    self.assertEqual(caught.exception.strerror, os.strerror(number))
                    result = subprocess.run([PROGRAM, "identity.txt", "--off", path, "--quiet"],
                                            cwd=folder, capture_output=True, text=True,
                                            timeout=60)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(os.strerror(number), result.stderr)

    def test_the_reader_s_block_edge_is_no_matter(self):
        # The edge between the reader's first two reads among the blanks after the counts
        # line's fourth word, vertex 0's x: read as the same file without the padding, and as the
        # program reads it.
        with tempfile.TemporaryDirectory() as folder:
            body = "4OFF\n1 0 0 5" + " " * 40 + "6 7 8\n"
            first_read = (1 << 16) + 128
            padded = "#" + "-" * (first_read - 20 - 2) + "\n" + body + "#" * first_read + "\n"
            for name, text in (("plain.off", body), ("padded.off", padded)):
                with self.subTest(name):
                    path = os.path.join(folder, name)
                    with open(path, "w") as f:
                        f.write(text)
                    vertices, faces = hm.read_off(path)
                    np.testing.assert_array_equal(vertices, np.array([[5, 6, 7, 8]], np.float32))
                    self.assertEqual(faces, [])


class SphereAndArcs(unittest.TestCase):

    def test_unit_sphere_and_arcs_bit_for_bit_the_programs(self):
        vertices, faces = geomview_off("hypercube.off")
        with tempfile.TemporaryDirectory() as folder:
            off = ["--off", os.path.join(GEOM, "hypercube.off")]
            rows = run_cli(off + ["--unit-sphere"], folder).splitlines()[1:]
            cli = np.array([r.split(",")[3:] for r in rows], np.float32)
            on_sphere = hm.unit_sphere(vertices)
            np.testing.assert_array_equal(bits(on_sphere), bits(cli))
            # Hand value: (+-1, ..., +-1) / 2.
            np.testing.assert_array_equal(on_sphere, vertices / 2)
            rows = run_cli(off + ["--unit-sphere", "--arcs", "8"], folder).splitlines()[1:]
            cli = np.array([r.split(",")[3:] for r in rows], np.float32).reshape(32, 9, 4)
            arcs = hm.arcs(on_sphere, faces, 8)
            self.assertEqual(arcs.shape, (32, 9, 4))
            np.testing.assert_array_equal(bits(arcs), bits(cli))
            # Every point on the unit sphere, the middle of each arc between its ends' directions.
            np.testing.assert_allclose(np.linalg.norm(arcs, axis=2), 1, rtol=1e-6)
            middle = arcs[:, 0] + arcs[:, 8]
            middle /= np.linalg.norm(middle, axis=1, keepdims=True)
            np.testing.assert_allclose(arcs[:, 4], middle, atol=1e-6)


    def test_sizes_that_overflow_name_their_number(self):
        vertices, faces = geomview_off("hypercube.off")
        on_sphere = hm.unit_sphere(vertices)
        big = 2 ** 70
        rows = [
            ("n past --arcs's most", lambda: hm.arcs(on_sphere, faces, 2 ** 31), OverflowError,
             "n is 2147483648: more pieces than an arc can have (at most 2147483647)"),
            ("n past 64 bits", lambda: hm.arcs(on_sphere, faces, big), OverflowError,
             "n is %d: more pieces" % big),
            ("a face's number past 64 bits", lambda: hm.arcs(on_sphere, [[0, big, 2]], 4),
             ValueError, "faces[0][1] is %d: not a vertex number below 16" % big),
            ("a cell's number past 64 bits",
             lambda: hm.slice(vertices, faces, (0, 0, 0, 1), 0, cells=[[0, 1, big, 3]]),
             ValueError, "cells[0][2] is %d: not a face number below 24" % big),
            ("sides past 64 bits",
             lambda: hm.export(hm.project(vertices, (0.3, 0.2, 0.1, 1)), "x.stl", faces,
                               tube=0.1, sides=big),
             ValueError, "sides is %d: from 3 to 1000" % big),
        ]
        for name, call, kind, message in rows:
            with self.subTest(name):
                with self.assertRaises(kind) as caught:
                    call()
                self.assertIn(message, str(caught.exception))
        # The most --arcs takes, n + 1 points an arc counted without an overflow: no arcs of
        # 2147483648 points each.
        self.assertEqual(hm.arcs(on_sphere, [], 2 ** 31 - 1).shape, (0, 2 ** 31, 4))


VECTOR = (0.3, 0.2, 0.1, 1)
TESSERACT_OFF = os.path.join(GEOM, "hypercube.off")


def polytope_image():
    vertices, faces = geomview_off("hypercube.off")
    return hm.project(vertices, VECTOR), faces


def section(normal, offset):
    vertices, faces = geomview_off("hypercube.off")
    return hm.slice(vertices, faces, normal, offset)


# (name, figure and faces, export()'s sizes, the command line's own options)
EXPORTS = [
    ("polytope", polytope_image, {"tube": 0.05},
     ["--off", TESSERACT_OFF, "--project"] + [str(v) for v in VECTOR] + ["--tube", "0.05"]),
    ("polytope_sized", polytope_image, {"tube": 0.02, "ball": 0.03, "sides": 5},
     ["--off", TESSERACT_OFF, "--project"] + [str(v) for v in VECTOR] +
     ["--tube", "0.02", "--ball", "0.03", "--sides", "5"]),
    ("hypermeridian", lambda: (hm.project(hm.hypermeridian_points(), VECTOR), None),
     {"tube": 0.01}, ["--hypermeridian", "--project"] + [str(v) for v in VECTOR] +
     ["--tube", "0.01"]),
    ("section_shell", lambda: (section((1, 1, 1, 1), 0.5), None), {},
     ["--off", TESSERACT_OFF, "--slice", "1", "1", "1", "1", "0.5"]),
    ("section_edges", lambda: (section((0, 0, 0, 1), 0), None), {"tube": 0.1, "edges": True},
     ["--off", TESSERACT_OFF, "--slice", "0", "0", "0", "1", "0", "--tube", "0.1", "--edges"]),
    ("section_flat", lambda: (section((1, 0, 0, 1), 2), None), {"tube": 0.1},
     ["--off", TESSERACT_OFF, "--slice", "1", "0", "0", "1", "2", "--tube", "0.1"]),
]


class Export(unittest.TestCase):

    def test_byte_for_byte_the_programs(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, figure, sizes, cli in EXPORTS:
                shape, faces = figure()
                for fmt in ("stl", "glb"):
                    with self.subTest(name + "_" + fmt):
                        path = os.path.join(folder, "%s.%s" % (name, fmt.upper()))
                        hm.export(shape, path, faces, **sizes)
                        with open(path, "rb") as f:
                            got = f.read()
                        self.assertEqual(got, run_cli(cli + ["--format", fmt], folder, False))

    def test_a_file_replaced_keeps_its_mode_and_a_refused_one_is_untouched(self):
        shape, faces = polytope_image()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "kept.stl")
            with open(path, "w") as f:
                f.write("old")
            os.chmod(path, 0o640)
            hm.export(shape, path, faces, tube=0.05)
            self.assertEqual(os.stat(path).st_mode & 0o777, 0o640)
            with open(path, "rb") as f:
                self.assertEqual(f.read(80).rstrip(), b"binary STL written by hypermeridian")
            with open(path, "w") as f:
                f.write("old")
            with self.assertRaises(ValueError):
                hm.export(shape, path, faces, tube=1e-9)
            with open(path) as f:
                self.assertEqual(f.read(), "old")
            self.assertEqual(os.listdir(folder), ["kept.stl"])
            with self.assertRaises(OSError):
                hm.export(shape, os.path.join(folder, "no", "such.stl"), faces, tube=0.05)

    def test_problems(self):
        shape, faces = polytope_image()
        flat = section((1, 0, 0, 1), 2)
        cases = [("suffix", lambda: hm.export(shape, "x.obj", faces, tube=0.1),
                  "ends in neither .stl nor .glb"),
                 ("no_tube", lambda: hm.export(shape, "x.stl", faces),
                  "give their radius, tube=R"),
                 ("tube_zero", lambda: hm.export(shape, "x.stl", faces, tube=0),
                  "a tube's radius must be more than 0"),
                 ("ball_not_wider", lambda: hm.export(shape, "x.stl", faces, tube=0.1, ball=0.1),
                  "it must be more than the tube's radius 0.1"),
                 ("ball_alone", lambda: hm.export(flat, "x.stl", ball=0.1), "without tube"),
                 ("two_sides", lambda: hm.export(shape, "x.stl", faces, tube=0.1, sides=2),
                  "sides is 2: from 3 to 1000"),
                 ("not_3d", lambda: hm.export(hm.hypermeridian_points(), "x.stl", tube=0.1),
                  "has shape (41, 21, 4): projected points have shape (..., 3)"),
                 ("not_finite", lambda: hm.export([[0, 0, 0], [1, float("nan"), 0]], "x.stl",
                                                  tube=0.1), "figure[1] is not a point"),
                 ("face_number", lambda: hm.export(shape, "x.stl", [[0, 1, 16]], tube=0.1),
                  "faces[0][2] is 16: not a vertex number below 16"),
                 ("edges_of_points", lambda: hm.export(shape, "x.stl", faces, tube=0.1,
                                                       edges=True), "edges=True is for a Section"),
                 ("faces_of_section", lambda: hm.export(flat, "x.stl", faces, tube=0.1),
                  "faces are a polytope's"),
                 ("flat_no_tube", lambda: hm.export(flat, "x.stl"), "the section has no inside"),
                 ("empty", lambda: hm.export(section((0, 0, 0, 1), 2), "x.glb"),
                  "nothing to make a solid of"),
                 ("too_thin", lambda: hm.export(shape * 1e6, "x.stl", faces, tube=1e-6),
                  "a triangle of no area")]
        with tempfile.TemporaryDirectory() as folder:
            here = os.getcwd()
            os.chdir(folder)
            try:
                for name, call, message in cases:
                    with self.subTest(name):
                        with self.assertRaises(ValueError) as caught:
                            call()
                        self.assertIn(message, str(caught.exception))
                        self.assertEqual(os.listdir(folder), [])
            finally:
                os.chdir(here)


if __name__ == "__main__":
    short_names.main()
