"""What every part of the render tool leans on: its two kinds of failure, names made safe to
print, the tools it needs and the Debian packages that hold them, child processes that end with
the tool however it ends, and files written whole or not at all."""

import contextlib
import ctypes
import os
import shutil
import signal
import subprocess
import tempfile

from .signals import CAUGHT_SIGNALS, run_child

# The Debian package of each outside tool, for the hint a missing one gets: an installed
# package's user has no scripts/install-deps to run.
DEBIAN_PACKAGES = {
    "Xvfb": "xvfb", "xdotool": "xdotool", "xwd": "x11-apps", "convert": "imagemagick",
    "identify": "imagemagick", "ffmpeg": "ffmpeg", "ffprobe": "ffmpeg",
}


class RenderError(Exception):
    """A failure while running: the program died, a window never came, a tool failed."""
    exit_code = 1
    # Whether OUTDIR holds the run's logs by the time this is raised.
    logs_written = True


class SetupError(RenderError):
    """Something wrong before anything was started: a bad script, option, binary or tool."""
    exit_code = 2


def refusal(message):
    """A SetupError raised before OUTDIR holds any log of this run."""
    error = SetupError(message)
    error.logs_written = False
    return error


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


def say(text):
    print(text, flush=True)


def install_hint(names):
    packages = []
    for name in names:
        package = DEBIAN_PACKAGES.get(name, name)
        if package not in packages:
            packages.append(package)
    return "install the Debian package%s %s (apt-get install %s)" % (
        "s" if len(packages) > 1 else "", ", ".join(packages), " ".join(packages))


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise SetupError("missing tools: %s (%s)" % (" ".join(missing), install_hint(missing)))


PR_SET_PDEATHSIG = 1


def child_setup(then=None):
    """A preexec function for subprocess: a parent-death signal, so that the child ends when the
    tool ends, by SIGKILL too (it is kept across exec), then whatever else the child must do
    before it execs. A parent already gone by then would never send the signal, so such a
    child leaves at once."""
    parent = os.getpid()
    # Loaded here, in the parent: nothing should be loaded between fork and exec.
    prctl = ctypes.CDLL(None, use_errno=True).prctl

    def setup():
        prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
        if os.getppid() != parent:
            os._exit(1)
        if then:
            then()
    return setup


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


def run_tool(args, name, timeout=600, env=None):
    """Runs an outside tool that ends with the tool; RenderError when it fails."""
    try:
        result = run_child(args, timeout, env=env, preexec_fn=child_setup())
    except subprocess.TimeoutExpired:
        raise RenderError("%s timed out after %d s" % (name, timeout))
    if result.returncode != 0:
        raise RenderError("%s failed: %s" % (name, printable(
            result.stderr.decode(errors="replace").strip(), 400)))
    return result


def _new_file_beside(path):
    """An open descriptor and a name for a new file in path's folder. The file has no name
    until it is whole (O_TMPFILE), so a run killed while writing leaves nothing behind; where
    the file system has no such files, a hidden name beside path."""
    folder = os.path.dirname(os.path.abspath(path))
    try:
        fd = os.open(folder, os.O_TMPFILE | os.O_WRONLY, 0o600)
        return fd, None
    except (OSError, AttributeError):
        pass
    fd, tmp = tempfile.mkstemp(prefix="." + os.path.basename(path)[:200] + ".", dir=folder)
    return fd, tmp


AT_FDCWD, AT_SYMLINK_FOLLOW = -100, 0x400


def _link_open_file(fd, path):
    """Gives the open, nameless file a name. Python's os.link calls link(2), which would link
    /proc's symbolic link itself; linkat follows it to the file."""
    libc = ctypes.CDLL(None, use_errno=True)
    source = ("/proc/self/fd/%d" % fd).encode()
    if libc.linkat(AT_FDCWD, source, AT_FDCWD, os.fsencode(path), AT_SYMLINK_FOLLOW) != 0:
        number = ctypes.get_errno()
        raise OSError(number, os.strerror(number), path)


@contextlib.contextmanager
def caught_signals_held():
    """Holds the caught signals back while a temporary name and the code that removes it change
    together: from before the name is made until the clean-up knows it, and from before it is
    renamed away or removed until the clean-up has forgotten it. The tool's own handler only
    notes a signal (signals.py); under one that raises (Python's own KeyboardInterrupt, for a
    program using this module), a signal that comes meanwhile raises its exception as they are
    let through, where the clean-up knows what to remove."""
    before = signal.pthread_sigmask(signal.SIG_BLOCK, CAUGHT_SIGNALS)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, before)


def write_whole(path, write):
    """Calls write(file object) on a new file beside path and puts the result in path's place
    once it is whole and on disk: a reader sees the old file or the whole new one, never a
    part, and a run that dies on the way leaves the old file and no other."""
    shown = printable(path)
    linked = None
    try:
        with caught_signals_held():
            try:
                fd, linked = _new_file_beside(path)
            except OSError as e:
                raise RenderError("cannot write %s: %s" % (shown, e.strerror))
            f = os.fdopen(fd, "wb")
        with f:
            write(f)
            f.flush()
            umask = os.umask(0)
            os.umask(umask)
            os.fchmod(f.fileno(), 0o666 & ~umask)
            # On disk before it takes the name, so that a crash never leaves a part file there.
            os.fsync(f.fileno())
            if linked is None:
                # A name of its own first: a link cannot replace an existing file.
                folder = os.path.dirname(os.path.abspath(path))
                for _ in range(100):
                    candidate = os.path.join(folder, "." + os.path.basename(path)[:200] + "."
                                             + os.urandom(6).hex())
                    with caught_signals_held():
                        try:
                            _link_open_file(f.fileno(), candidate)
                        except FileExistsError:
                            continue
                        linked = candidate
                    break
                else:
                    raise RenderError("cannot write %s: no free temporary name" % shown)
        with caught_signals_held():
            os.replace(linked, path)
            linked = None
    except BaseException as e:
        with caught_signals_held():
            if linked and os.path.lexists(linked):
                os.unlink(linked)
        if isinstance(e, OSError):
            raise RenderError("cannot write %s: %s" % (shown, e.strerror))
        raise
