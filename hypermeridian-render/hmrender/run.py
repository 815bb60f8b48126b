"""A render run: OUTDIR made, locked against a second run and given fresh logs; the script's
steps replayed into the program on an X server of our own; the shots written as they come."""

import concurrent.futures
import errno
import fcntl
import os
import shutil
import stat
import time

from .common import RenderError, SetupError, how_it_ended, printable, refusal, say
from .pictures import Captions, require_pillow
from .script import SCREEN, screen_for
from .signals import pause, stop_point
from .xsession import Program, Xvfb, disk_note

LOG_NAMES = ("trace.txt", "stderr.txt", "xvfb.log")
LOCK_NAME = ".hypermeridian-render.lock"
# Temporary work of a run (the animation's frames and ImageMagick's files): inside OUTDIR, and
# removed at the start of the next run if a killed run could not remove it.
WORK_NAME = ".hypermeridian-render.work"


def run_files(shot_names):
    """The names a run writes into OUTDIR."""
    return set(LOG_NAMES) | {LOCK_NAME} | {n + ".png" for n in shot_names}


def same_file(a, b):
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def check_script_kept(script, outdir, shot_names):
    """The script must not be one of the files its run writes, by any name: the run would
    replace it."""
    folder_is_outdir = os.path.realpath(os.path.dirname(os.path.abspath(script))) == \
        os.path.realpath(outdir)
    for name in sorted(run_files(shot_names)):
        path = os.path.join(outdir, name)
        if (folder_is_outdir and os.path.basename(script) == name) or same_file(script, path):
            raise refusal("the script %s is %s, which this run writes: keep the script "
                          "outside OUTDIR or give it another name"
                          % (printable(script), printable(path)))


class Lock:
    """One run per OUTDIR at a time: an exclusive lock on a file in it, held while the tool
    lives. The file names the process that holds it; a second run is refused at once."""

    def __init__(self, outdir):
        self.path = os.path.join(outdir, LOCK_NAME)
        self.fd = None

    def __enter__(self):
        try:
            self.fd = os.open(self.path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_NONBLOCK
                              | os.O_CLOEXEC, 0o644)
        except OSError as e:
            raise refusal("cannot lock %s: %s" % (printable(self.path), e.strerror))
        try:
            if not stat.S_ISREG(os.fstat(self.fd).st_mode):
                raise refusal("cannot lock %s: not a regular file" % printable(self.path))
            try:
                fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError as e:
                if e.errno not in (errno.EWOULDBLOCK, errno.EAGAIN):
                    raise refusal("cannot lock %s: %s" % (printable(self.path), e.strerror))
                holder = os.pread(self.fd, 200, 0).decode(errors="replace").strip()
                raise refusal("%s is in use by another run of hypermeridian-render (%s); one "
                              "run per OUTDIR at a time" % (printable(os.path.dirname(self.path)),
                                                             printable(holder or "starting")))
            os.ftruncate(self.fd, 0)
            os.pwrite(self.fd, ("process %d, started %s\n" % (
                os.getpid(), time.strftime("%Y-%m-%d %H:%M:%S"))).encode(), 0)
        except BaseException:
            os.close(self.fd)
            raise
        return self

    def __exit__(self, *exc):
        os.close(self.fd)  # the lock goes with the descriptor; the file stays, harmless
        return False


def make_outdir(outdir):
    try:
        os.makedirs(outdir, exist_ok=True)
    except OSError as e:
        raise refusal("cannot make the folder %s: %s" % (printable(outdir), e.strerror))


def prepare_outdir(outdir):
    """Fresh, empty log files in OUTDIR (locked by now), before anything starts; what a killed
    run left of its temporary work goes. A log name that is a link is replaced, not followed:
    a run writes only inside OUTDIR; one that is no regular file (a FIFO, a device) is
    refused, as opening it could wait for ever."""
    shutil.rmtree(os.path.join(outdir, WORK_NAME), ignore_errors=True)
    try:
        fs = os.statvfs(outdir)
        free = fs.f_bfree if os.geteuid() == 0 else fs.f_bavail
        if free == 0:
            raise refusal("the file system under %s is full" % printable(outdir))
    except OSError:
        pass
    for name in LOG_NAMES:
        path = os.path.join(outdir, name)
        try:
            if os.path.islink(path):
                os.unlink(path)
            fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_NOFOLLOW | os.O_NONBLOCK, 0o666)
            try:
                if not stat.S_ISREG(os.fstat(fd).st_mode):
                    raise refusal("%s is not a regular file" % printable(path))
                os.ftruncate(fd, 0)
            finally:
                os.close(fd)
        except OSError as e:
            if e.errno == errno.ENXIO:  # a FIFO with no reader
                raise refusal("%s is not a regular file" % printable(path))
            raise refusal("cannot write %s: %s" % (printable(path), e.strerror))


