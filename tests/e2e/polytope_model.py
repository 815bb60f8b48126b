"""The polytope window computed apart from the program, in NumPy doubles: the polytope read from
its 4OFF file (a face a line, any colour after its vertices dropped), centred and scaled to
circumradius 1; the rotation as the
product of the plane rotations its key table gives; the three projections by their formulas;
the colour scale; the start camera; and the section by q = h cut here from the polytope's own
edges, faces and cells (the cells found as the supporting hyperplanes through its faces)."""

import math

import numpy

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
