"""The end-to-end tests' view of the real programs: a thin layer over the render tool's module,
so the tests drive the viewer through the same code users run. The server and the program are
stopped whatever happens, and their output stays in the artifacts folder. Beside it: the start
camera's projection worked out independently, and the checks of the start view's picture."""

import ctypes
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                "hypermeridian-render"))
import hmrender  # noqa: E402

HarnessError = hmrender.RenderError
Image = hmrender.Image
require_tools = hmrender.require_tools
FRAME_END = hmrender.FRAME_END
trace_frames = hmrender.trace_frames
TITLE_PREFIX = hmrender.PROGRAMS["hypermeridian"].title


class Xvfb(hmrender.Xvfb):
    """An X server of our own on a free display number, its log in the artifacts folder."""

    def __init__(self, artifacts, **kwargs):
        super().__init__(artifacts, **kwargs)
        self.artifacts = artifacts


class Viewer(hmrender.Program):
    """A program in its window (the viewer unless another title is given), its trace in
    NAME.trace.txt and its standard error in NAME.stderr.txt of the artifacts folder. closed
    names standard descriptors (0, 1, 2) to start it without, as `prog >&-` does."""

    def __init__(self, binary, xvfb, artifacts, name="viewer", env=None, title=TITLE_PREFIX,
                 closed=()):
        super().__init__(binary, xvfb, os.path.join(artifacts, name + ".trace.txt"),
                         os.path.join(artifacts, name + ".stderr.txt"), title, env=env,
                         closed=closed)
        self.artifacts = artifacts


class Camera:
    """Where a point of 3-space lands in the 800x600 window, worked out from the definitions of
    gluPerspective and gluLookAt (the matrices of their manual pages), in double precision."""

    def __init__(self, eye, center, up, fovy=50.0, aspect=800.0 / 600.0, near=0.3, far=300.0,
                 width=800, height=600):
        self.eye, self.center, self.up = eye, center, up
        self.fovy, self.aspect, self.near, self.far = fovy, aspect, near, far
        self.width, self.height = width, height

    @staticmethod
    def _normalise(v):
        length = math.sqrt(sum(c * c for c in v))
        return [c / length for c in v]

    @staticmethod
    def _cross(a, b):
        return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]

    def window(self, point):
        """(column, row) of the pixel, row 0 at the top as in the screenshot."""
        f = self._normalise([c - e for c, e in zip(self.center, self.eye)])
        s = self._normalise(self._cross(f, self.up))
        u = self._cross(s, f)
        d = [p - e for p, e in zip(point, self.eye)]
        eye_x = sum(a * b for a, b in zip(s, d))
        eye_y = sum(a * b for a, b in zip(u, d))
        eye_z = -sum(a * b for a, b in zip(f, d))
        cot = 1.0 / math.tan(math.radians(self.fovy) / 2.0)
        clip_w = -eye_z
        ndc_x = (cot / self.aspect) * eye_x / clip_w
        ndc_y = cot * eye_y / clip_w
        column = (ndc_x + 1.0) / 2.0 * self.width
        from_bottom = (ndc_y + 1.0) / 2.0 * self.height
        return int(math.floor(column)), int(self.height - 1 - math.floor(from_bottom))


def float32(x):
    """The nearest single-precision value, as the program stores its numbers."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, GREEN, BLUE, MAGENTA = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 0, 255)


def start_camera():
    """The camera of the start view: eye (-1.6, 5, 2) stored as floats, looking at the origin."""
    return Camera([float32(-1.6), 5.0, 2.0], [0.0, 0.0, 0.0], [0.0, 1.0, 0.0])


def lerp(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def check_start_picture(image, camera=None):
    """Problems with a picture of the start view: white background, the red, green and blue axes,
    the magenta gizmo and the black wireframe where the camera puts them."""
    camera = camera or start_camera()
    problems = []
    if (image.width, image.height) != (800, 600):
        return ["window is %dx%d, not 800x600" % (image.width, image.height)]
    for corner in [(2, 2), (797, 2), (2, 597), (797, 597)]:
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
    if 0 <= tip_column < 800 and 0 <= tip_row < 600:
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



def compare_lines(actual, expected, what):
    problems = []
    for i in range(max(len(actual), len(expected))):
        a = actual[i] if i < len(actual) else "<missing>"
        e = expected[i] if i < len(expected) else "<missing>"
        if a != e:
            problems.append("%s line %d: got %r, expected %r" % (what, i + 1, a, e))
    return problems


def finish(problems, artifacts, success):
    """Prints the problems (the artifacts stay for a look) or the success line; the exit code."""
    if problems:
        print("\n".join(problems[:40]))
        print("artifacts kept in", artifacts)
        return 1
    print(success)
    return 0


def run_test(main):
    """Runs a test's main and exits with its code; a harness failure is a failed test."""
    try:
        code = main()
    except HarnessError as e:
        print("harness:", e)
        code = 1
    sys.exit(code)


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
