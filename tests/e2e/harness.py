"""The end-to-end tests' view of the real programs: a thin layer over the render tool's module,
so the tests drive the viewer through the same code users run. The server and the program are
stopped whatever happens, and their output stays in the artifacts folder. Beside it: each window's
camera (measure.Camera with the window's numbers from hmrender.windows), the checks of the start view's
picture, and the unittest base class the end-to-end tests share."""

import ctypes
import os
import re
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The render tool's module and the windows' numbers as the build tree holds them (the tests are
# given its folder); by default those of the release build.
sys.path.insert(0, os.environ.get("HM_RENDER_DIR") or
                os.path.join(HERE, os.pardir, os.pardir, "build", "release",
                             "hypermeridian-render"))
from hmrender import common, programs, pictures, trace, xsession  # noqa: E402
from hmrender.windows import WINDOWS  # noqa: E402
# The tests' shared runner, in the folder above, for main(): CTest puts that folder on the path,
# but the benchmarks import this module without it.
sys.path.insert(0, os.path.join(HERE, os.pardir))
from measure import Camera, float32  # noqa: E402
import short_names  # noqa: E402

HarnessError = common.RenderError
Image = pictures.Image
require_tools = common.require_tools
FRAME_END = trace.FRAME_END
trace_frames = trace.trace_frames
TITLE_PREFIX = programs.PROGRAMS["hypermeridian"].title


class Xvfb(xsession.Xvfb):
    """An X server of our own on a free display number, its log in the artifacts folder."""

    def __init__(self, artifacts, **kwargs):
        super().__init__(artifacts, **kwargs)
        self.artifacts = artifacts


class Viewer(xsession.Program):
    """A program in its window (the viewer unless another title is given), its trace in
    NAME.trace.txt and its standard error in NAME.stderr.txt of the artifacts folder. closed
    names standard descriptors (0, 1, 2) to start it without, as `prog >&-` does; args is the
    program's command line after its name."""

    def __init__(self, binary, xvfb, artifacts, name="viewer", env=None, title=TITLE_PREFIX,
                 closed=(), args=()):
        super().__init__(binary, xvfb, os.path.join(artifacts, name + ".trace.txt"),
                         os.path.join(artifacts, name + ".stderr.txt"), title, env=env,
                         closed=closed, args=args)
        self.artifacts = artifacts


def fresh_folder(parent, name):
    """An empty folder NAME in parent, whatever an earlier run left there."""
    path = os.path.join(parent, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def write_file(path, text, mode=0o644):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)
    return path


def window_camera(program, eye, center, up):
    """The camera of a program's window: its field of view, planes and size."""
    window = WINDOWS[program]
    return Camera(eye, center, up, fovy=window["fovy"], near=window["near"], far=window["far"],
                  width=window["width"], height=window["height"])


def window_size(program):
    return WINDOWS[program]["width"], WINDOWS[program]["height"]


WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, GREEN, BLUE, MAGENTA = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 0, 255)


def start_camera():
    """The camera of the start view: eye (-1.6, 5, 2) stored as floats, looking at the origin."""
    return window_camera("hypermeridian", [float32(-1.6), 5.0, 2.0], [0.0, 0.0, 0.0],
                         [0.0, 1.0, 0.0])


