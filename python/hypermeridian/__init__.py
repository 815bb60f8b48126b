"""The hypermeridian toolkit from Python.

The numbers are those of the hypermeridian programs, bit for bit: collection
files are read by the viewer's loader and composed as hypermeridian-affine
composes them, points are mapped by the same kernel, the hypermeridian's
samples and its projections are the viewer's and hypermeridian-affine's, and
the folding net's faces come from the hinges the net window draws. show()
puts the viewer or the net window itself in a notebook, as its web page.

Points are arrays of shape (..., 4), columns x, y, z, q, in float32; arrays
of other real dtypes and nested sequences of numbers are converted. Infinities,
NaN and values beyond float32 raise ValueError, as the collection file loader
refuses them. Results are new float32 arrays (the net's faces: float64).

Example:

    import hypermeridian as hm
    c = hm.read_collection("hypermeridian-affine/examples/move.txt")
    moved = c.map(hm.hypermeridian_points(), step=0.5)   # (41, 21, 4)
    flat = hm.project(moved, c.vector)                   # (41, 21, 3), as the viewer draws
    faces = hm.net_faces(135)                            # (48, 4, 3), as the net window
"""

import html as _html
import json as _json
import os as _os
import tempfile as _tempfile

from ._core import (
    Collection,
    CollectionError,
    CollectionWarning,
    Entry,
    OffError,
    Section,
    __version__,
    arcs,
    hypermeridian_points,
    net_faces,
    perspective,
    project,
    read_collection,
    slice,
    stereographic,
    unit_sphere,
    _off_text,
    _polytope,
    _read_off,
    _solid_file,
)

__all__ = [
    "Collection",
    "CollectionError",
    "CollectionWarning",
    "Entry",
    "OffError",
    "Page",
    "Polytope",
    "Section",
    "arcs",
    "hypermeridian_points",
    "net_faces",
    "perspective",
    "polytope",
    "project",
    "read_collection",
    "read_off",
    "export",
    "show",
    "slice",
    "stereographic",
    "unit_sphere",
    "write_off",
]

_SOLID_FORMATS = {".stl": "stl", ".glb": "glb"}


class Polytope:
    """A 4-D polytope whole, as polytope() makes it and read_off() reads it.

    vertices: float32 (V, 4); edges: int64 (E, 2), each pair of vertices next to each other
    round a face once, the smaller number first, in ascending order; faces: a list of int64
    arrays, each face's vertex numbers in order round it; cells: a list of int64 arrays, each
    cell's face numbers in ascending order, or empty for a polytope read from a file whose faces
    bound no convex polytope (then it has no cells, and its sections have edges only).
    The arrays are read-only, so that they keep agreeing with each other.

    It unpacks as (vertices, faces), as read_off()'s tuple did: vertices, faces = read_off(path).
    """

    __slots__ = ("vertices", "edges", "faces", "cells")

    def __init__(self, vertices, edges, faces, cells):
        for array in [vertices, edges] + list(faces) + list(cells):
            array.flags.writeable = False
        self.vertices, self.edges, self.faces, self.cells = vertices, edges, faces, cells

    def __iter__(self):
        return iter((self.vertices, self.faces))

    def __repr__(self):
        return "<Polytope: %d vertices, %d edges, %d faces, %d cells>" % (
            len(self.vertices), len(self.edges), len(self.faces), len(self.cells))


def polytope(diagram):
    """The polytope diagram names, whole with its cells, as hypermeridian-affine --polytope
    makes it (see its manual page, DIAGRAMS): a name (5-cell, tesseract, 16-cell, 24-cell,
    120-cell, 600-cell, snub 24-cell, grand antiprism) or a Coxeter-Dynkin diagram written inline
    (x4o3o3o, x3o3o5o, "x5o x6o", "x x5o3o", s3s4o3o), centred on the origin with circumradius 1.

    Raises ValueError saying what is wrong with the diagram and where.
    """
    return Polytope(*_polytope(diagram))


def read_off(path):
    """Reads a 4-D polytope from an OFF file (a str, bytes or os.PathLike path) with
    hypermeridian-affine's own OFF reader, as --off reads it (the headers 4OFF, nOFF 4 and their
    C, N, 4 and n prefixes, a cell block after the faces read and dropped; see the program's
    manual page): a Polytope, its vertices and faces in the file's order, its cells found from
    its faces where they bound a convex polytope.

    A FIFO's writer is waited for, as the program waits for it. Raises OSError where the file
    does not open, as open() does (FileNotFoundError, PermissionError, IsADirectoryError), OffError
    with the program's message for a file it would refuse, and ValueError for a name holding a NUL
    byte.
    """
    return Polytope(*_read_off(path))


def write_off(polytope, path, *, cells=False):
    """Writes a Polytope as a 4OFF file, bit for bit the file hypermeridian-affine --format off
    writes for it at an identity map, where a -0 is 0 (with cells=True, its --cells: the counts
    line's fourth number, each cell as its face count and face numbers after the faces). The
    file is written whole or not at all.

    Raises ValueError for vertices or faces the program would not hold, or cells=True for a
    polytope without cells; OSError where the file cannot be written.
    """
    if cells and len(polytope.cells) == 0:
        raise ValueError("write_off(cells=True): the polytope has no cells (read_off() finds "
                         "them only where its faces bound a convex polytope)")
    data = _off_text(polytope.vertices, polytope.faces, polytope.cells if cells else None)
    _write_whole(path, data)


