"""The polytope window computed apart from the program, in NumPy doubles: the polytope read from
its 4OFF file (a face a line, any colour after its vertices dropped), centred and scaled to
circumradius 1, or a regular one made from its coordinates; the rotation as the product of the
plane rotations its key table gives; the three projections by their formulas; the colour scale;
the start camera; the section by q = h cut here from the polytope's own edges, faces and cells
(the cells found as the supporting hyperplanes through its faces); and the window's state after
keys and drags with the trace of each frame."""

import math

import numpy

import model as viewer_model
from measure import float32, orbit_eye

PLANES = {"x-y": (0, 1), "x-z": (0, 2), "x-q": (0, 3), "y-z": (1, 2), "y-q": (1, 3),
          "z-q": (2, 3)}
# The key table: each key turns by 5 degrees in its plane, Shift the other way.
TURN_KEYS = {"u": "x-y", "i": "x-z", "o": "y-z", "j": "x-q", "k": "y-q", "l": "z-q"}
KEY_DEGREES = 5.0
STEADY_DEGREES = 1.0
DRAG_PIXELS_PER_RADIAN = 200.0
EYE_Q = 2.0
PARALLEL = (0.6, 0.4, 0.2, 1.0)
FAR_REACH = 100.0
COLD, MIDDLE, WARM = (0.15, 0.45, 1.0), (0.9, 0.9, 0.9), (1.0, 0.35, 0.1)
BACKGROUND = (0.1, 0.1, 0.12)
FADE = 0.7
# A face is lit by AMBIENT + DIFFUSE |cos| of its angle to the line of sight.
AMBIENT, DIFFUSE = 0.35, 0.65


class Polytope:
    def __init__(self, path=None, vertices=None, faces=None):
        if path is None:
            self.vertices = numpy.array([[float32(c) for c in v] for v in vertices])
            self.set_faces(faces)
            return
        with open(path) as f:
            lines = [line.split("#", 1)[0].split() for line in f]
        lines = [words for words in lines if words]
        assert lines[0] == ["4OFF"], lines[0]
        nv, nf = int(lines[1][0]), int(lines[1][1])
        v = numpy.array([[float(w) for w in words] for words in lines[2:2 + nv]])
        faces = [[int(w) for w in words[1:1 + int(words[0])]]
                 for words in lines[2 + nv:2 + nv + nf]]
        centre = v.mean(axis=0)
        radius = numpy.sqrt(((v - centre) ** 2).sum(axis=1)).max()
        self.vertices = numpy.array([[float32(c) for c in row] for row in (v - centre) / radius])
        self.set_faces(faces)

    def set_faces(self, faces):
        self.faces = [list(f) for f in faces]
        edges = set()
        for f in self.faces:
            for a, b in zip(f, f[1:] + f[:1]):
                edges.add((min(a, b), max(a, b)))
        self.edges = sorted(edges)
        self.cells = cells_of(self.vertices, self.faces)


PHI = (1 + math.sqrt(5)) / 2


def signs(values):
    """Every choice of signs of the non-zero values."""
    out = [[]]
    for v in values:
        out = [o + [s * v] for o in out for s in ((1, -1) if v else (1,))]
    return out


