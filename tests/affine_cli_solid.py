#!/usr/bin/python3
"""hypermeridian-affine's solids (--format stl and glb) read by independent checkers: Debian's
admesh (no open edges, no degenerate, flipped or renormalised facets, the facet count, the size
and the volume worked out by hand), the Khronos glTF validator run with node (no error, no
warning, a node per part) and Blender's own glTF importer, headless (the same objects and counts,
every edge of two faces); and the problems of the options.

Usage: affine_cli_solid.py PROGRAM NODE_MODULES BLENDER_SCRIPT"""

import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from off_text import read_off

import short_names

PROGRAM, NODE_MODULES, BLENDER_SCRIPT = (os.path.abspath(a) for a in sys.argv[1:4]) \
    if len(sys.argv) > 3 else (None, None, None)
HERE = os.path.dirname(os.path.abspath(__file__))
VALIDATE = os.path.join(HERE, "npm", "validate_gltf.js")
GEOM = "/usr/share/geomview/geom/spherical"
TESSERACT = os.path.join(GEOM, "hypercube.off")  # [-1, 1]^4
CELL24 = os.path.join(GEOM, "octaplex.off")  # the permutations of (+-1, +-1, 0, 0)
TIMEOUT = 120

IDENTITY = "2 0 0 1\n0\n"
# A polyline of two segments along x then y, a group of one point, all in q = 0.
POINTS = "0 0 0 0\n1 0 0 0\n1 1 0 0\n\n2 2 2 0\n"