def check_film_target(film, script, outdir, shot_names):
    """The path an animation will be written to, or SetupError before anything starts: an
    animation replaces only a regular file, and never the script, OUTDIR or a file of the
    run."""
    if film == "":
        raise SetupError("the animation's FILE is empty")
    shown = printable(film)
    if film.endswith(os.sep):
        raise SetupError("%s names a folder, not a file" % shown)
    if os.path.islink(film):
        film = os.path.realpath(film)  # the link stays; the file it names is replaced
    if os.path.realpath(film) == os.path.realpath(outdir):
        raise SetupError("%s is OUTDIR, the folder of the pictures" % shown)
    if os.path.isdir(film):
        raise SetupError("%s is a folder" % shown)
    if os.path.exists(film):
        if not stat.S_ISREG(os.stat(film).st_mode):
            raise SetupError("%s is not a regular file" % shown)
        if os.path.samefile(film, script):
            raise SetupError("%s is the script" % shown)
    folder = os.path.dirname(os.path.abspath(film))
    if os.path.realpath(folder) == os.path.realpath(outdir) and \
            (os.path.basename(film) in run_files(shot_names) or
             os.path.basename(film) == WORK_NAME):
        raise SetupError("%s is a file the run writes into %s" % (shown, printable(outdir)))
    if not os.path.isdir(folder) and os.path.realpath(folder) != os.path.realpath(outdir):
        raise SetupError("no folder %s for %s" % (printable(folder), shown))
    if os.path.isdir(folder) and not os.access(folder, os.W_OK | os.X_OK):
        raise SetupError("cannot write into the folder %s" % printable(folder))
    return film


class ShotWriter:
    """Writes the shots' PNG files on a thread of their own while the script goes on (zlib lets
    go of the interpreter while it compresses), one at a time, in order; progress is said as
    each is written. A failure is raised at the next look, naming its line."""

    def __init__(self, total, progress):
        self.total, self.progress = total, progress
        self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=1)
        self.pending = []
        self.written = 0

    def write(self, image, path, line, finish):
        """The shot written on the writer's thread, made into its final picture there first
        (finish: its caption band)."""
        def job():
            finish(image).save_png(path)
            self.written += 1
            self.progress("shot %d of %d: %s" % (self.written, self.total, printable(path)))
        self.pending.append((line, self.pool.submit(job)))
        self.check()

    def check(self, wait=False):
        while self.pending and (wait or self.pending[0][1].done()):
            line, future = self.pending.pop(0)
            try:
                future.result()
            except RenderError as e:
                raise RenderError("%s (shot): %s" % (line, e))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        # Whatever happened, the shots taken so far are written before the tool goes on (a
        # stopped run too: the shots are written as fast as they are taken).
        self.pool.shutdown(wait=True)
        if exc[0] is None:
            self.check(wait=True)
        return False


