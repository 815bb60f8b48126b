"""The X session: an Xvfb of our own, a window program on it with its console trace going to a
file, real key presses and drags sent through xdotool, and screenshots read from the server in
this process. Every wait
is bounded, and every child ends with the tool, however the tool ends."""

import os
import re
import subprocess
import time

from .common import RenderError, SetupError, child_setup, how_it_ended, printable, \
    require_tools, stop
from .pictures import WindowReader, require_pillow
from .script import SCREEN, drag_problem
from .signals import pause, readable, run_child
from .trace import FRAME_END, FrameCutter

# System calls in which a GLUT program's main thread sleeps waiting for its next event
# (x86-64 and AArch64 numbers: poll, select, ppoll, pselect6, epoll_wait, epoll_pwait).
WAITING_CALLS = {"x86_64": {7, 23, 232, 270, 271, 281},
                 "aarch64": {72, 73, 22}}


class Xvfb:
    """An X server of our own on a free display number, for the life of a with-block. Its log
    goes to xvfb.log in log_dir."""

    def __init__(self, log_dir, size=SCREEN):
        self.log_dir = log_dir
        self.size = tuple(size)
        self.screen = "%dx%dx24" % self.size
        self.process = None
        self.display = None

    def __enter__(self):
        require_tools("Xvfb", "xdotool")
        os.makedirs(self.log_dir, exist_ok=True)
        log_path = os.path.join(self.log_dir, "xvfb.log")
        read_fd, write_fd = os.pipe()
        log = open(log_path, "wb")
        # Every descriptor goes to a file: a server holding CTest's pipes would keep it waiting.
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen,
                 "-nolisten", "tcp", "-noreset"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_fd,),
                start_new_session=True, preexec_fn=child_setup())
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
                                      % printable(log_path))
                if readable(read_fd, min(remaining, 0.5)):
                    chunk = os.read(read_fd, 64)
                    if not chunk:
                        raise RenderError("Xvfb closed its display pipe (see %s)"
                                          % printable(log_path))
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


