"""Drives a window program on a virtual X server of its own: Xvfb, the program in its window with
its console trace going to a file, real key presses and drags sent through xdotool, screenshots
taken with xwd and read through ImageMagick and Pillow, and the render scripts that string these
together. The render tool and the end-to-end tests share this module, so what the tests check is
what users get. Every wait is bounded and every child process is stopped whatever happens."""

import io
import os
import re
import select
import shutil
import signal
import stat
import subprocess
import tempfile
import time

try:
    from PIL import Image as PILImage
except ImportError:  # reported when a picture is first needed, with the package to install
    PILImage = None

FRAME_END = "=============================="

# The virtual screen: wide enough that a drag can run far past the right and bottom edges of an
# 800x600 window; the window's own position bounds how far left and up it can go.
SCREEN = (1600, 1200)


class RenderError(Exception):
    """A failure while running: the program died, a window never came, a tool failed."""
    exit_code = 1
    # Whether OUTDIR holds the run's logs by the time this is raised.
    logs_written = True


class SetupError(RenderError):
    """Something wrong before anything was started: a bad script, option, binary or tool."""
    exit_code = 2


class ProgramInfo:
    """Where a program is found and how its window is known."""

    def __init__(self, name, build_path, title, window=None, frame_end=FRAME_END):
        self.name = name
        self.build_path = build_path  # relative to the top of a build tree
        self.title = title            # the start of its window title
        self.window = window          # (x, y, width, height) where it opens, when known
        self.frame_end = frame_end    # the trace line that ends a frame; None if it has none


PROGRAMS = {
    "hypermeridian": ProgramInfo("hypermeridian", "app/hypermeridian",
                                 "Velmora XYQZ. Meridian#1.", (100, 150, 800, 600)),
    # The net window writes a status line when figure or angle change, not a trace per frame.
    "hypermeridian-net": ProgramInfo("hypermeridian-net", "hypermeridian-net/hypermeridian-net",
                                     "hypermeridian-net", (100, 150, 800, 600), frame_end=None),
}


def printable(text, limit=120):
    """Text from outside, safe to print: control and non-ASCII characters escaped, cut short."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif 32 <= code < 127:
            out.append(ch)
        elif code < 256:
            out.append("\\x%02x" % code)
        else:
            out.append("\\u%04x" % code if code < 0x10000 else "\\U%08x" % code)
    joined = "".join(out)
    return joined if len(joined) <= limit else joined[:limit] + "..."


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise SetupError("missing tools: " + " ".join(missing)
                         + " (scripts/install-deps installs them)")


def require_pillow():
    if PILImage is None:
        raise SetupError("Pillow is missing: install python3-pil and run with /usr/bin/python3"
                         " (scripts/install-deps installs it)")


def find_program(info, here):
    """The program's binary: installed beside this tool, in the build tree this tool sits in, in
    the build tree of the source tree it sits in, or on PATH."""
    candidates = [os.path.join(here, info.name),
                  os.path.join(here, os.pardir, info.build_path),
                  os.path.join(here, os.pardir, "build", "release", info.build_path)]
    for path in candidates:
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return os.path.normpath(path)
    found = shutil.which(info.name)
    if found:
        return found
    raise SetupError("no %s program found (looked in %s and on PATH); build it or name it with "
                     "--binary" % (info.name, ", ".join(os.path.normpath(c) for c in candidates)))


def stop(process):
    """Ends a process started in a session of its own, and whatever it started in its group (a
    wrapper script's program would otherwise outlive it)."""
    if process and process.poll() is None:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=10)
                return
            except subprocess.TimeoutExpired:
                continue


def how_it_ended(returncode):
    if returncode < 0:
        return "was killed by signal %d" % -returncode
    return "exited with status %d" % returncode