def _write_whole(path, data):
    """The bytes written to path whole or not at all: into a temporary file beside it, given
    the mode a new file would get (or the old file's), then renamed over it."""
    target = _os.path.realpath(_os.fsdecode(_os.fspath(path)))
    folder, name = _os.path.split(target)
    handle, temporary = _tempfile.mkstemp(prefix="." + name + ".", dir=folder)
    try:
        with _os.fdopen(handle, "wb") as f:
            f.write(data)
        try:
            mode = _os.stat(target).st_mode & 0o7777
        except FileNotFoundError:
            mask = _os.umask(0)
            _os.umask(mask)
            mode = 0o666 & ~mask
        _os.chmod(temporary, mode)
        _os.replace(temporary, target)
    except BaseException:
        _os.unlink(temporary)
        raise


def export(figure, path, faces=None, *, tube=None, ball=None, sides=12, edges=False):
    """Writes a figure as a solid to print or to open in Blender, bit for bit the file
    hypermeridian-affine's --format stl or glb writes for it: binary STL for a path ending in
    .stl, binary glTF 2.0 for one ending in .glb.

    figure is a Section (from slice()): the closed shell of its faces when they bound a solid,
    or, with edges=True or where it has no inside, its edges as tubes and its vertices as
    balls. Or it is projected points, shape (..., 3): with faces (a sequence of sequences of
    vertex numbers, as read_off() gives them) the vertices (V, 3) of a polytope whose faces'
    edges become tubes; without, polylines along the second-last axis (project() of
    hypermeridian_points() is 41 of 21), each segment a tube; a ball at every point.

    tube is the tubes' radius, in the figure's units (glTF takes them as metres), needed
    wherever there are tubes; ball the balls' (default twice the tube's, and more than it);
    sides the sides around a tube or a ball (3 to 1000). Every solid is checked closed and
    manifold before it is written. The file is written whole or not at all.

    Raises ValueError for a figure or sizes the program would refuse, an empty solid and one
    that would not be closed and manifold; OSError where the file cannot be written.
    """
    path = _os.fsdecode(_os.fspath(path))
    suffix = _os.path.splitext(path)[1].lower()
    if suffix not in _SOLID_FORMATS:
        raise ValueError("%r ends in neither .stl nor .glb, the formats export() writes"
                         % path)
    data = _solid_file(figure, _SOLID_FORMATS[suffix], faces, tube, ball, sides, edges)
    _write_whole(path, data)


# The page of each program, as scripts/web builds and the install puts them.
_PAGES = {"viewer": "hypermeridian.html", "net": "hypermeridian-net.html",
          "polytope": "hypermeridian-polytope.html"}
# The page's line that a show() asking for a polytope fills in (web/page.html).
_START = "var HM_START = {};"


def _page_folders():
    """Where the pages may be: inside the package (a wheel built beside them), then the folder
    the build wrote down (the build tree's, or the installed share/hypermeridian/web)."""
    here = _os.path.dirname(_os.path.abspath(__file__))
    folders = [_os.path.join(here, "web")]
    try:
        from ._pages import FOLDERS
    except ImportError:
        FOLDERS = []
    folders += [_os.path.normpath(_os.path.join(here, folder)) for folder in FOLDERS]
    return folders


class Page:
    """A program's web page as a notebook shows it: the page's own single file in an iframe's
    srcdoc, so it runs with nothing served. html is the page, path the file it was read from."""

    def __init__(self, path, width="100%", height=820, start=None):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.html = f.read()
        if start:
            # Inside a script element: no "</" may end it early.
            self.html = self.html.replace(_START, "var HM_START = %s;" % _json.dumps(start)
                                          .replace("</", "<\\/"), 1)
        self.width = width
        self.height = height

    def _repr_html_(self):
        return '<iframe srcdoc="%s" width="%s" height="%s" style="border: 0"></iframe>' % (
            _html.escape(self.html, quote=True), _html.escape(str(self.width), quote=True),
            _html.escape(str(self.height), quote=True))

    def __repr__(self):
        return "<hypermeridian.Page %r>" % self.path


def show(program="viewer", width="100%", height=820, polytope=None):
    """show(program='viewer', width='100%', height=820, polytope=None) -> Page

The viewer ('viewer'), the net window ('net') or the polytope window
('polytope') as its web page, for a notebook: the returned Page displays as
the running page, keys, mouse and trace as in a browser. For 'polytope',
polytope is the polytope it shows, by name or Coxeter diagram as
hypermeridian-polytope --polytope takes it ('600-cell', 'x5o x6o'; the
tesseract when None); a name the program refuses is said on the page. The
pages are the ones scripts/web builds (in build/web of the source tree) or
`cmake --install` puts in share/hypermeridian/web.

Raises ValueError for another program, or a polytope for another program,
TypeError for a polytope that is not a str, and FileNotFoundError where the
page was never built, naming the folders looked in and scripts/web."""
    if program not in _PAGES:
        raise ValueError("program must be 'viewer', 'net' or 'polytope', not %r" % (program,))
    if polytope is not None and program != "polytope":
        raise ValueError("polytope is for the program 'polytope', not %r" % (program,))
    if polytope is not None and not isinstance(polytope, str):
        raise TypeError("polytope must be a name or a diagram (str), not %s"
                        % type(polytope).__name__)
    name = _PAGES[program]
    folders = _page_folders()
    for folder in folders:
        path = _os.path.join(folder, name)
        if _os.path.isfile(path):
            return Page(path, width, height, {"polytope": polytope} if polytope else None)
    raise FileNotFoundError(
        2, "no web page %s in %s: build the pages with scripts/web in the source tree (then "
        "`cmake --install` again where the package was installed)" % (name, ", ".join(folders)),
        name)