def run_script(steps, outdir, binary, info, timeout=30, progress=say, source="script",
               check_window=None, args=(), size=None):
    """Replays the steps into the program (info: its ProgramInfo) under a new Xvfb. Writes
    NAME.png per shot, trace.txt, stderr.txt and xvfb.log into outdir (made, locked and
    prepared by the caller); returns the paths of the shots in order. Each event line waits for
    its frames in the trace, or, for a program whose trace marks no frames, until the trace is
    quiet. size (width, height), when given, is the window's size for the script, as a window
    manager would resize it; check_window(width, height), when given, may refuse the shots' real
    size; args are the program's own command line."""
    require_pillow()
    prepare_outdir(outdir)
    shots = [s for s in steps if s.kind == "shot"]
    trace = os.path.join(outdir, "trace.txt")
    place = info.window[:2] if info.window else (0, 0)
    screen = screen_for(tuple(place) + tuple(size)) if size else SCREEN
    with ShotWriter(len(shots), progress) as writer, Xvfb(outdir, screen) as xvfb, \
            Program(binary, xvfb, trace, os.path.join(outdir, "stderr.txt"), info.title,
                    window_timeout=timeout, frame_end=info.frame_end, args=args) as program:
        player = Player(program, info, timeout, source)
        player.start(size)
        # The window's real place and size: checked for every drag before any event is sent.
        bad = ["%s:%d: %s" % (source, s.line, p) for s, p in
               ((s, program.check_drag(s.points)) for s in steps if s.kind == "drag") if p]
        if bad:
            raise SetupError("drags the window could not see as asked:\n" + "\n".join(bad))
        captions = Captions([s.text for s in steps if s.kind == "caption"], program.size[0])
        if check_window:
            check_window(program.size[0], program.size[1] + captions.height)
        paths = []
        for step in steps:
            stop_point()
            writer.check()
            try:
                picture = player.play(step)
                if picture is not None:
                    path = os.path.join(outdir, step.name + ".png")
                    writer.write(picture, path, "%s:%d" % (source, step.line),
                                 lambda image, text=player.caption: captions.under(image, text))
                    paths.append(path)
            except RenderError as e:
                raise RenderError("%s:%d (%s): %s" % (source, step.line, step.kind, e))
        drawn = player.finish()
    if player.counted and drawn != player.expected:
        progress("note: %d frames in the trace, %d expected from the first frames and the events%s"
                 % (drawn, player.expected, disk_note(trace)))
    return paths


class Player:
    """The script's steps played into the program, one at a time: the frames each asks for
    waited for, the caption of the shots to come kept."""

    def __init__(self, program, info, timeout, source):
        self.program, self.info, self.timeout, self.source = program, info, timeout, source
        self.counted = info.frame_end is not None
        self.expected = 0
        self.caption = ""

    def start(self, size):
        """Once the window shows (at the size asked for, if any) and has drawn its frames."""
        program = self.program
        if self.counted:
            program.wait_for_frames(1, timeout=self.timeout)
        if size and tuple(size) != program.size:
            program.resize(*size)
        program.settle(quiet=0.3, timeout=self.timeout, strict=False)
        # A window can be drawn more than once before the first event; count from here.
        self.expected = program.frame_count()
        program.learn_idle()

    def play(self, step):
        """Sends the step's events and waits for what they draw; a shot's picture is returned."""
        program = self.program
        if step.kind == "caption":
            self.caption = step.text
            return None
        events = step.kind in ("key", "drag")
        frames = step.frames() if step.kind != "key" or self.info.every_key_draws else 0
        watched = events and not (self.counted and frames)
        sleeps = program.sleeps() if watched else None
        if step.kind == "key":
            program.key(*step.keys)
        elif step.kind == "drag":
            program.drag(step.button, step.points)
        elif step.kind == "wait":
            pause(step.ms / 1000.0)
        if self.counted and frames:
            self.expected += frames
            program.wait_for_frames(self.expected, timeout=self.timeout + frames / 100.0)
        elif events:
            # Nothing in the trace counts what these events draw: wait until the program has
            # woken for them and sleeps in its event loop again.
            program.wait_until_answered(sleeps, timeout=self.timeout)
            if not program.alive():
                raise RenderError("the program %s %s" % (how_it_ended(program.process.returncode),
                                                         program.its_output()))
        if watched and self.counted:
            # The frames the keys drew, whichever they are, count from here.
            self.expected = program.frame_count()
        if step.kind != "shot":
            return None
        # The trace line comes before the buffers swap: the picture is on the screen once the
        # program waits for events again.
        program.wait_until_drawn()
        return program.screenshot()

    def finish(self):
        """The frames the trace holds once the program is quiet after the last step."""
        program = self.program
        program.settle(quiet=0.3, timeout=self.timeout, strict=False)
        drawn = program.frame_count()
        if not program.alive():
            raise RenderError("the program %s at the end of the script %s"
                              % (how_it_ended(program.process.returncode), program.its_output()))
        return drawn