class Xvfb:
    """An X server of our own on a free display number, for the life of a with-block. Its log
    goes to xvfb.log in log_dir."""

    def __init__(self, log_dir, screen="%dx%dx24" % SCREEN):
        self.log_dir = log_dir
        self.screen = screen
        self.process = None
        self.display = None

    def __enter__(self):
        require_tools("Xvfb", "xdotool", "xwd", "convert")
        os.makedirs(self.log_dir, exist_ok=True)
        read_fd, write_fd = os.pipe()
        log = open(os.path.join(self.log_dir, "xvfb.log"), "wb")
        # Every descriptor goes to a file: a server holding CTest's pipes would keep it waiting.
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen,
                 "-nolisten", "tcp", "-noreset"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_fd,),
                start_new_session=True)
        finally:
            os.close(write_fd)
            log.close()
        text = b""
        deadline = time.monotonic() + 20
        try:
            while not text.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self.process.poll() is not None:
                    raise RenderError("Xvfb did not report a display (see %s)"
                                      % os.path.join(self.log_dir, "xvfb.log"))
                ready, _, _ = select.select([read_fd], [], [], remaining)
                if ready:
                    chunk = os.read(read_fd, 64)
                    if not chunk:
                        raise RenderError("Xvfb closed its display pipe (see %s)"
                                          % os.path.join(self.log_dir, "xvfb.log"))
                    text += chunk
        except BaseException:
            stop(self.process)
            raise
        finally:
            os.close(read_fd)
        self.display = ":" + text.decode().strip()
        return self

    def __exit__(self, *exc):
        stop(self.process)
        return False

    def env(self):
        """The environment for our clients: our display only, never the user's own."""
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.display
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        return env


def title_pattern(prefix):
    """xdotool matches titles with extended regular expressions: the prefix taken literally."""
    return "^" + re.sub(r"([][.^$*+?(){}|\\])", r"\\\1", prefix)


def cut_frames(lines):
    """Trace lines cut into frames, each ending with its line of equals signs; the lines after
    the last such line are left out."""
    frames, current = [], []
    for line in lines:
        current.append(line)
        if line == FRAME_END:
            frames.append(current)
            current = []
    return frames


def trace_frames(path):
    """The frames of a trace file."""
    with open(path, "r", errors="replace") as f:
        return cut_frames(f.read().split("\n"))


