"""Runs the real viewer in a real X server (Xvfb with Mesa's software GL) and drives it as a
user would: real key presses and mouse drags through xdotool, its console trace read from a file,
screenshots taken from the window with xwd. Every wait is bounded; the server and the viewer are
stopped whatever happens, and their output stays in the artifacts folder."""

import math
import sys
import os
import select
import shutil
import struct
import subprocess
import time
import zlib

TITLE_PREFIX = "Velmora XYQZ. Meridian#1."
FRAME_END = "=============================="


class HarnessError(Exception):
    pass


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise HarnessError("missing tools: " + " ".join(missing)
                           + " (scripts/install-deps installs them)")


class Xvfb:
    """An X server of our own on a free display number, for the life of a with-block."""

    def __init__(self, artifacts, screen="1024x768x24"):
        self.artifacts = artifacts
        self.screen = screen
        self.process = None
        self.display = None

    def __enter__(self):
        require_tools("Xvfb", "xdotool", "xwd")
        os.makedirs(self.artifacts, exist_ok=True)
        read_fd, write_fd = os.pipe()
        log = open(os.path.join(self.artifacts, "xvfb.log"), "wb")
        # Every descriptor goes to a file: a server holding CTest's pipes would keep it waiting.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_fd,),
            start_new_session=True)
        os.close(write_fd)
        log.close()
        text = b""
        deadline = time.monotonic() + 20
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self.process.poll() is not None:
                os.close(read_fd)
                self.__exit__(None, None, None)
                raise HarnessError("Xvfb did not report a display (see xvfb.log)")
            ready, _, _ = select.select([read_fd], [], [], remaining)
            if ready:
                chunk = os.read(read_fd, 64)
                if not chunk:
                    break
                text += chunk
        os.close(read_fd)
        self.display = ":" + text.decode().strip()
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        return False

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        return env


class Viewer:
    """The hypermeridian program in its window, with its trace going to a file. closed names
    standard descriptors (0, 1, 2) to start it without, as `prog >&-` does."""

    def __init__(self, binary, xvfb, artifacts, name="viewer", env=None, closed=()):
        self.binary = binary
        self.extra_env = env or {}
        self.closed = tuple(closed)
        self.xvfb = xvfb
        self.artifacts = artifacts
        self.trace_path = os.path.join(artifacts, name + ".trace.txt")
        self.stderr_path = os.path.join(artifacts, name + ".stderr.txt")
        self.process = None
        self.window = None

    def __enter__(self):
        out = open(self.trace_path, "wb")
        err = open(self.stderr_path, "wb")
        env = self.xvfb.env()
        env.update(self.extra_env)
        closed = self.closed

        def close_descriptors():
            for fd in closed:
                os.close(fd)

        self.process = subprocess.Popen([self.binary], stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=err, env=env, start_new_session=True,
                                        preexec_fn=close_descriptors if closed else None)
        out.close()
        err.close()
        found = self.xdotool("search", "--sync", "--name", TITLE_PREFIX, timeout=15)
        ids = found.split()
        if not ids:
            raise HarnessError("the viewer's window did not appear")
        self.window = ids[0]
        # No window manager: activation is not supported, focus is.
        self.xdotool("windowfocus", "--sync", self.window, timeout=10)
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        return False

    def alive(self):
        return self.process.poll() is None

    def xdotool(self, *args, timeout=20):
        try:
            result = subprocess.run(["xdotool", *args], env=self.xvfb.env(),
                                    stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=timeout, check=False)
        except subprocess.TimeoutExpired:
            raise HarnessError("xdotool %s timed out" % " ".join(args))
        if result.returncode != 0:
            raise HarnessError("xdotool %s failed: %s" % (" ".join(args),
                                                          result.stderr.decode().strip()))
        return result.stdout.decode()

    def key(self, *names):
        self.xdotool("key", "--delay", "5", *names)

    def drag(self, button, points):
        """Press at the first point, move through the rest, release at the last."""
        args = ["mousemove", "--window", self.window, str(points[0][0]), str(points[0][1]),
                "mousedown", str(button)]
        for x, y in points[1:]:
            args += ["mousemove", "--window", self.window, str(x), str(y)]
        args += ["mouseup", str(button)]
        self.xdotool(*args, timeout=60)

    def trace_lines(self):
        with open(self.trace_path, "r", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return lines

    def frames(self):
        """The trace cut into frames, each ending with its line of equals signs."""
        frames, current = [], []
        for line in self.trace_lines():
            current.append(line)
            if line == FRAME_END:
                frames.append(current)
                current = []
        return frames

    def wait_for_frames(self, count, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if len(self.frames()) >= count:
                return self.frames()
            if not self.alive():
                raise HarnessError("the viewer exited with %s" % self.process.returncode)
            time.sleep(0.02)
        raise HarnessError("expected %d frames, saw %d" % (count, len(self.frames())))

    def settle(self, quiet=0.3, timeout=30):
        """Waits until no new trace line arrives for a while: every event has been drawn."""
        deadline = time.monotonic() + timeout
        size, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = os.path.getsize(self.trace_path)
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            time.sleep(0.02)
        raise HarnessError("the trace kept growing")

    def rss_kib(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise HarnessError("no VmRSS")

    def screenshot(self, png_path):
        try:
            raw = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.xvfb.env(),
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=20,
                                 check=True).stdout
        except (subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
            raise HarnessError("xwd failed: %s" % e)
        image = Image.from_xwd(raw)
        image.save_png(png_path)
        return image


class Image:
    """An RGB picture read from an X window dump."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    @staticmethod
    def from_xwd(data):
        fields = struct.unpack(">25I", data[:100])
        header_size, _, _, depth, width, height = fields[:6]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
        if bits_per_pixel != 32 or depth != 24:
            raise HarnessError("unexpected window dump: depth %d, %d bits" % (depth,
                                                                               bits_per_pixel))
        offset = header_size + ncolors * 12
        order = "<" if byte_order == 0 else ">"

        def channel(value, mask):
            shift = (mask & -mask).bit_length() - 1
            return (value & mask) >> shift

        rows = []
        for y in range(height):
            start = offset + y * bytes_per_line
            values = struct.unpack_from(order + "%dI" % width, data, start)
            rows.append([(channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask))
                         for v in values])
        return Image(width, height, rows)

    def pixel(self, x, y):
        return self.rows[y][x]

    def find_near(self, x, y, colour, radius=3):
        """True when a pixel of exactly this colour lies within radius of (x, y)."""
        for yy in range(max(0, y - radius), min(self.height, y + radius + 1)):
            for xx in range(max(0, x - radius), min(self.width, x + radius + 1)):
                if self.rows[yy][xx] == colour:
                    return True
        return False

    def count(self, colour):
        return sum(row.count(colour) for row in self.rows)

    def save_png(self, path):
        raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.rows)

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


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
