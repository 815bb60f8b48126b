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
    read_off,
    slice,
    stereographic,
    unit_sphere,
    _solid_file,
)

__all__ = [
    "Collection",
    "CollectionError",
    "CollectionWarning",
    "Entry",
    "OffError",
    "Page",
    "Section",
    "arcs",
    "hypermeridian_points",
    "net_faces",
    "perspective",
    "project",
    "read_collection",
    "read_off",
    "export",
    "show",
    "slice",
    "stereographic",
    "unit_sphere",
]

_SOLID_FORMATS = {".stl": "stl", ".glb": "glb"}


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
    target = _os.path.realpath(path)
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