def regular(name):
    """The tesseract, the 24-cell and the 600-cell at circumradius 1 where the polytope library
    states they lie (polytope/wythoff.h): (+-1/2)^4; the eight (+-1, 0, 0, 0) and the sixteen
    (+-1/2)^4; and for the 600-cell those and the even permutations of (phi, 1, 1/phi, 0) / 2
    with any signs. Their edges join the nearest vertices, their faces are the squares (the
    tesseract's four-cycles) or the triangles of edges."""
    vertices = signs([0.5] * 4)
    if name != "tesseract":
        vertices += [v for k in range(4) for v in signs([1.0 if i == k else 0.0
                                                          for i in range(4)])]
    if name == "600-cell":
        even = [(0, 1, 2, 3), (0, 2, 3, 1), (0, 3, 1, 2), (1, 0, 3, 2), (1, 2, 0, 3),
                (1, 3, 2, 0), (2, 0, 1, 3), (2, 1, 3, 0), (2, 3, 0, 1), (3, 0, 2, 1),
                (3, 1, 0, 2), (3, 2, 1, 0)]
        base = (PHI / 2, 0.5, 0.5 / PHI, 0.0)
        for p in even:
            for v in signs(base):
                vertices.append([v[p.index(i)] for i in range(4)])
    v = numpy.array(vertices)
    d = numpy.sqrt(((v[:, None, :] - v[None, :, :]) ** 2).sum(axis=2))
    edge = d[d > 1e-9].min()
    near = (numpy.abs(d - edge) < 1e-6)
    n = len(v)
    if name == "tesseract":
        faces = {tuple(sorted((a, b, c, e))) : (a, b, c, e) for a in range(n) for b in range(n)
                 if near[a, b] for c in range(n) if near[b, c] and c != a for e in range(n)
                 if near[c, e] and near[e, a] and e != b}
        faces = list(faces.values())
    else:
        faces = [(a, b, c) for a in range(n) for b in range(a + 1, n) if near[a, b]
                 for c in range(b + 1, n) if near[a, c] and near[b, c]]
    return Polytope(vertices=vertices, faces=faces)


def cells_of(vertices, faces, tolerance=1e-4):
    """The hyperplanes that hold a face and three dimensions of vertices and leave every vertex
    on one side: the cells of a convex polytope, each as the set of its vertices."""
    found = {}
    for face in faces:
        c = vertices[face].mean(axis=0)
        a, b = vertices[face[0]] - c, vertices[face[1]] - c
        for w in vertices:
            m = numpy.array([a, b, w - c])
            # The normal: the null space of the three directions, from the SVD.
            _, s, vt = numpy.linalg.svd(m)
            if s[-1] < 1e-9 * s[0]:
                continue
            n = vt[-1]
            side = (vertices - c) @ n
            if side.max() <= tolerance:
                pass
            elif side.min() >= -tolerance:
                n, side = -n, -side
            else:
                continue
            members = frozenset(numpy.nonzero(numpy.abs(side) <= tolerance)[0].tolist())
            # A cell spans three dimensions; a hyperplane touching the face alone does not.
            spread = vertices[list(members)] - vertices[list(members)].mean(axis=0)
            if numpy.linalg.svd(spread, compute_uv=False)[2] > 1e-3:
                found[members] = n
    return list(found)


def plane_rotation(plane, angle):
    i, j = PLANES[plane]
    r = numpy.identity(4)
    r[i, i] = r[j, j] = math.cos(angle)
    r[i, j], r[j, i] = -math.sin(angle), math.sin(angle)
    return r


class Turn:
    """The rotation the events give: each turn acts after the ones before (on the left)."""

    def __init__(self):
        self.matrix = numpy.identity(4)
        self.last = ("x-q", 1)

    def turn(self, plane, angle):
        if angle == 0:
            return
        self.matrix = plane_rotation(plane, angle) @ self.matrix
        self.last = (plane, 1 if angle > 0 else -1)

    def key(self, name):
        plane = TURN_KEYS.get(name.lower())
        if plane:
            self.turn(plane, math.radians(KEY_DEGREES) * (1 if name.islower() else -1))

    def middle_drag(self, points):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.turn("x-q", (x1 - x0) / DRAG_PIXELS_PER_RADIAN)
            self.turn("y-q", (y0 - y1) / DRAG_PIXELS_PER_RADIAN)

    def steady(self):
        plane, sign = self.last
        self.turn(plane, sign * math.radians(STEADY_DEGREES))


def project(projection, p):
    """The image of a turned point, or None."""
    x, y, z, q = p
    if projection == "perspective":
        d = EYE_Q - q
        image = None if d == 0 else [c * EYE_Q / d for c in (x, y, z)]
    elif projection == "parallel":
        image = [c - q * v / PARALLEL[3] for c, v in zip((x, y, z), PARALLEL)]
    else:
        image = None if q == 1 else [c / (1 - q) for c in (x, y, z)]
    if image is None or max(abs(c) for c in image) > FAR_REACH:
        return None
    return image


