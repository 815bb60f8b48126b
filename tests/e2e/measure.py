"""Computations and readings the tests and the benchmarks share, each written once and apart
from the code under test: single-precision rounding, the camera (gluLookAt and gluPerspective
from the matrices of their manual pages, and the orbit that places the eye), a process's
figures from /proc, and callgrind's instruction totals. Plain Python, no other module."""

import math
import os
import struct


def float32(x):
    """The nearest single-precision value, as the programs store their numbers."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def orbit_eye(center, distance, azimuth, elevation):
    """Where the orbit puts the eye, in double precision: at distance from center, turned by
    azimuth about the vertical and raised by -elevation (radians)."""
    ce = math.cos(elevation)
    return [center[0] + distance * ce * math.cos(-azimuth),
            center[1] + distance * math.sin(-elevation),
            center[2] + distance * ce * math.sin(-azimuth)]


def _normalise(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


class Camera:
    """Where a point of 3-space lands in a window of width x height pixels, and the ray through a
    pixel, in double precision: the eye, the point looked at and the up direction as gluLookAt
    takes them, the vertical field of view (degrees) and the near and far planes as
    gluPerspective does, with the window's aspect."""

    def __init__(self, eye, center, up, fovy, near, far, width, height):
        self.eye, self.center, self.up = eye, center, up
        self.fovy, self.near, self.far = fovy, near, far
        self.width, self.height = width, height
        self.aspect = float(width) / float(height)

    def axes(self):
        """The camera's side, up and forward directions."""
        f = _normalise([c - e for c, e in zip(self.center, self.eye)])
        s = _normalise(_cross(f, self.up))
        return s, _cross(s, f), f

    def window(self, point):
        """(column, row) of the pixel, row 0 at the top as in the screenshot."""
        s, u, f = self.axes()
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

    def ray(self, column, row):
        """The unit direction from the eye through the middle of a pixel (row 0 at the top)."""
        s, u, f = self.axes()
        half = math.tan(math.radians(self.fovy / 2.0))
        x = ((column + 0.5) / self.width * 2 - 1) * half * self.width / self.height
        y = ((self.height - 1 - row + 0.5) / self.height * 2 - 1) * half
        return _normalise([a + x * b + y * c for a, b, c in zip(f, s, u)])


# A process as /proc shows it ---------------------------------------------------------------

def stat_fields(pid):
    """The fields of /proc/PID/stat after the command name (the state first), or None once the
    process is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None


def running(pid):
    """Whether pid is a live process (a zombie waiting for its parent has ended)."""
    fields = stat_fields(pid)
    return fields is not None and fields[0] != "Z"


def children_of(pid):
    found = []
    for name in os.listdir("/proc"):
        fields = stat_fields(int(name)) if name.isdigit() else None
        if fields and int(fields[1]) == pid:
            found.append(int(name))
    return found


def cpu_seconds(pid):
    """User and system time of the whole process so far, all its threads."""
    fields = stat_fields(pid)
    if fields is None:
        raise ProcessLookupError(pid)
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    """The process's resident memory now, in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise ValueError("no VmRSS for process %d" % pid)


# callgrind ---------------------------------------------------------------------------------

def callgrind_total(path):
    """The instruction total of a callgrind output file."""
    with open(path) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise ValueError("no instruction total in " + path)