def lerp(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def check_start_picture(image, camera=None):
    """Problems with a picture of the start view: white background, the red, green and blue axes,
    the magenta gizmo and the black wireframe where the camera puts them (the start camera over
    the window's own size unless another is given, whose size the picture must have)."""
    camera = camera or start_camera()
    problems = []
    width, height = camera.width, camera.height
    if (image.width, image.height) != (width, height):
        return ["window is %dx%d, not %dx%d" % (image.width, image.height, width, height)]
    for corner in [(2, 2), (width - 3, 2), (2, height - 3), (width - 3, height - 3)]:
        if image.pixel(*corner) != WHITE:
            problems.append("corner %s is %s, not white" % (corner, image.pixel(*corner)))
    # Each axis: points along the outer part of the segment, where the wireframe cannot cover
    # all of them, and its cone just past the tip.
    axes = [("x", RED, [2, 0, 0], [2.2, 0, 0]), ("y", GREEN, [0, 2, 0], [0, 2.25, 0]),
            ("z", BLUE, [0, 0, 2], [0, 0, 2.2])]
    for name, colour, tip, cone in axes:
        hits = sum(image.find_near(*camera.window(lerp([0, 0, 0], tip, t)), colour)
                   for t in (0.6, 0.7, 0.8, 0.9, 0.95))
        if hits < 3:
            problems.append("%s axis: colour %s found at %d of 5 points" % (name, colour, hits))
        if not image.find_near(*camera.window(cone), colour, radius=2):
            problems.append("%s axis: no cone of %s at %s" % (name, colour,
                                                                camera.window(cone)))
    # The gizmo: the segment from the origin to the projected q tip (-6, 0, 0). The start
    # camera puts the tip and its sphere below the window's left edge, so the segment leaves
    # the picture at about 0.62 of its length; these points lie past the wireframe and inside.
    for t in (0.4, 0.45, 0.5, 0.55, 0.6):
        point = camera.window(lerp([0, 0, 0], [-6, 0, 0], t))
        if not image.find_near(*point, MAGENTA):
            problems.append("gizmo segment: no magenta near %s" % (point,))
    tip_column, tip_row = camera.window([-6, 0, 0])
    if 0 <= tip_column < width and 0 <= tip_row < height:
        problems.append("gizmo tip expected outside the window, computed at %s"
                        % ((tip_column, tip_row),))
    # The wireframe: every strip starts at the pole (0, 0, 1); the equator sample of longitude 0
    # is (sin 54 - 2 cos 54, 0, 0) = (-0.3666, 0, 0) and of longitude 180 (-sin 54 - 2 cos 54).
    for point in ([0, 0, 1], [-0.3666, 0, 0], [-1.9846, 0, 0], [0, 0, -1]):
        if not image.find_near(*camera.window(point), BLACK, radius=2):
            problems.append("wireframe: no black near %s at %s" % (point, camera.window(point)))
    black = image.count(BLACK)
    if black < 2000:
        problems.append("wireframe: only %d black pixels" % black)
    return problems



# The share of the pixels in which a page's picture may differ from the native window's. Measured
# (chromium, firefox-esr, WebKit): 0.054 % for the first frame in chromium and none in the other
# two, 0.047 % for the net window with and without its key list, 0.19 % for the viewer with its
# grids and guides; the limit is twice the largest.
MOST_DIFFERENT = 0.004


def differing_pixels(a, b, box=None, tolerance=0):
    """How many pixels of box (left, top, right, bottom; the whole picture by default) differ
    between two pictures of the same size, in some channel by more than `tolerance`."""
    pa, pb = a.load(), b.load()
    left, top, right, bottom = box or (0, 0) + a.size
    if tolerance == 0:
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if pa[x, y] != pb[x, y])
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if pa[x, y] != pb[x, y] and
               max(abs(u - v) for u, v in zip(pa[x, y], pb[x, y])) > tolerance)


def differing_fraction(a, b, tolerance=0):
    """The share of the pixels in which two pictures differ (by more than `tolerance` in some
    channel); 1 when their sizes do."""
    if a.size != b.size:
        return 1.0
    return differing_pixels(a, b, tolerance=tolerance) / float(a.size[0] * a.size[1])


def polytope_start_frame(source):
    """The polytope window's start trace as its manual page shows it (docs/polytope.md of the
    source tree)."""
    with open(os.path.join(source, "docs", "polytope.md"), encoding="utf-8") as f:
        page = f.read()
    return re.search(r"```text\n( +Start Draw +\n.*?)```", page, re.S).group(1).splitlines()


def compare_lines(actual, expected, what):
    problems = []
    for i in range(max(len(actual), len(expected))):
        a = actual[i] if i < len(actual) else "<missing>"
        e = expected[i] if i < len(expected) else "<missing>"
        if a != e:
            problems.append("%s line %d: got %r, expected %r" % (what, i + 1, a, e))
    return problems


class TestCase(unittest.TestCase):
    """A test of the real programs: the paths it is given on the command line, and its problem
    lists checked so that every problem shows."""
    binary = artifacts = None

    def assertNoProblems(self, problems, what=""):
        self.assertEqual(problems, [], what)

    def assertFramesMatch(self, frames, want):
        """As many frames as the model's, and every line of them the model's: each differing
        line of every frame shows in one failure."""
        self.assertEqual(len(frames), len(want))
        problems = []
        for i, (got, exp) in enumerate(zip(frames, want)):
            problems += compare_lines(got, exp, "frame %d" % i)
        self.assertNoProblems(problems)

    def assertEachFrame(self, frames, want, what):
        """A frame for each of the model's (the subtest `what`), then each frame, numbered from
        1, a subtest of its own against the model's."""
        with self.subTest(what):
            self.assertEqual(len(frames), len(want),
                             "%d frames for %d events" % (len(frames), len(want)))
        for i, (got, exp) in enumerate(zip(frames, want)):
            with self.subTest(frame=i + 1):
                self.assertNoProblems(compare_lines(got, exp, "frame %d" % (i + 1)))


def main(names):
    """Takes the command line's paths as attributes of harness.TestCase (binary, artifacts, ...
    as named), makes the artifacts folder and runs the file's tests."""
    for name, value in zip(names, sys.argv[1:]):
        setattr(TestCase, name, os.path.abspath(value) if name != "extra" else value)
    if TestCase.artifacts:
        os.makedirs(TestCase.artifacts, exist_ok=True)
    short_names.main()


def close_window(display, window):
    """Asks the window to close as a window manager does (WM_DELETE_WINDOW)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise HarnessError("cannot open display %s" % display)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    sent = x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)
    if not sent:
        raise HarnessError("the close request could not be sent")