class Program:
    """A window program under Xvfb, its trace and its standard error going to files."""

    def __init__(self, binary, xvfb, trace_path, stderr_path, title, env=None,
                 window_timeout=20, frame_end=FRAME_END, closed=(), args=()):
        self.binary = binary
        self.args = list(args)  # the program's own command line after its name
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
        self._cutter = FrameCutter(frame_end)
        self._offset = 0
        # The process that waits for X events and the call it waits in, once seen.
        self._waiter = self._idle_call = None
        self._reader = None

    def __enter__(self):
        env = self.xvfb.env()
        env.update(self.extra_env)
        closed = self.closed

        def close_descriptors():
            for fd in closed:
                os.close(fd)

        with open(self.trace_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.process = subprocess.Popen(
                    [self.binary] + self.args, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=env,
                    start_new_session=True,
                    preexec_fn=child_setup(close_descriptors if closed else None))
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
        if self._reader:
            self._reader.close()
        stop(self.process)
        return False

    def its_output(self):
        return "(its output: %s)" % printable(self.stderr_path)

    def _wait_for_window(self):
        deadline = time.monotonic() + self.window_timeout
        pattern = title_pattern(self.title)
        while True:
            if self.process.poll() is not None:
                raise RenderError("%s %s before showing its window %s"
                                  % (printable(self.binary), how_it_ended(self.process.returncode),
                                     self.its_output()))
            result = self._run_xdotool(["search", "--onlyvisible", "--name", pattern], 10)
            ids = result.stdout.decode(errors="replace").split()
            if result.returncode == 0 and ids:
                self.window = ids[0]
                return
            if time.monotonic() >= deadline:
                raise RenderError("no window titled '%s' appeared within %g s; %s is still "
                                  "running %s" % (printable(self.title), self.window_timeout,
                                                  printable(self.binary), self.its_output()))
            pause(0.05)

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
            return run_child(["xdotool", *args], timeout, env=self.xvfb.env(),
                             preexec_fn=child_setup())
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
        return drag_problem(points, self.origin, self.size, self.xvfb.size)

    def resize(self, width, height, timeout=20):
        """The window given another size, as a window manager would, once it shows; the program
        sees a resize. Returns once the server has it at that size."""
        self.xdotool("windowsize", "--sync", self.window, str(width), str(height),
                     timeout=timeout)
        deadline = time.monotonic() + timeout
        while True:
            self._read_geometry()
            if self.size == (width, height):
                return
            if time.monotonic() > deadline:
                raise RenderError("the window is %dx%d, not the %dx%d asked for"
                                  % (self.size + (width, height)))
            pause(0.05)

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
        # Only what is new since the last look.
        with open(self.trace_path, "rb") as f:
            f.seek(self._offset)
            data = f.read()
        self._offset += len(data)
        return self._cutter.feed(data)

    def frames(self):
        """The trace cut into frames, each ending with its line of equals signs."""
        self._read_frames()
        return list(self._cutter.frames)

    def frame_count(self):
        return self._read_frames()

    def wait_for_frames(self, count, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            seen = self._read_frames()
            if seen >= count:
                return self.frames()
            if not self.alive():
                raise RenderError("the program %s after %d frames %s"
                                  % (how_it_ended(self.process.returncode), seen,
                                     self.its_output()))
            if time.monotonic() >= deadline:
                raise RenderError("expected %d frames within %g s, saw %d%s"
                                  % (count, timeout, seen, disk_note(self.trace_path)))
            pause(0.002)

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
            pause(0.02)
        if strict:
            raise RenderError("the trace kept growing")
        return False

    def _main_thread_call(self, pid):
        """The system call pid's main thread sleeps in (a number), "running", or None where
        that cannot be seen."""
        try:
            with open("/proc/%d/syscall" % pid) as f:
                first = f.read().split()[:1]
        except OSError:
            return None
        if not first:
            return None
        if first[0] == "running":
            return "running"
        try:
            return int(first[0])
        except ValueError:
            return None

    def learn_idle(self, timeout=1.0):
        """Finds the process of the session started for the program that waits for X events
        (the program itself, or the one a wrapper script started) and the system call it waits
        in, while it is idle. Later, that call means the program is back in its event loop: a
        wait inside Xlib for the connection (a large request) is another call. False when none
        is seen (another kind of program, another machine, no /proc)."""
        calls = WAITING_CALLS.get(os.uname().machine)
        if calls is None:
            return False
        if self._waiter is not None:
            return True
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.alive():
            candidates = [self.process.pid]
            for name in os.listdir("/proc"):
                if name.isdigit() and int(name) != self.process.pid:
                    try:
                        with open("/proc/%s/stat" % name) as f:
                            fields = f.read().rsplit(")", 1)[1].split()
                    except OSError:
                        continue
                    if int(fields[3]) == self.process.pid:  # its session
                        candidates.append(int(name))
            for pid in candidates:
                call = self._main_thread_call(pid)
                if call in calls:
                    self._waiter, self._idle_call = pid, call
                    return True
            pause(0.01)
        return False

    def sleeps(self):
        """How many times the program's main thread has gone to sleep so far (None where that
        cannot be seen): read before events are sent, it tells when the program has woken for
        them and gone back to its event loop."""
        if not self.learn_idle():
            return None
        path = "/proc/%d/task/%d/status" % (self._waiter, self._waiter)
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        return int(line.split()[1])
        except (OSError, ValueError):
            pass
        return None

    def wait_until_answered(self, sleeps_before, timeout=30):
        """Waits, bounded, until the program has woken since sleeps_before (a count of sleeps())
        and is back in its event loop: freeglut handles every event waiting for it before it
        sleeps again, so the events sent since are handled and drawn. Where that cannot be seen,
        until the trace has been quiet for 0.3 s."""
        if sleeps_before is None:
            self.settle(quiet=0.3, timeout=timeout, strict=False)
            return
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.alive():
            count = self.sleeps()
            if count is not None and count > sleeps_before and \
                    self._main_thread_call(self._waiter) == self._idle_call:
                return
            pause(0.001)

    def wait_until_drawn(self, timeout=5):
        """Waits, bounded, until the program sleeps waiting for its next event: a frame it has
        traced is then on the screen too (the swap comes after the trace line). Where that
        cannot be seen, until its trace has been quiet for a moment."""
        if not self.learn_idle():
            self.settle(quiet=0.15, timeout=timeout, strict=False)
            return
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.alive():
            if self._main_thread_call(self._waiter) == self._idle_call:
                return
            pause(0.001)

    def screenshot(self, png_path=None):
        """The window as it is now, as an Image; written to png_path too when given."""
        require_pillow()
        if not self.alive():
            raise RenderError("the program %s before the screenshot %s"
                              % (how_it_ended(self.process.returncode), self.its_output()))
        if self.xvfb.process.poll() is not None:
            # Xlib would end this process on a connection that breaks.
            raise RenderError("the X server %s before the screenshot (see %s)"
                              % (how_it_ended(self.xvfb.process.returncode),
                                 printable(os.path.join(self.xvfb.log_dir, "xvfb.log"))))
        if self._reader is None:
            self._reader = WindowReader(self.xvfb.display)
        image = self._reader.read(self.window)
        if png_path:
            image.save_png(png_path)
        return image


def disk_note(path):
    """A note for a trace that stopped growing: its file system is full, when it is."""
    try:
        fs = os.statvfs(os.path.dirname(os.path.abspath(path)))
    except OSError:
        return ""
    free = fs.f_bfree if os.geteuid() == 0 else fs.f_bavail
    if free == 0:
        return ("; the file system under %s is full, so the program could not write its trace"
                % printable(path))
    return ""