def run(argv, folder):
    result = subprocess.run([PROGRAM] + argv, cwd=folder, capture_output=True, timeout=TIMEOUT,
                            stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout, result.stderr.decode()


# Counts of a tube and a ball of n sides, as the manual page describes them: a capped prism (two
# rings of n, n quads of two triangles, two fans of n - 2), a ball of max(2, n // 2) bands from
# pole to pole (the rings between them, the two poles; fans at the poles, quads between).
def tube_counts(n):
    return 2 * n, 2 * n + 2 * (n - 2)


def ball_counts(n):
    bands = max(2, n // 2)
    return n * (bands - 1) + 2, 2 * n * (bands - 1)


def polygon_area(n, r):
    return n / 2 * r * r * math.sin(2 * math.pi / n)


def tube_volume(n, tube, ball, length):
    """A prism on the regular n-gon of radius tube, shortened at each end to half way from the
    ball's centre to where the tube leaves the ball."""
    inset = 0.5 * math.sqrt(ball * ball - tube * tube)
    return polygon_area(n, tube) * (length - 2 * inset)


def ball_volume(n, r):
    """Frustums between the rings of max(2, n // 2) bands (h / 3 (A1 + A2 + sqrt(A1 A2))), the
    pole caps pyramids: the regular rings are similar and turned alike, so each band is one."""
    bands = max(2, n // 2)
    volume = 0
    for j in range(bands):
        a, b = math.pi * j / bands, math.pi * (j + 1) / bands
        h = r * (math.cos(a) - math.cos(b))
        a1, a2 = polygon_area(n, r * math.sin(a)), polygon_area(n, r * math.sin(b))
        volume += h / 3 * (a1 + a2 + math.sqrt(a1 * a2))
    return volume


def admesh(path):
    result = subprocess.run(["admesh", path], capture_output=True, text=True, timeout=TIMEOUT)
    if result.returncode != 0:
        raise AssertionError("admesh could not read %s: %s" % (path, result.stderr))
    text = result.stdout
    report = {}
    for label in ("Number of facets", "Total disconnected facets"):
        original, final = re.search(r"^%s\s*:\s*(\d+)\s+(\d+)" % label, text, re.M).groups()
        report[label] = (int(original), int(final))
    for label in ("Number of parts", "Degenerate facets", "Edges fixed", "Facets removed",
                  "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"):
        report[label] = int(re.search(r"^%s\s*:\s*(\d+)" % label, text, re.M).group(1))
    report["Volume"] = float(re.search(r"Volume\s*:\s*(-?[\d.]+)", text).group(1))
    report["size"] = [tuple(float(v) for v in re.search(
        r"Min %s = *(-?[\d.]+), Max %s = *(-?[\d.]+)" % (a, a), text).groups()) for a in "XYZ"]
    return report


def glb_json(path):
    """The JSON chunk of a GLB file, read by its published layout."""
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<4sII", data)
    if (magic, version, length) != (b"glTF", 2, len(data)):
        raise AssertionError("not a GLB file of version 2 and its own length: %s" % path)
    chunk, kind = struct.unpack_from("<I4s", data, 12)
    if kind != b"JSON":
        raise AssertionError("the first chunk is not JSON")
    return json.loads(data[20:20 + chunk])


def glb_parts(document):
    """Each node's name with its mesh's vertex and triangle counts."""
    parts = {}
    for node in document.get("nodes", []):
        primitive, = document["meshes"][node["mesh"]]["primitives"]
        accessors = document["accessors"]
        parts[node["name"]] = (accessors[primitive["attributes"]["POSITION"]]["count"],
                               accessors[primitive["indices"]]["count"] // 3)
    return parts


def validate(path):
    result = subprocess.run(["node", VALIDATE, NODE_MODULES, path], capture_output=True,
                            text=True, timeout=TIMEOUT)
    if result.returncode != 0:
        raise AssertionError("the glTF validator failed: %s" % result.stderr)
    return json.loads(result.stdout)


def blender(path):
    result = subprocess.run(["blender", "-b", "--factory-startup", "--python", BLENDER_SCRIPT,
                             "--", path], capture_output=True, text=True, timeout=TIMEOUT,
                            stdin=subprocess.DEVNULL)
    found = re.search(r"^imported: (.*)$", result.stdout, re.M)
    if result.returncode != 0 or not found:
        raise AssertionError("Blender did not import %s:\n%s\n%s"
                             % (path, result.stdout[-2000:], result.stderr[-2000:]))
    return json.loads(found.group(1))


N12 = 12
TESSERACT_TUBE, TESSERACT_BALL = 0.05, 0.1
# The tesseract slid along (0.3, 0.2, 0.1, 1): its 8 edges along each of x, y, z keep length 2;
# the 8 along q become (-0.6, -0.4, -0.2). Its image spans +-(1.3, 1.2, 1.1), and the balls
# reach R further (a ring of 12 has a vertex on each axis, the poles lie on z).
Q_EDGE = 2 * math.sqrt(0.14)
SOLIDS = [
    # (name, arguments, {part: (count, tube or ball or shell)}, volume, size)
    ("tesseract_projected", ["--off", TESSERACT, "--project", "0.3", "0.2", "0.1", "1",
                             "--tube", "0.05"],
     {"edges": [(24, "tube", 2), (8, "tube", Q_EDGE)], "vertices": [(16, "ball")]},
     None, [(-1.4, 1.4), (-1.3, 1.3), (-1.2, 1.2)]),
    # Slid along q, the 16 vertices fall on the cube's 8 corners two by two, the 8 edges along q
    # to points, and the other 24 on the cube's 12 edges: each place once. A ball of 6 sides has
    # 3 bands, its two rings at 60 and 120 degrees from the pole: out to 0.2 sin 60 along x (a
    # corner at angle 0), 0.2 sin 60 sin 60 = 0.15 along y; its poles 0.2 along z.
    ("tesseract_along_q_folds", ["--off", TESSERACT, "--project", "0", "0", "0", "1",
                                 "--tube", "0.05", "--ball", "0.2", "--sides", "6"],
     {"edges": [(12, "tube", 2)], "vertices": [(8, "ball")]},
     None, [(-1 - 0.1 * math.sqrt(3), 1 + 0.1 * math.sqrt(3)), (-1.15, 1.15), (-1.2, 1.2)]),
    # Four sides: the tubes square prisms, the balls octahedra.
    ("polyline_and_point", ["--points", "points.txt", "--project", "0", "0", "0", "1", "--tube",
                            "0.1", "--ball", "0.3", "--sides", "4"],
     {"edges": [(2, "tube", 1)], "vertices": [(4, "ball")]},
     None, [(-0.3, 2.3), (-0.3, 2.3), (-0.3, 2.3)]),
    ("tesseract_q0_cube", ["--off", TESSERACT, "--slice", "0", "0", "0", "1", "0"],
     {"section": [(1, "shell", 8, 12)]}, 8, [(-1, 1)] * 3),
    # Its six vertices with two 1s and two -1s, 2 from the centre: an octahedron of volume
    # 4 / 3 * 2^3.
    ("tesseract_sum0_octahedron", ["--off", TESSERACT, "--slice", "1", "1", "1", "1", "0"],
     {"section": [(1, "shell", 6, 8)]}, 32 / 3, None),
    # The 24-cell at q = 0: a cuboctahedron of edge sqrt 2, 5 sqrt 2 / 3 a^3; 8 triangles and 6
    # squares of two.
    ("cell24_q0_cuboctahedron", ["--off", CELL24, "--slice", "0", "0", "0", "1", "0"],
     {"section": [(1, "shell", 12, 20)]}, 5 * math.sqrt(2) / 3 * 2 * math.sqrt(2),
     [(-1, 1)] * 3),
    # The square x = q = 1 has no inside: its edges are tubes, its corners balls.
    ("tesseract_square_tubes", ["--off", TESSERACT, "--slice", "1", "0", "0", "1", "2",
                                "--tube", "0.05", "--sides", "8"],
     {"edges": [(4, "tube", 2)], "vertices": [(4, "ball")]}, None,
     [(-1.1, 1.1), (-1.1, 1.1), (-0.1, 0.1)]),
    ("tesseract_q0_edges", ["--off", TESSERACT, "--slice", "0", "0", "0", "1", "0", "--edges",
                            "--tube", "0.05"],
     {"edges": [(12, "tube", 2)], "vertices": [(8, "ball")]}, None, [(-1.1, 1.1)] * 3),
]


def sides_of(argv):
    return int(argv[argv.index("--sides") + 1]) if "--sides" in argv else N12


def radius(argv, option, default):
    return float(argv[argv.index(option) + 1]) if option in argv else default


def expected_parts(argv, parts):
    """Each part's vertex and triangle counts, and the volume of the tubes and balls."""
    n = sides_of(argv)
    tube = radius(argv, "--tube", 0)
    ball = radius(argv, "--ball", 2 * tube)
    counts, volume = {}, 0
    for name, pieces in parts.items():
        vertices = triangles = 0
        for piece in pieces:
            count, kind = piece[0], piece[1]
            if kind == "tube":
                v, t = tube_counts(n)
                volume += count * tube_volume(n, tube, ball, piece[2])
            elif kind == "ball":
                v, t = ball_counts(n)
                volume += count * ball_volume(n, ball)
            else:
                v, t = piece[2], piece[3]
            vertices += count * v
            triangles += count * t
        counts[name] = (vertices, triangles)
    return counts, volume


class Solids(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        missing = [tool for tool in ("admesh", "node", "blender") if not shutil.which(tool)]
        if missing:
            raise AssertionError("missing %s: scripts/install-deps installs them"
                                 % ", ".join(missing))
        if not os.path.isdir(os.path.join(NODE_MODULES, "gltf-validator")):
            raise AssertionError("no gltf-validator in %s: scripts/install-deps installs it"
                                 % NODE_MODULES)

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        for name, text in (("identity.txt", IDENTITY), ("points.txt", POINTS)):
            with open(os.path.join(self.folder, name), "w") as f:
                f.write(text)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def write(self, argv, fmt):
        out = os.path.join(self.folder, "solid." + fmt)
        code, _, stderr = run(["identity.txt"] + argv + ["--format", fmt, "-o", out, "--quiet"],
                              self.folder)
        self.assertEqual((code, stderr), (0, ""))
        return out

    def check_stl(self, path, counts, volume, shell_volume, size):
        report = admesh(path)
        triangles = sum(t for _, t in counts.values())
        self.assertEqual(report["Number of facets"], (triangles, triangles))
        self.assertEqual(report["Total disconnected facets"], (0, 0))
        for label in ("Degenerate facets", "Edges fixed", "Facets removed", "Facets added",
                      "Facets reversed", "Backwards edges", "Normals fixed"):
            self.assertEqual(report[label], 0, label)
        # Every tube and ball is a shell of its own; their volumes add up.
        expected = shell_volume if shell_volume is not None else volume
        self.assertAlmostEqual(report["Volume"], expected, delta=2e-5 * expected + 2e-6)
        if size is not None:
            for got, want in zip(report["size"], size):
                self.assertAlmostEqual(got[0], want[0], places=5)
                self.assertAlmostEqual(got[1], want[1], places=5)

    def check_glb(self, path, counts):
        report = validate(path)
        self.assertEqual((report["errors"], report["warnings"]), (0, 0), report["messages"])
        self.assertEqual(report["info"]["totalTriangleCount"],
                         sum(t for _, t in counts.values()))
        self.assertEqual(glb_parts(glb_json(path)), counts)
        imported = blender(path)
        self.assertEqual({o["name"]: (o["vertices"], o["faces"]) for o in imported}, counts)
        self.assertTrue(all(o["closed"] for o in imported), imported)

    def test_solids_pass_admesh_the_validator_and_blender(self):
        for name, argv, parts, shell_volume, size in SOLIDS:
            counts, volume = expected_parts(argv, parts)
            with self.subTest(name + "_stl"):
                self.check_stl(self.write(argv, "stl"), counts, volume, shell_volume, size)
            with self.subTest(name + "_glb"):
                self.check_glb(self.write(argv, "glb"), counts)

    def test_sections_of_made_polytopes_pass_the_checkers(self):
        # Sections cut from the cells of polytopes made by name or diagram, at tilted
        # hyperplanes: the shell holds the section's OFF faces, each of n corners n - 2
        # triangles, and bounds the volume those faces bound (summed here from the OFF file by
        # the divergence theorem, the faces fanned from their first corner).
        rows = [("cell600", ["--polytope", "600-cell", "--slice", "1", "2", "3", "4", "0.5"]),
                ("cell120", ["--polytope", "120-cell", "--slice", "0", "0", "1", "1", "0.3"]),
                ("duoprism5x6", ["--polytope", "x5o x6o", "--slice", "1", "1", "1", "1", "0.2"])]
        for name, argv in rows:
            off = self.write(argv, "off")
            with open(off) as f:
                vertices, faces, _ = read_off(f.read())
            self.assertGreater(len(faces), 4)
            volume = 0
            for face in faces:
                a = vertices[face[0]]
                for b, c in zip((vertices[i] for i in face[1:-1]), (vertices[i] for i in face[2:])):
                    volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                               + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6
            counts = {"section": (len(vertices), sum(len(f) - 2 for f in faces))}
            with self.subTest(name + "_stl"):
                self.check_stl(self.write(argv, "stl"), counts, None, volume, None)
            with self.subTest(name + "_glb"):
                self.check_glb(self.write(argv, "glb"), counts)

    def test_stl_and_glb_hold_the_same_triangles(self):
        argv = SOLIDS[0][1]
        with open(self.write(argv, "stl"), "rb") as f:
            stl = f.read()
        self.assertFalse(stl.startswith(b"solid"))
        count, = struct.unpack_from("<I", stl, 80)
        self.assertEqual(len(stl), 84 + 50 * count)
        corners = sorted(struct.unpack_from("<9f", stl, 84 + 50 * i + 12) for i in range(count))
        glb = self.write(argv, "glb")
        document = glb_json(glb)
        with open(glb, "rb") as f:
            data = f.read()
        json_length, = struct.unpack_from("<I", data, 12)
        binary = data[20 + json_length + 8:]
        triangles = []
        for node in document["nodes"]:
            primitive, = document["meshes"][node["mesh"]]["primitives"]
            views = [document["bufferViews"][document["accessors"][a]["bufferView"]]
                     for a in (primitive["attributes"]["POSITION"], primitive["indices"])]
            positions = struct.unpack_from("<%df" % (views[0]["byteLength"] // 4), binary,
                                           views[0]["byteOffset"])
            indices = struct.unpack_from("<%dI" % (views[1]["byteLength"] // 4), binary,
                                         views[1]["byteOffset"])
            for t in range(0, len(indices), 3):
                triangles.append(tuple(c for i in indices[t:t + 3]
                                       for c in positions[3 * i:3 * i + 3]))
        self.assertEqual(sorted(triangles), corners)


# (name, arguments after the collection, exit status, the message's words)
PROBLEMS = [
    ("no_projection", ["--off", TESSERACT, "--format", "stl", "--tube", "0.1"], 2,
     "--format stl needs a projection"),
    ("many_steps", ["--off", TESSERACT, "--project", "0", "0", "0", "1", "--steps", "0", "1", "2",
                    "--format", "glb", "--tube", "0.1"], 2, "--format glb writes one step"),
    ("no_tube", ["--off", TESSERACT, "--project", "0", "0", "0", "1", "--format", "stl"], 2,
     "give their radius, --tube R"),
    ("tube_zero", ["--off", TESSERACT, "--project", "0", "0", "0", "1", "--format", "stl",
                   "--tube", "0"], 2, "--tube R: must be more than 0"),
    ("ball_not_wider", ["--off", TESSERACT, "--project", "0", "0", "0", "1", "--format", "stl",
                        "--tube", "0.1", "--ball", "0.1"], 2,
     "--ball R: must be more than the tube's radius 0.1"),
    ("two_sides", ["--off", TESSERACT, "--project", "0", "0", "0", "1", "--format", "stl",
                   "--tube", "0.1", "--sides", "2"], 2,
     "--sides N: '2' is not a whole number from 3 to 1000"),
    ("tube_of_csv", ["--off", TESSERACT, "--tube", "0.1"], 2,
     "--tube, --ball and --sides shape the solids"),
    ("arcs", ["--off", TESSERACT, "--unit-sphere", "--arcs", "4", "--stereographic", "--format",
              "stl", "--tube", "0.1"], 2, "does not make into tubes"),
    ("edges_of_figure", ["--off", TESSERACT, "--project", "0", "0", "0", "1", "--format", "stl",
                         "--tube", "0.1", "--edges"], 2, "--edges with --format stl or glb needs --slice"),
    ("flat_section_no_tube", ["--off", TESSERACT, "--slice", "1", "0", "0", "1", "2", "--format",
                              "stl"], 1, "the section has no inside"),
    ("empty_section", ["--off", TESSERACT, "--slice", "0", "0", "0", "1", "2", "--format", "glb"],
     1, "nothing to make a solid of"),
    ("too_thin_for_floats", ["--off", TESSERACT, "--project", "0", "0", "0", "1", "--format",
                             "stl", "--tube", "1e-9"], 1, "a triangle of no area"),
    # Two segments from one point the same way: their tubes start at the same ring.
    ("tubes_face_to_face", ["--points", "overlap.txt", "--project", "0", "0", "0", "1",
                            "--format", "stl", "--tube", "0.01"], 1, "would not be manifold"),
]


class Problems(unittest.TestCase):
    def test_problems_write_nothing(self):
        folder = tempfile.mkdtemp()
        try:
            for name, text in (("identity.txt", IDENTITY),
                               ("overlap.txt", "0 0 0 0\n2 0 0 0\n\n0 0 0 0\n1 0 0 0\n")):
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            for name, argv, status, words in PROBLEMS:
                with self.subTest(name):
                    code, stdout, stderr = run(["identity.txt"] + argv + ["-o", "out"], folder)
                    self.assertEqual(code, status, stderr)
                    self.assertIn(words, stderr)
                    self.assertFalse(os.path.exists(os.path.join(folder, "out")))
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    short_names.main()
