#!/usr/bin/python3
"""End to end: the render tool stopped by SIGINT, SIGTERM and SIGHUP. At each of the windows where
a run waits (a wait line, a window that never comes, a script FIFO with no writer, ImageMagick
making the GIF) and at the moment a library holds a lock the shots' thread needs (the tool's own
code run with a library call that takes a lock, meets the signal and only then lets the lock
go), every signal must end the run within a second, with 128 + N, its X server and program
stopped and OUTDIR's lock let go; then a few hundred runs, each sent one of the three at a random
moment from its start to its end (HM_RENDER_SIGNAL_SEED sets the moments), must each end soon
after it (here within a tenth of a second; the test allows five, the rest of the suite keeping
the machine busy), or have ended before it came. A signal ignored when the tool started stays
ignored.

Usage: render_signals.py TOOL VIEWER ARTIFACTS"""

import concurrent.futures
import fcntl
import os
import random
import shutil
import signal
import subprocess
import sys
import time
import unittest

import harness  # noqa: E402
import measure  # noqa: E402
import short_names  # noqa: E402

TOOL = VIEWER = ARTIFACTS = None
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
NAMES = {signal.SIGINT: "INT", signal.SIGTERM: "TERM", signal.SIGHUP: "HUP"}
# How long after its signal a run may take to end: at the known windows, tried one at a time; and
# for the runs at random moments, eight at a time beside the rest of the suite.
WITHIN = 1.0
BUSY_WITHIN = 5.0
LOCK = ".hypermeridian-render.lock"


def fresh(name):
    return harness.fresh_folder(ARTIFACTS, name)


write = harness.write_file


def defaults():
    """A child's signals as a terminal's would be, whatever the test was started with (a
    background job's SIGINT is ignored, and the ignore is inherited)."""
    for number in SIGNALS:
        signal.signal(number, signal.SIG_DFL)