def colour(q):
    if q <= -1:
        return COLD
    if q >= 1:
        return WARM
    end, t = (COLD, -q) if q < 0 else (WARM, q)
    return tuple(m + (e - m) * t for m, e in zip(MIDDLE, end))


def byte_colour(c):
    return tuple(int(round(255 * v)) for v in c)


def faded(c):
    return tuple(v + (b - v) * FADE for v, b in zip(c, BACKGROUND))


def start_eye():
    """The start camera: distance 4 from the origin at azimuth -2.2 and elevation -0.5."""
    return [float32(c) for c in orbit_eye([0.0, 0.0, 0.0], 4.0, float32(-2.2), float32(-0.5))]


def section_counts(polytope, rotation, h, tolerance=1e-5):
    """(vertices, edges, faces) of the section by q = h of the polytope turned by rotation, cut
    here: its points are the vertices within tolerance of the hyperplane and the edges whose
    ends lie on both sides of it; each face (a face lying in it: each edge of it) through two of
    the points gives an edge between them, and each cell through three points not in a line a
    face (a cell lying in it is no face of a section: it is the section). Also the least
    distance of a vertex from the hyperplane."""
    q = (polytope.vertices @ rotation.T)[:, 3] - h
    side = numpy.where(numpy.abs(q) <= tolerance, 0, numpy.sign(q)).astype(int)
    points = {}  # vertex v on it: ("v", v); edge (a, b) crossing it: ("e", a, b)
    where = {}
    for v in numpy.nonzero(side == 0)[0].tolist():
        points[("v", v)] = polytope.vertices[v] @ rotation.T
    for a, b in polytope.edges:
        if side[a] * side[b] < 0:
            pa, pb = polytope.vertices[a] @ rotation.T, polytope.vertices[b] @ rotation.T
            points[("e", a, b)] = pa + (pb - pa) * (q[a] / (q[a] - q[b]))

    def points_of(vertex_set):
        found = {("v", v) for v in vertex_set if side[v] == 0}
        found |= {key for key in points if key[0] == "e" and key[1] in vertex_set and
                  key[2] in vertex_set}
        return found

    edges = set()
    for face in polytope.faces:
        if (side[face] == 0).all():
            for a, b in zip(face, face[1:] + face[:1]):
                edges.add(frozenset({("v", a), ("v", b)}))
            continue
        on = points_of(set(face))
        if len(on) == 2:
            edges.add(frozenset(on))
    faces = set()
    for cell in polytope.cells:
        if (side[list(cell)] == 0).all():
            continue
        on = points_of(cell)
        if len(on) >= 3:
            spread = numpy.array([points[key] for key in on])
            if numpy.linalg.svd(spread - spread.mean(axis=0), compute_uv=False)[1] > 1e-6:
                faces.add(frozenset(on))
    return (len(points), len(edges), len(faces)), float(numpy.abs(q).min())


def g(x):
    """A number as the trace writes it (%g of the float, -0 as 0)."""
    return "%g" % (float32(x) + 0.0)


# The keys the window takes, by the character they type or X's name for them: the plane keys
# (TURN_KEYS, either case) and these.
OTHER_KEYS = set(" wWpPsS+=-_fF0hH") | {"space", "plus", "minus", "equal", "underscore", "Up",
                                        "Down"}


def takes(name):
    """Whether the window takes the key (by its character or X's name), drawing a frame."""
    return name.lower() in TURN_KEYS or name in OTHER_KEYS