class Program:
    """A window program under Xvfb, its trace and its standard error going to files."""

    def __init__(self, binary, xvfb, trace_path, stderr_path, title, env=None,
                 window_timeout=20, frame_end=FRAME_END, closed=()):
        self.binary = binary
        # Standard descriptors (0, 1, 2) the program starts without, as `prog >&-` does.
        self.closed = tuple(closed)
        self.xvfb = xvfb
        self.trace_path = trace_path
        self.stderr_path = stderr_path
        self.title = title
        self.extra_env = env or {}
        self.window_timeout = window_timeout
        self.frame_end = frame_end
        self.process = None
        self.window = None
        self.origin = None
        self.size = None
        self._frames = []
        self._current = []
        self._offset = 0
        self._pending = b""

    def __enter__(self):
        env = self.xvfb.env()
        env.update(self.extra_env)
        closed = self.closed

        def close_descriptors():
            for fd in closed:
                os.close(fd)

        with open(self.trace_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.process = subprocess.Popen([self.binary], stdin=subprocess.DEVNULL,
                                                stdout=out, stderr=err, env=env,
                                                start_new_session=True,
                                                preexec_fn=close_descriptors if closed else None)
            except OSError as e:
                raise SetupError("cannot start %s: %s" % (printable(self.binary), e.strerror))
        try:
            self._wait_for_window()
            # No window manager: activation is not supported, focus is.
            self.xdotool("windowfocus", "--sync", self.window, timeout=10)
            self._read_geometry()
        except BaseException:
            stop(self.process)
            raise
        return self

    def __exit__(self, *exc):
        stop(self.process)
        return False

    def _wait_for_window(self):
        deadline = time.monotonic() + self.window_timeout
        pattern = title_pattern(self.title)
        while True:
            if self.process.poll() is not None:
                raise RenderError("%s %s before showing its window (its output: %s)"
                                  % (printable(self.binary), how_it_ended(self.process.returncode),
                                     self.stderr_path))
            result = self._run_xdotool(["search", "--onlyvisible", "--name", pattern], 10)
            ids = result.stdout.decode(errors="replace").split()
            if result.returncode == 0 and ids:
                self.window = ids[0]
                return
            if time.monotonic() >= deadline:
                raise RenderError("no window titled %r appeared within %g s; %s is still running"
                                  " (its output: %s)" % (self.title, self.window_timeout,
                                                         printable(self.binary),
                                                         self.stderr_path))
            time.sleep(0.05)

    def _read_geometry(self):
        text = self.xdotool("getwindowgeometry", self.window, timeout=10)
        position = re.search(r"Position:\s*(-?\d+),(-?\d+)", text)
        size = re.search(r"Geometry:\s*(\d+)x(\d+)", text)
        if not position or not size:
            raise RenderError("cannot read the window's geometry from xdotool: %s"
                              % printable(text))
        self.origin = (int(position.group(1)), int(position.group(2)))
        self.size = (int(size.group(1)), int(size.group(2)))

    def alive(self):
        return self.process.poll() is None

    def _run_xdotool(self, args, timeout):
        try:
            return subprocess.run(["xdotool", *args], env=self.xvfb.env(),
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=timeout, check=False)
        except subprocess.TimeoutExpired:
            raise RenderError("xdotool %s timed out" % " ".join(args[:4]))

    def xdotool(self, *args, timeout=20):
        result = self._run_xdotool(list(args), timeout)
        if result.returncode != 0:
            raise RenderError("xdotool %s failed: %s"
                              % (" ".join(args[:4]),
                                 printable(result.stderr.decode(errors="replace").strip())))
        return result.stdout.decode(errors="replace")

    def key(self, *names):
        """Each name is an X key name as xdotool knows it; an upper-case letter goes with
        shift."""
        self.xdotool("key", "--delay", "5", *names, timeout=20 + len(names) // 20)

    def check_drag(self, points):
        return drag_problem(points, self.origin, self.size)

    def drag(self, button, points):
        """Press at the first point, move through the rest, release at the last. Points are in
        window coordinates and may lie outside the window: they are sent as screen coordinates,
        which xdotool takes even where the window's would be negative."""
        problem = self.check_drag(points)
        if problem:
            raise RenderError("drag: " + problem)
        ox, oy = self.origin
        args = ["mousemove", str(ox + points[0][0]), str(oy + points[0][1]),
                "mousedown", str(button)]
        for x, y in points[1:]:
            args += ["mousemove", str(ox + x), str(oy + y)]
        args += ["mouseup", str(button)]
        self.xdotool(*args, timeout=60 + len(points) // 10)

    def trace_lines(self):
        with open(self.trace_path, "r", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return lines

    def _read_frames(self):
        # Only what is new since the last look, up to the last whole line.
        with open(self.trace_path, "rb") as f:
            f.seek(self._offset)
            data = f.read()
        self._offset += len(data)
        data = self._pending + data
        cut = data.rfind(b"\n") + 1
        self._pending = data[cut:]
        for line in data[:cut].decode(errors="replace").split("\n")[:-1]:
            self._current.append(line)
            if line == self.frame_end:
                self._frames.append(self._current)
                self._current = []
        return len(self._frames)

    def frames(self):
        """The trace cut into frames, each ending with its line of equals signs."""
        self._read_frames()
        return list(self._frames)

    def frame_count(self):
        return self._read_frames()

    def wait_for_frames(self, count, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            seen = self._read_frames()
            if seen >= count:
                return self.frames()
            if not self.alive():
                raise RenderError("the program %s after %d frames (its output: %s)"
                                  % (how_it_ended(self.process.returncode), seen,
                                     self.stderr_path))
            if time.monotonic() >= deadline:
                raise RenderError("expected %d frames within %g s, saw %d" % (count, timeout,
                                                                            seen))
            time.sleep(0.01)

    def settle(self, quiet=0.3, timeout=30, strict=True):
        """Waits until no new trace line arrives for a while: every event has been drawn. With
        strict off, a program that keeps drawing is let be after the timeout."""
        deadline = time.monotonic() + timeout
        size, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = os.path.getsize(self.trace_path)
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return True
            time.sleep(0.02)
        if strict:
            raise RenderError("the trace kept growing")
        return False

    def rss_kib(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise RenderError("no VmRSS")

    def screenshot(self, png_path=None):
        """The window as it is now, as an Image; written to png_path too when given."""
        require_pillow()
        if not self.alive():
            raise RenderError("the program %s before the screenshot (its output: %s)"
                              % (how_it_ended(self.process.returncode), self.stderr_path))
        env = self.xvfb.env()
        try:
            dump = subprocess.run(["xwd", "-silent", "-id", self.window], env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=20,
                                  check=True).stdout
            # ImageMagick reads the window dump; Pillow reads the plain pixmap it writes.
            pixmap = subprocess.run(["convert", "xwd:-", "-depth", "8", "ppm:-"], input=dump,
                                    capture_output=True, timeout=30, check=True).stdout
        except subprocess.TimeoutExpired as e:
            raise RenderError("screenshot: %s timed out" % e.cmd[0])
        except subprocess.CalledProcessError as e:
            raise RenderError("screenshot: %s failed: %s"
                              % (e.cmd[0], printable(e.stderr.decode(errors="replace").strip())))
        image = Image(PILImage.open(io.BytesIO(pixmap)))
        if png_path:
            image.save_png(png_path)
        return image


class Image:
    """An RGB picture: pixels by column and row, row 0 at the top."""

    def __init__(self, picture):
        self.picture = picture.convert("RGB")
        self.width, self.height = self.picture.size
        self._pixels = self.picture.load()

    @staticmethod
    def open(path):
        require_pillow()
        with PILImage.open(path) as picture:
            picture.load()
            return Image(picture)

    def pixel(self, x, y):
        return self._pixels[x, y]

    def find_near(self, x, y, colour, radius=3):
        """True when a pixel of exactly this colour lies within radius of (x, y)."""
        colour = tuple(colour)
        for yy in range(max(0, y - radius), min(self.height, y + radius + 1)):
            for xx in range(max(0, x - radius), min(self.width, x + radius + 1)):
                if self._pixels[xx, yy] == colour:
                    return True
        return False

    def count(self, colour):
        colour = tuple(colour)
        for n, c in self.picture.getcolors(self.width * self.height):
            if c == colour:
                return n
        return 0

    def save_png(self, path):
        write_whole(path, lambda tmp: self.picture.save(tmp, format="PNG"))


def write_whole(path, write):
    """Calls write(temporary path) beside path and renames the result over path: a reader sees
    the old file or the whole new one, never a part."""
    folder = os.path.dirname(os.path.abspath(path))
    try:
        fd, tmp = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", dir=folder)
    except OSError as e:
        raise RenderError("cannot write %s: %s" % (printable(path), e.strerror))
    os.close(fd)
    try:
        write(tmp)
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(tmp, 0o666 & ~umask)
        # On disk before the rename, so that a crash never leaves a part file in its place.
        fd = os.open(tmp, os.O_RDONLY)
        try:
            os.fsync(fd)
        finally:
            os.close(fd)
        os.replace(tmp, path)
    except BaseException as e:
        if os.path.exists(tmp):
            os.unlink(tmp)
        if isinstance(e, OSError):
            raise RenderError("cannot write %s: %s" % (printable(path), e.strerror))
        raise


# Render scripts ---------------------------------------------------------------------------------

# X key names for the printable characters that are not letters or digits.
PUNCTUATION = {
    " ": "space", "!": "exclam", '"': "quotedbl", "#": "numbersign", "$": "dollar",
    "%": "percent", "&": "ampersand", "'": "apostrophe", "(": "parenleft", ")": "parenright",
    "*": "asterisk", "+": "plus", ",": "comma", "-": "minus", ".": "period", "/": "slash",
    ":": "colon", ";": "semicolon", "<": "less", "=": "equal", ">": "greater", "?": "question",
    "@": "at", "[": "bracketleft", "\\": "backslash", "]": "bracketright", "^": "asciicircum",
    "_": "underscore", "`": "grave", "{": "braceleft", "|": "bar", "}": "braceright",
    "~": "asciitilde",
}
# Keys outside the printable set that still reach a program's key handler as a character.
CONTROL_KEYS = {"Return", "Escape", "Tab", "BackSpace", "Delete"}
KEY_NAMES = set(PUNCTUATION.values()) | CONTROL_KEYS

SHOT_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9_.-]{0,79}\Z")
NUMBER = re.compile(r"-?[0-9]{1,6}\Z")
MAX_WAIT_MS = 60000
MAX_COORDINATE = 100000
MAX_SCRIPT_BYTES = 4 << 20
# Keys of one key line, points of one drag: each line is one xdotool command line.
MAX_EVENTS_PER_LINE = 1000
LOG_NAMES = ("trace.txt", "stderr.txt", "xvfb.log")


class Step:
    """One script line: kind is key, drag, shot or wait."""

    def __init__(self, line, kind, **fields):
        self.line = line
        self.kind = kind
        self.__dict__.update(fields)

    def frames(self):
        """How many frames the program draws for this line: one per key and one per motion."""
        if self.kind == "key":
            return len(self.keys)
        if self.kind == "drag":
            return len(self.points) - 1
        return 0


def key_name(word):
    """The X key name for a key as typed (a character) or as named; None if neither."""
    if len(word) == 1:
        if word.isascii() and word.isalnum():
            return word
        return PUNCTUATION.get(word)
    return word if word in KEY_NAMES else None


def parse_line(words, number):
    """A Step for one line's words, or raises ValueError saying what is wrong."""
    command, args = words[0], words[1:]
    if command == "key":
        if not args:
            raise ValueError("key needs at least one key")
        if len(args) > MAX_EVENTS_PER_LINE:
            raise ValueError("at most %d keys on a line" % MAX_EVENTS_PER_LINE)
        names = []
        for word in args:
            name = key_name(word)
            if name is None:
                raise ValueError("unknown key '%s': a letter, a digit, a punctuation character "
                                 "or an X key name such as space, comma or period (see --help)"
                                 % printable(word, 40))
            names.append(name)
        return Step(number, "key", keys=names)
    if command == "drag":
        if not args or args[0] not in ("1", "2", "3"):
            raise ValueError("drag needs a button first: 1, 2 or 3")
        numbers = args[1:]
        if len(numbers) > 2 * MAX_EVENTS_PER_LINE:
            raise ValueError("at most %d points in a drag" % MAX_EVENTS_PER_LINE)
        for word in numbers:
            if not NUMBER.match(word) or abs(int(word)) > MAX_COORDINATE:
                raise ValueError("drag: '%s' is not a whole number of pixels" % printable(word, 40))
        if len(numbers) % 2 or len(numbers) < 4:
            raise ValueError("drag needs at least two points, each as X Y")
        values = [int(w) for w in numbers]
        return Step(number, "drag", button=int(args[0]),
                    points=list(zip(values[0::2], values[1::2])))
    if command == "shot":
        if len(args) != 1:
            raise ValueError("shot needs one name")
        if not SHOT_NAME.match(args[0]):
            raise ValueError("shot name '%s': up to 80 letters, digits, '_', '-' and '.', starting "
                             "with a letter or digit" % printable(args[0], 40))
        return Step(number, "shot", name=args[0])
    if command == "wait":
        if len(args) != 1 or not NUMBER.match(args[0]) or not 0 <= int(args[0]) <= MAX_WAIT_MS:
            raise ValueError("wait needs milliseconds from 0 to %d" % MAX_WAIT_MS)
        return Step(number, "wait", ms=int(args[0]))
    raise ValueError("unknown command '%s' (key, drag, shot, wait)" % printable(command, 40))


def split_words(text):
    """The words of a line up to a comment: a word starting with '#' ends the line."""
    words = []
    for word in text.split():
        if word.startswith("#"):
            break
        words.append(word)
    return words


def parse_script(text, name, window=None):
    """The steps of a render script; raises SetupError naming every bad line. With the window's
    place and size known, drags that the window could not see are bad lines too."""
    steps, problems, shots = [], [], {}
    for number, line in enumerate(text.split("\n"), start=1):
        words = split_words(line)
        if not words:
            continue
        try:
            step = parse_line(words, number)
        except ValueError as e:
            problems.append("%s:%d: %s" % (name, number, e))
            continue
        if step.kind == "shot":
            if step.name in shots:
                problems.append("%s:%d: shot %s already taken on line %d"
                                % (name, number, step.name, shots[step.name]))
                continue
            shots[step.name] = number
        if step.kind == "drag" and window:
            problem = drag_problem(step.points, window[:2], window[2:])
            if problem:
                problems.append("%s:%d: %s" % (name, number, problem))
                continue
        steps.append(step)
    if problems:
        shown = problems[:20]
        if len(problems) > 20:
            shown.append("... and %d more bad lines" % (len(problems) - 20))
        raise SetupError("\n".join(shown))
    return steps


def drag_problem(points, origin, size):
    """Why a program could not see this drag as asked, or None: the press must land in the
    window (of this size, its corner at origin on the screen), and the server pins the pointer to
    the screen, so every point must lie on it."""
    first_x, first_y = points[0]
    if not (0 <= first_x < size[0] and 0 <= first_y < size[1]):
        return ("the first point (%d, %d) lies outside the %dx%d window, which would not see the "
                "press" % (first_x, first_y, size[0], size[1]))
    width, height = SCREEN
    for x, y in points:
        sx, sy = origin[0] + x, origin[1] + y
        if not (0 <= sx < width and 0 <= sy < height):
            return ("the point (%d, %d) lies off the %dx%d screen (the window's corner is at "
                    "%d, %d)" % (x, y, width, height, origin[0], origin[1]))
    return None


def read_script(path, window=None):
    try:
        with open(path, "rb") as f:
            data = f.read(MAX_SCRIPT_BYTES + 1)
    except OSError as e:
        raise SetupError("cannot read the script %s: %s" % (printable(path), e.strerror))
    if len(data) > MAX_SCRIPT_BYTES:
        raise SetupError("%s: longer than %d bytes" % (printable(path), MAX_SCRIPT_BYTES))
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[:e.start].count(b"\n") + 1
        raise SetupError("%s:%d: not UTF-8 text" % (printable(path), line))
    return parse_script(text, printable(path), window)


def say(text):
    print(text, flush=True)


def prepare_outdir(outdir):
    """Makes OUTDIR and fresh, empty log files in it, before anything starts. A log name that
    is a link is replaced, not followed: a run writes only inside OUTDIR."""
    def refuse(message):
        error = SetupError(message)
        error.logs_written = False
        return error
    try:
        os.makedirs(outdir, exist_ok=True)
    except OSError as e:
        raise refuse("cannot make the folder %s: %s" % (printable(outdir), e.strerror))
    for name in LOG_NAMES:
        path = os.path.join(outdir, name)
        try:
            if os.path.islink(path):
                os.unlink(path)
            with open(path, "wb"):
                pass
        except OSError as e:
            raise refuse("cannot write %s: %s" % (printable(path), e.strerror))


def check_film_target(film, script, outdir, shot_names):
    """The path an animation will be written to, or SetupError before anything starts: an
    animation replaces only a regular file, and never the script or a file of the run."""
    if film == "":
        raise SetupError("the animation's FILE is empty")
    shown = printable(film)
    if film.endswith(os.sep):
        raise SetupError("%s names a folder, not a file" % shown)
    if os.path.islink(film):
        film = os.path.realpath(film)  # the link stays; the file it names is replaced
    if os.path.isdir(film):
        raise SetupError("%s is a folder" % shown)
    if os.path.exists(film):
        if not stat.S_ISREG(os.stat(film).st_mode):
            raise SetupError("%s is not a regular file" % shown)
        if os.path.samefile(film, script):
            raise SetupError("%s is the script" % shown)
    folder = os.path.dirname(os.path.abspath(film))
    if os.path.realpath(folder) == os.path.realpath(outdir) and \
            os.path.basename(film) in set(LOG_NAMES) | {n + ".png" for n in shot_names}:
        raise SetupError("%s is a file the run writes into %s" % (shown, printable(outdir)))
    if not os.path.isdir(folder) and os.path.realpath(folder) != os.path.realpath(outdir):
        raise SetupError("no folder %s for %s" % (printable(folder), shown))
    if os.path.isdir(folder) and not os.access(folder, os.W_OK | os.X_OK):
        raise SetupError("cannot write into the folder %s" % printable(folder))
    return film


def run_script(steps, outdir, binary, info, timeout=30, progress=say, source="script"):
    """Replays the steps into the program (info: its ProgramInfo) under a new Xvfb. Writes
    NAME.png per shot, trace.txt, stderr.txt and xvfb.log into outdir; returns the paths of the
    shots in order. Each event line waits for its frames in the trace, or, for a program whose
    trace marks no frames, until the trace is quiet."""
    require_pillow()
    prepare_outdir(outdir)
    shots = [s for s in steps if s.kind == "shot"]
    paths = []
    trace = os.path.join(outdir, "trace.txt")
    with Xvfb(outdir) as xvfb, \
            Program(binary, xvfb, trace, os.path.join(outdir, "stderr.txt"), info.title,
                    window_timeout=timeout, frame_end=info.frame_end) as program:
        counted = info.frame_end is not None
        if counted:
            program.wait_for_frames(1, timeout=timeout)
        program.settle(quiet=0.3, timeout=timeout, strict=False)
        # A window can be drawn more than once before the first event; count from here.
        expected = program.frame_count()
        # The window's real place: checked for every drag before any event is sent.
        bad = ["%s:%d: %s" % (source, s.line, p) for s, p in
               ((s, program.check_drag(s.points)) for s in steps if s.kind == "drag") if p]
        if bad:
            raise SetupError("drags the window could not see as asked:\n" + "\n".join(bad))
        for step in steps:
            try:
                if step.kind == "key":
                    program.key(*step.keys)
                elif step.kind == "drag":
                    program.drag(step.button, step.points)
                elif step.kind == "wait":
                    time.sleep(step.ms / 1000.0)
                expected += step.frames()
                if step.frames() and counted:
                    program.wait_for_frames(expected, timeout=timeout + step.frames() / 100.0)
                elif step.frames():
                    program.settle(quiet=0.3, timeout=timeout, strict=False)
                    if not program.alive():
                        raise RenderError("the program %s (its output: %s)"
                                          % (how_it_ended(program.process.returncode),
                                             program.stderr_path))
                if step.kind == "shot":
                    # The trace is written before the buffers swap: let the last frame land.
                    program.settle(quiet=0.15, timeout=5, strict=False)
                    path = os.path.join(outdir, step.name + ".png")
                    program.screenshot(path)
                    paths.append(path)
                    progress("shot %d of %d: %s" % (len(paths), len(shots),
                                                     printable(path)))
            except RenderError as e:
                raise RenderError("%s:%d (%s): %s" % (source, step.line, step.kind, e))
        program.settle(quiet=0.3, timeout=timeout, strict=False)
        drawn = program.frame_count()
        if not program.alive():
            raise RenderError("the program %s at the end of the script (its output: %s)"
                              % (how_it_ended(program.process.returncode), program.stderr_path))
    if counted and drawn != expected:
        progress("note: %d frames in the trace, %d expected from the first frames and the events"
                 % (drawn, expected))
    return paths


def make_animation(paths, target, kind, delay_ms, scale=100):
    """The shots in order as an animation: a looping GIF made by ImageMagick or an H.264 film
    made by ffmpeg. Both tools read patterns in names (%d, [n]), so they see only numbered
    links in a temporary folder of our own, and write there; the result is then copied whole."""
    require_tools("convert" if kind == "gif" else "ffmpeg")
    with tempfile.TemporaryDirectory(prefix="hypermeridian-render.") as staging:
        frames = []
        for i, path in enumerate(paths):
            frames.append(os.path.join(staging, "%06d.png" % i))
            os.symlink(os.path.abspath(path), frames[-1])
        made = os.path.join(staging, "animation." + kind)
        if kind == "gif":
            args = ["convert", "-delay", "%dx1000" % delay_ms, *frames]
            if scale != 100:
                args += ["-resize", "%d%%" % scale]
            # Each frame stores only the box that changed from the one before; unlike
            # OptimizePlus, this keeps a frame that repeats the one before it: one per shot.
            args += ["-loop", "0", "-layers", "OptimizeFrame", made]
            run_tool(args, "convert")
        else:
            # H.264 in yuv420p wants even sides.
            size = "trunc(iw*%d/200)*2:trunc(ih*%d/200)*2" % (scale, scale)
            run_tool(["ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                      "-framerate", "1000/%d" % delay_ms,
                      "-i", os.path.join(staging, "%06d.png"), "-vf", "scale=" + size,
                      "-c:v", "libx264", "-pix_fmt", "yuv420p", made], "ffmpeg")
        write_whole(target, lambda tmp: shutil.copyfile(made, tmp))


def run_tool(args, name, timeout=600):
    try:
        result = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout, check=False)
    except subprocess.TimeoutExpired:
        raise RenderError("%s timed out after %d s" % (name, timeout))
    if result.returncode != 0:
        raise RenderError("%s failed: %s" % (name, printable(
            result.stderr.decode(errors="replace").strip(), 400)))