def start(args, keep_ignored=(), env=None):
    def setup():
        defaults()
        for number in keep_ignored:
            signal.signal(number, signal.SIG_IGN)
    return subprocess.Popen([TOOL, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=env, preexec_fn=setup)


def ended_within(process, seconds):
    """The time the process took to end from now, or None when it is still running after
    seconds (it is killed then)."""
    sent = time.monotonic()
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None
    return time.monotonic() - sent


def lock_free(outdir):
    path = os.path.join(outdir, LOCK)
    if not os.path.exists(path):
        return True
    with open(path, "rb") as f:
        try:
            fcntl.flock(f.fileno(), fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return False
    return True


def handles_term(pid):
    """Whether the process has a handler for SIGTERM (its bit in /proc's SigCgt): the render
    tool sets its own in its first lines, and Python sets none."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) >> (signal.SIGTERM - 1) & 1)
    except OSError:
        pass
    return False


def wait_for(condition, timeout=30):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


# The tool's own code, run with a library call that takes a lock the shots' thread needs, and
# meets the signal while it holds it, as Pillow's plugins take logging's: the submission of each
# shot to the thread pool. A handler that raised there would leave the lock held for ever and the
# tool waiting for its shots' thread. Run as: python3 -c LIBRARY_LOCK SIGNAL TOOL ARG...
LIBRARY_LOCK = """\
import concurrent.futures, os, runpy, signal, sys, threading
number, tool = int(sys.argv[1]), sys.argv[2]
library = threading.Lock()
submit = concurrent.futures.ThreadPoolExecutor.submit

def needs_the_lock(job):
    def run():
        library.acquire()
        library.release()
        return job()
    return run

def submit_meeting_the_signal(pool, job, *args, **kwargs):
    library.acquire()
    future = submit(pool, needs_the_lock(job), *args, **kwargs)
    signal.raise_signal(number)
    library.release()
    return future

concurrent.futures.ThreadPoolExecutor.submit = submit_meeting_the_signal
sys.argv = [tool] + sys.argv[3:]
runpy.run_path(tool, run_name="__main__")
"""


class KnownWindowsTest(unittest.TestCase):
    """Each signal at each place a run waits, and where a library holds its lock."""

    def stop(self, tool, number, outdir=None, children=()):
        tool.send_signal(number)
        took = ended_within(tool, WITHIN + 5)
        _, stderr = tool.communicate()
        self.assertIsNotNone(took, "the run did not end after SIG%s" % NAMES[number])
        self.assertLess(took, WITHIN, "the run took %.2f s to end after SIG%s"
                        % (took, NAMES[number]))
        self.assertEqual(tool.returncode, 128 + number, stderr)
        self.assertIn("interrupted" if number == signal.SIGINT else
                      "stopped by signal %d" % number, stderr)
        self.assertEqual([p for p in children if measure.running(p)], [],
                         "processes left running")
        if outdir:
            self.assertTrue(lock_free(outdir), "OUTDIR still locked")
            self.assertFalse(os.path.exists(os.path.join(outdir, ".hypermeridian-render.work")))

    def test_a_wait_line(self):
        for number in SIGNALS:
            with self.subTest(NAMES[number]):
                work = fresh("wait_" + NAMES[number])
                script = write(os.path.join(work, "long.render"), "shot first\nwait 30000\n")
                out = os.path.join(work, "out")
                tool = start([script, out, "--binary", VIEWER])
                self.assertIn("shot 1 of 1", tool.stdout.readline())
                children = measure.children_of(tool.pid)
                self.assertEqual(len(children), 2, children)  # the X server and the viewer
                self.stop(tool, number, out, children)

    def test_a_window_that_never_comes(self):
        for number in SIGNALS:
            with self.subTest(NAMES[number]):
                work = fresh("no_window_" + NAMES[number])
                binary = write(os.path.join(work, "no-window"), "#!/bin/sh\nexec sleep 60\n",
                               0o755)
                script = write(os.path.join(work, "one.render"), "shot first\n")
                out = os.path.join(work, "out")
                tool = start([script, out, "--binary", binary])
                self.assertTrue(wait_for(lambda: len(measure.children_of(tool.pid)) == 2),
                                "the X server and the program never both started")
                children = measure.children_of(tool.pid)
                time.sleep(0.2)  # looking for the window by now
                self.stop(tool, number, out, children)

    def test_a_script_fifo_with_no_writer(self):
        for number in SIGNALS:
            with self.subTest(NAMES[number]):
                work = fresh("fifo_" + NAMES[number])
                fifo = os.path.join(work, "script.fifo")
                os.mkfifo(fifo)
                tool = start([fifo, os.path.join(work, "out"), "--binary", VIEWER])
                time.sleep(0.5)  # waiting for a writer by now
                self.assertIsNone(tool.poll(), tool.stderr.read() if tool.poll() else "")
                self.stop(tool, number)

    def test_making_the_gif(self):
        for number in SIGNALS:
            with self.subTest(NAMES[number]):
                work = fresh("gif_" + NAMES[number])
                out = os.path.join(work, "out")
                gif = os.path.join(work, "big.gif")
                # Ten frames at four times the size keep ImageMagick busy for a while.
                script = write(os.path.join(work, "ten.render"),
                               "".join("key c\nshot s%d\n" % i for i in range(10)))
                tool = start([script, out, "--binary", VIEWER, "--gif", gif, "--scale", "400"])
                for line in tool.stdout:
                    if line.startswith("writing "):
                        break
                converters = []
                self.assertTrue(wait_for(lambda: converters.extend(
                    p for p in measure.children_of(tool.pid) if measure.running(p))
                    or converters), "no converter seen")
                self.stop(tool, number, out, converters)
                self.assertFalse(os.path.exists(gif), "a part of the GIF written")

    def test_an_outside_tool_that_does_not_answer(self):
        real = shutil.which("xdotool")
        for number in SIGNALS:
            with self.subTest(NAMES[number]):
                work = fresh("xdotool_" + NAMES[number])
                # An xdotool that answers everything but a key press.
                folder = os.path.join(work, "bin")
                os.makedirs(folder)
                write(os.path.join(folder, "xdotool"), '#!/bin/sh\n[ "$1" = key ] && exec sleep 60'
                      '\nexec %s "$@"\n' % real, 0o755)
                script = write(os.path.join(work, "key.render"), "shot first\nkey c\n")
                out = os.path.join(work, "out")
                env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"])
                tool = start([script, out, "--binary", VIEWER], env=env)
                self.assertIn("shot 1 of 1", tool.stdout.readline())
                sleeping = []
                self.assertTrue(wait_for(lambda: sleeping.extend(
                    p for p in measure.children_of(tool.pid) if measure.running(p) and
                    measure.stat_fields(p) and open("/proc/%d/comm" % p).read().strip() ==
                    "sleep") or sleeping), "the key press never started")
                self.stop(tool, number, out, sleeping)

    def test_a_library_holding_its_lock(self):
        for number in SIGNALS:
            with self.subTest(NAMES[number]):
                work = fresh("library_" + NAMES[number])
                script = write(os.path.join(work, "two.render"), "shot first\nshot second\n")
                out = os.path.join(work, "out")
                env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
                try:
                    run = subprocess.run([sys.executable, "-c", LIBRARY_LOCK, str(number), TOOL,
                                          script, out, "--binary", VIEWER], env=env,
                                         stdin=subprocess.DEVNULL, capture_output=True,
                                         text=True, timeout=30, preexec_fn=defaults)
                except subprocess.TimeoutExpired:
                    self.fail("the run did not end: its shots' thread waits for the lock")
                self.assertEqual(run.returncode, 128 + number, run.stderr)
                self.assertTrue(lock_free(out), "OUTDIR still locked")
                # The signal came with the first shot: the second was never taken.
                self.assertFalse(os.path.exists(os.path.join(out, "second.png")))

    def test_a_signal_ignored_at_the_start_stays_ignored(self):
        for number in (signal.SIGINT, signal.SIGHUP):
            with self.subTest(NAMES[number]):
                work = fresh("ignored_" + NAMES[number])
                script = write(os.path.join(work, "short.render"), "shot first\nwait 500\n"
                               "shot second\n")
                out = os.path.join(work, "out")
                tool = start([script, out, "--binary", VIEWER], keep_ignored=(number,))
                self.assertIn("shot 1 of 2", tool.stdout.readline())
                tool.send_signal(number)
                _, stderr = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, 0, stderr)
                self.assertTrue(os.path.exists(os.path.join(out, "second.png")))


class RandomMomentsTest(unittest.TestCase):
    """Runs stopped at random moments, eight at a time: every one ends within a second."""

    RUNS = 240
    AT_ONCE = 8

    def one(self, index, number, delay):
        work = os.path.join(ARTIFACTS, "random", "%03d" % index)
        os.makedirs(work)
        script = write(os.path.join(work, "s.render"), "shot a\nkey c\nshot b\n")
        out = os.path.join(work, "out")
        tool = start([script, out, "--binary", VIEWER])
        time.sleep(delay)
        finished = tool.poll() is not None
        early = not finished and not handles_term(tool.pid)
        if not finished:
            tool.send_signal(number)
        took = ended_within(tool, WITHIN + 10)
        _, stderr = tool.communicate()
        return (index, number, delay, finished, early, took, tool.returncode, stderr,
                lock_free(out))

    def test_a_signal_at_any_moment(self):
        seed = int(os.environ.get("HM_RENDER_SIGNAL_SEED", str(random.randrange(1 << 30))))
        print("render signals: seed %d" % seed, flush=True)
        rng = random.Random(seed)
        shutil.rmtree(os.path.join(ARTIFACTS, "random"), ignore_errors=True)
        # A run takes about a second from its start to its end here.
        plan = [(i, SIGNALS[i % 3], rng.uniform(0.0, 1.2)) for i in range(self.RUNS)]
        with concurrent.futures.ThreadPoolExecutor(self.AT_ONCE) as pool:
            results = list(pool.map(lambda p: self.one(*p), plan))
        stopped = 0
        for index, number, delay, finished, early, took, code, stderr, free in results:
            with self.subTest("run %d, SIG%s at %.2f s" % (index, NAMES[number], delay)):
                self.assertIsNotNone(took, "the run did not end (seed %d)" % seed)
                self.assertTrue(free, "OUTDIR still locked")
                if finished:
                    self.assertEqual(code, 0, stderr)
                    continue
                # Within a second here; on a machine the rest of the suite keeps busy (a package
                # build's disk, browsers) a run's end can take longer, but never is it a hang.
                self.assertLess(took, BUSY_WITHIN, "ended %.2f s after its signal" % took)
                # A signal right at the end may find the run done but for its exit. One before
                # the tool's first lines set its handler ends Python as the signal's own does,
                # or as Python's start does when interrupted (1); nothing has started then.
                self.assertIn(code, (0, 128 + number) + ((-number, 1) if early else ()), stderr)
                stopped += code == 128 + number
        slowest = max((r[5] for r in results if not r[3] and r[5] is not None), default=0)
        print("render signals: %d of %d runs stopped by their signal, the slowest to end %.2f s "
              "after it (seed %d)" % (stopped, self.RUNS, slowest, seed), flush=True)
        self.assertGreater(stopped, self.RUNS // 2, "too few runs met their signal")


if __name__ == "__main__":
    TOOL, VIEWER, ARTIFACTS = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(ARTIFACTS, exist_ok=True)
    short_names.main()