class Window:
    """The window's state as the events leave it, and the trace of a frame. Its camera orbits
    and zooms as the viewer's (the viewer's model) from this window's start."""

    def __init__(self, polytope, name, cells):
        self.polytope, self.name, self.cells = polytope, name, cells
        self.turn = Turn()
        self.projection = 0
        self.h, self.shown, self.turning, self.sweeping, self.sweep_sign = 0.0, 0, 0, 0, 1
        self.camera = viewer_model.Viewer()
        self.camera.eye = start_eye()
        self.camera.azimuth, self.camera.elevation = float32(-2.2), float32(-0.5)
        self.button = 0

    def key(self, name):
        """True when the key draws a frame (the window takes it)."""
        if not takes(name):
            return False
        step = float32(0.05)
        if name in ("plus", "minus", "+", "=", "-", "_", "equal", "underscore", "Up", "Down"):
            up = name in ("plus", "+", "=", "equal", "Up")
            self.h = max(-1.0, min(1.0, float32(self.h + (step if up else -step))))
            self.shown, self.sweeping = 1, 0
        elif name.lower() == "s":
            self.shown = 1 - self.shown
        elif name.lower() == "p":
            self.projection = (self.projection + 1) % 3
        elif name in ("space", " "):
            self.turning = 1 - self.turning
        elif name == "0":
            self.turn.matrix = numpy.identity(4)
            self.h, self.turning, self.sweeping = 0.0, 0, 0
            self.camera.eye = start_eye()
            self.camera.center = [0.0, 0.0, 0.0]
            self.camera.azimuth, self.camera.elevation = float32(-2.2), float32(-0.5)
        else:
            self.turn.key(name)
        return True

    def press(self, button, x, y):
        """GLUT's button (0 left, 1 middle, 2 right) down at (x, y)."""
        self.button = button
        self.camera.press(button, x, y)
        self.last = (x, y)

    def motion(self, x, y):
        if self.button == 1:
            self.turn.middle_drag([self.last, (x, y)])
        else:
            self.camera.motion(x, y)
        self.last = (x, y)
        return self.frame()

    def frame(self):
        p = self.polytope
        r = self.turn.matrix
        counts, _ = section_counts(p, r, self.h)
        lines = ["           Start Draw           ",
                 "Polytope %s: %d vertices, %d edges, %d faces" % (self.name, len(p.vertices),
                                                                   len(p.edges), len(p.faces))
                 + (", %d cells" % len(p.cells) if self.cells else "")]
        lines += ["Rotation row %d (x,y,z,q) (%s)" % (i + 1, " , ".join(g(x) for x in r[i]))
                  for i in range(4)]
        projection = ("perspective", "parallel", "stereographic")[self.projection]
        where = {"perspective": "from (0 , 0 , 0 , 2)", "parallel": "along (0.6 , 0.4 , 0.2 , 1)",
                 "stereographic": "from (0 , 0 , 0 , 1)"}[projection]
        lines.append("Projection %s %s" % (projection, where))
        lines.append("Section q = %s %s: %d vertices, %d edges, %d faces"
                     % (g(self.h), "shown" if self.shown else "hidden", *counts))
        plane, sign = self.turn.last
        sweep = ("rising" if self.sweep_sign > 0 else "falling") if self.sweeping else "off"
        lines.append("Motion steady turn %s (%s %s), sweep %s"
                     % ("on" if self.turning else "off", plane, "+" if sign > 0 else "-", sweep))
        lines.append("Eye (x,y,z) (%s)" % " , ".join(g(c) for c in self.camera.eye))
        lines += ["-----------End Draw-----------", "=============================="]
        return lines


def start_frame():
    """The trace of the start: the tesseract by default."""
    return Window(regular("tesseract"), "tesseract", cells=True).frame()


def numbers(line):
    """The numbers inside the last parentheses of a trace line."""
    return [float(x) for x in line[line.rindex("(") + 1:line.rindex(")")].split(" , ")]


def rotation_of(frame):
    return numpy.array([numbers(line) for line in frame[2:6]])


def frame_problems(i, got, expected):
    """Where frame i differs from the model's: its rotation (which must stay a rotation) beyond
    the trace's six digits of float rounding, any other line at all."""
    problems = []
    rotation = rotation_of(got)
    if not numpy.allclose(rotation, rotation_of(expected), atol=2e-6):
        problems.append("frame %d: rotation %s, the model's %s" % (i, got[2:6], expected[2:6]))
    if numpy.abs(rotation @ rotation.T - numpy.identity(4)).max() > 1e-5:
        problems.append("frame %d: not a rotation" % i)
    problems += ["frame %d line %d: %r, expected %r" % (i, k, got[k], expected[k])
                 for k in range(len(expected)) if k not in (2, 3, 4, 5)
                 and (k >= len(got) or got[k] != expected[k])]
    if len(got) != len(expected):
        problems.append("frame %d: %d lines, the model's %d" % (i, len(got), len(expected)))
    return problems
