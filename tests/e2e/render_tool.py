#!/usr/bin/python3
"""End to end: the render tool as users run it. A three-shot script must give three 800x600
pictures of the start view, a trace holding exactly the frames its events ask for (checked
against the independent model) and an animation of three frames; bad script lines, a missing
binary, a program that exits at once and one that never shows a window must each end with their
own message and exit status, the logs kept.

Usage: render_tool.py TOOL VIEWER ARTIFACTS"""

import glob
import math
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import time
import unittest

import harness  # noqa: E402
import measure  # noqa: E402
import model  # noqa: E402
import short_names  # noqa: E402

TOOL = VIEWER = ARTIFACTS = None
SIZE = harness.window_size("hypermeridian")

# Events that leave the picture as it was: toggles pressed twice, the counter and the step (which
# the picture does not show) up and down, q up and back (1.1 - 0.1 rounds to 1 in float), an
# unbound key, and a middle drag out over the window's top-left corner in steps of 9 pixels,
# which pans nothing.
THREE_SHOTS = """\
# the start view, then events that leave it as it was
shot start
key c c o l . comma R f space   # one frame each
shot keys
drag 2 5 5 -4 -4 -13 -13 -22 -22
wait 50
shot drag
"""
KEYS = ["c", "c", "o", "l", ".", ",", "R", "f", " "]
DRAG = (2, [(5, 5), (-4, -4), (-13, -13), (-22, -22)])


def expected_event_frames():
    viewer = model.Viewer()
    frames = [viewer.key(k) for k in KEYS]
    button, points = DRAG
    viewer.press(button - 1, *points[0])
    frames += [viewer.motion(x, y) for x, y in points[1:]]
    return frames


def run_tool(args, timeout=120, tool=None, env=None):
    return subprocess.run([tool or TOOL, *args], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, errors="replace", timeout=timeout, env=env)


def fresh(name):
    return harness.fresh_folder(ARTIFACTS, name)


write = harness.write_file


stat_fields, children_of, running = measure.stat_fields, measure.children_of, measure.running


def gif_frames(path):
    result = subprocess.run(["identify", "-format", "%Wx%H\n", path], capture_output=True,
                            text=True, timeout=60, stdin=subprocess.DEVNULL)
    return result.stdout.split("\n")[:-1]


def mp4_frames(path):
    result = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                             "-show_entries", "stream=nb_read_frames,width,height", "-of",
                             "csv=p=0", path], capture_output=True, text=True, timeout=60,
                            stdin=subprocess.DEVNULL)
    return result.stdout.strip()


class RenderToolTest(unittest.TestCase):

    def test_three_shots_give_pictures_trace_and_animation(self):
        # The GIF run finds the viewer by itself in the build tree; the film run is told it.
        rows = [("gif", []), ("mp4", ["--binary", VIEWER])]
        for film, extra in rows:
            with self.subTest(film=film):
                work = fresh("three_shots_" + film)
                script = write(os.path.join(work, "three.render"), THREE_SHOTS)
                out = os.path.join(work, "out")
                animation = os.path.join(work, "three." + film)
                result = run_tool([script, out, "--" + film, animation, *extra])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("shot 3 of 3", result.stdout)
                for name in ("start", "keys", "drag"):
                    image = harness.Image.open(os.path.join(out, name + ".png"))
                    self.assertEqual(harness.check_start_picture(image), [], name)
                frames = harness.trace_frames(os.path.join(out, "trace.txt"))
                start = model.Viewer().frame()
                wanted = expected_event_frames()
                first = len(frames) - len(wanted)
                self.assertGreaterEqual(first, 1, "%d frames in the trace" % len(frames))
                for i, frame in enumerate(frames[:first]):
                    self.assertEqual(frame, start, "frame %d before the events" % (i + 1))
                for i, (got, want) in enumerate(zip(frames[first:], wanted)):
                    self.assertEqual(got, want, "event frame %d" % (i + 1))
                self.assertIn("writing %s (3 frames)" % animation, result.stdout)
                if film == "gif":
                    self.assertEqual(gif_frames(animation), ["%dx%d" % SIZE] * 3)
                    # The faster command the tool gives ImageMagick makes ImageMagick's plain
                    # GIF byte for byte.
                    plain = os.path.join(work, "plain.gif")
                    subprocess.run(["convert", "-delay", "100x1000",
                                    *(os.path.join(out, n + ".png")
                                      for n in ("start", "keys", "drag")),
                                    "-loop", "0", "-layers", "OptimizeFrame", plain],
                                   check=True, timeout=120, stdin=subprocess.DEVNULL)
                    with open(plain, "rb") as a, open(animation, "rb") as b:
                        self.assertTrue(a.read() == b.read(), "the GIF differs from "
                                        "ImageMagick's plain one")
                else:
                    self.assertEqual(mp4_frames(animation), "%d,%d,3" % SIZE)

    def test_bad_lines_are_named_before_anything_starts(self):
        rows = [
            ("unknown command", "shot a\njump 3\n", 2, "unknown command 'jump'"),
            ("button", "drag 4 10 10 20 20\n", 1, "drag needs a button first"),
            ("odd point", "# x\n\ndrag 1 10 10 20\n", 3, "at least two points"),
            ("one point", "drag 1 10 10\n", 1, "at least two points"),
            ("not a number", "drag 1 10 10 2e3 20\n", 1, "'2e3' is not a whole number"),
            ("press outside", "drag 1 -5 10 20 20\n", 1, "first point (-5, 10) lies outside"),
            ("off the screen", "drag 1 10 10 -101 20\n", 1, "(-101, 20) lies off the"),
            ("shot path", "shot ../escape\n", 1, "shot name '../escape'"),
            ("hidden shot", "shot .hidden\n", 1, "shot name '.hidden'"),
            ("shot twice", "shot a\nkey r\nshot a\n", 3, "already taken on line 1"),
            ("long wait", "wait 600000\n", 1, "milliseconds from 0 to 60000"),
            ("option as key", "key r --window 1\n", 1, "unknown key '--window'"),
            ("control bytes", "key \x1b[2J\n", 1, "unknown key '\\x1b[2J'"),
            # One line is one xdotool command line, which has a length limit of its own.
            ("too many keys", "key" + " a" * 1001 + "\n", 1, "at most 1000 keys on a line"),
            ("too many points", "drag 1" + " 10 10" * 1001 + "\n", 1,
             "at most 1000 points in a drag"),
            ("repeat left open", "key r\nrepeat 2\nshot a\n", 2, "repeat without an end"),
            ("end alone", "end\n", 1, "end without a repeat"),
            ("repeat nothing", "repeat 0\nend\n", 1, "repeat needs a count from 1 to 10000"),
            ("repeat count", "repeat x\nend\n", 1, "repeat needs a count from 1 to 10000"),
            ("repeats too long", "repeat 10000\nrepeat 11\nkey r\nend\nend\n", 5,
             "the repeat of line 1 makes more than 100000 steps"),
            ("repeats too deep", "repeat 2\n" * 9 + "end\n" * 9, 9, "at most 8 repeats"),
            ("numbered shot taken", "shot a-1\nrepeat 2\nshot a\nend\n", 3,
             "shot a-1 already taken on line 1"),
            ("caption control byte", "caption a \x07 b\n", 1, "at most 200 printable"),
            ("caption too long", "caption " + "a" * 201 + "\n", 1, "at most 200 printable"),
        ]
        for name, text, line, message in rows:
            with self.subTest(name):
                work = fresh("bad_line")
                script = write(os.path.join(work, "bad.render"), text)
                out = os.path.join(work, "out")
                result = run_tool([script, out])
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("%s:%d: " % (script, line), result.stderr)
                self.assertIn(message, result.stderr)
                self.assertNotIn("\x1b", result.stderr)
                self.assertFalse(os.path.exists(out), "the output folder was made")
        # Every bad line is named, not only the first.
        work = fresh("bad_lines")
        script = write(os.path.join(work, "bad.render"), "shot a\nkey\nwait x\n")
        result = run_tool([script, os.path.join(work, "out")])
        self.assertEqual(result.returncode, 2)
        self.assertIn(script + ":2: key needs", result.stderr)
        self.assertIn(script + ":3: wait needs", result.stderr)

    def test_captions_repeats_and_size(self):
        # A caption under the first shots, a repeat of three, a shot with no caption; the window
        # twice as large, and a drag that only a window that large can see.
        text = ("caption The start view, twice as large\nshot big\nrepeat 3\nkey c\n"
                "shot toggled\nend\ncaption\ndrag 1 1500 1100 1500 1100 1500 1100\n"
                "shot plain\n")
        work = fresh("captions")
        script = write(os.path.join(work, "captions.render"), text)
        out = os.path.join(work, "out")
        gif = os.path.join(work, "captions.gif")
        result = run_tool([script, out, "--size", "1600x1200", "--gif", gif])
        self.assertEqual(result.returncode, 0, result.stderr)
        names = ["big", "toggled-1", "toggled-2", "toggled-3", "plain"]
        self.assertEqual(sorted(n[:-4] for n in os.listdir(out) if n.endswith(".png")),
                         sorted(names))
        shots = {n: harness.Image.open(os.path.join(out, n + ".png")) for n in names}
        heights = {shot.height for shot in shots.values()}
        with self.subTest("one band under every shot"):
            self.assertEqual({shot.width for shot in shots.values()}, {1600})
            self.assertEqual(len(heights), 1)
            self.assertGreater(heights.pop(), 1200 + 20)
            self.assertEqual(gif_frames(gif), ["%dx%d" % (1600, shots["big"].height)] * 5)

        def band(shot):
            return shot.picture.crop((0, 1201, shot.width, shot.height))

        with self.subTest("the band's text"):
            dark = sum(1 for c in band(shots["big"]).getdata() if max(c) < 128)
            self.assertGreater(dark, 200, "no text in the band")
            self.assertEqual(band(shots["plain"]).getcolors(), [(1600 * (shots["plain"].height
                                                                        - 1201), (255, 255, 255))])
        camera = measure.Camera([measure.float32(-1.6), 5.0, 2.0], [0.0, 0.0, 0.0],
                                [0.0, 1.0, 0.0], fovy=50.0, near=0.3, far=300.0, width=1600,
                                height=1200)
        with self.subTest("the start view at 1600x1200"):
            picture = harness.Image(shots["big"].picture.crop((0, 0, 1600, 1200)))
            self.assertEqual(harness.check_start_picture(picture, camera), [])
        with self.subTest("the repeat's frames"):
            viewer = model.Viewer()
            wanted = [viewer.key("c") for _ in range(3)]
            frames = harness.trace_frames(os.path.join(out, "trace.txt"))
            self.assertEqual(frames[-5:-2], wanted)

    def test_version_is_answered_as_by_the_other_programs(self):
        # The project's version as the top CMakeLists.txt declares it, read here apart from the
        # build's hmrender/windows.py that the tool prints from.
        top = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
            os.path.abspath(__file__)))), "CMakeLists.txt")
        with open(top) as f:
            version = re.search(r"project\(hypermeridian VERSION ([0-9.]+)", f.read()).group(1)
        result = run_tool(["--version"])
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, "hypermeridian-render %s\n" % version, ""))

    def test_failing_programs_are_reported_with_their_logs(self):
        work = fresh("failing")
        script = write(os.path.join(work, "one.render"), "shot first\n")
        outside = write(os.path.join(work, "outside.render"), "shot first\ndrag 1 0 600 10 10\n")
        never = write(os.path.join(work, "no-window"), "#!/bin/sh\nexec sleep 60\n", 0o755)
        # The viewer, stopped by timeout (status 124) three seconds after it starts.
        short = write(os.path.join(work, "short-lived"),
                      "#!/bin/sh\nexec timeout 3 '%s'\n" % VIEWER.replace("'", "'\\''"), 0o755)
        dying = write(os.path.join(work, "dying.render"), "shot first\nwait 5000\nkey r\n"
                      "shot second\n")
        rows = [
            ("exits at once", script, ["--binary", "/bin/false"], 1,
             "/bin/false exited with status 1 before showing its window", True),
            ("never shows a window", script, ["--binary", never, "--timeout", "2"], 1,
             "no window titled '%s' appeared within 2 s" % harness.TITLE_PREFIX, True),
            ("missing binary", script, ["--binary", os.path.join(work, "missing")], 2,
             "no such executable file", False),
            # A folder cannot be made inside a file, not even by root.
            ("output folder in a file", script, ["--binary", VIEWER, "OUT_IN_FILE"], 2,
             "cannot make the folder %s/one.render/out: Not a directory" % work, False),
            # Where the window is, is known only once it shows: checked before any event.
            ("press outside, checked live", outside, ["--binary", VIEWER], 2,
             "first point (0, 600) lies outside", True),
            ("dies during the script", dying, ["--binary", short], 1,
             "dying.render:3 (key): the program exited with status 124 after", True),
        ]
        for name, this_script, args, code, message, started in rows:
            with self.subTest(name):
                out = os.path.join(work, name.replace(" ", "_").replace(",", ""))
                if "OUT_IN_FILE" in args:
                    args = [a for a in args if a != "OUT_IN_FILE"]
                    out = os.path.join(script, "out")
                result = run_tool([this_script, out, *args], timeout=60)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(message, result.stderr)
                if started:
                    self.assertIn("logs kept in " + out, result.stderr)
                    for log in ("xvfb.log", "stderr.txt", "trace.txt"):
                        self.assertTrue(os.path.exists(os.path.join(out, log)), log)
                    # Only the shot before the death is there.
                    self.assertEqual(os.path.exists(os.path.join(out, "first.png")),
                                     this_script == dying)
                    self.assertFalse(os.path.exists(os.path.join(out, "second.png")))

    def test_outputs_refused_before_anything_starts(self):
        work = fresh("refused")
        script = write(os.path.join(work, "one.render"), "shot first\n")
        os.mkdir(os.path.join(work, "folder"))
        os.mkfifo(os.path.join(work, "fifo"))
        rows = [
            ("empty animation name", ["--gif", ""], "the animation's FILE is empty"),
            ("animation onto a folder", ["--gif", os.path.join(work, "folder")], "is a folder"),
            ("animation ending in a slash", ["--mp4", work + "/"], "names a folder"),
            # Renaming over a FIFO or a device would replace it with a regular file.
            ("animation onto a FIFO", ["--gif", os.path.join(work, "fifo")],
             "is not a regular file"),
            ("animation onto the script", ["--gif", script], "is the script"),
            ("animation onto a shot", ["--gif", "OUT/first.png"], "is a file the run writes"),
            ("animation onto the trace", ["--mp4", "OUT/trace.txt"], "is a file the run writes"),
            ("a size too small", ["--size", "100x80"], "--size 100x80: WIDTHxHEIGHT, from"),
            ("a size of no numbers", ["--size", "big"], "--size big: WIDTHxHEIGHT"),
            ("a size too large", ["--size", "5000x3000"], "from 160x120 to 4096x4096"),
        ]
        for name, args, message in rows:
            with self.subTest(name):
                out = os.path.join(work, "out")
                args = [a.replace("OUT", out) for a in args]
                result = run_tool([script, out, "--binary", VIEWER, *args])
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(out), "the output folder was made")
                self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(work, "fifo")).st_mode))
        # A log that cannot be written is named; no logs are said to be kept.
        out = os.path.join(work, "log_is_a_folder")
        os.makedirs(os.path.join(out, "trace.txt"))
        result = run_tool([script, out, "--binary", VIEWER])
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("cannot write %s/trace.txt: Is a directory" % out, result.stderr)
        self.assertNotIn("logs kept", result.stderr)

    def test_a_stopped_run_leaves_no_process_behind(self):
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number):
                work = fresh("stopped")
                script = write(os.path.join(work, "long.render"), "shot first\nwait 30000\n")
                tool = subprocess.Popen([TOOL, script, os.path.join(work, "out"), "--binary",
                                         VIEWER], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
                self.assertIn("shot 1 of 1", tool.stdout.readline())
                # The X server and the viewer, each in a session of its own.
                children = children_of(tool.pid)
                self.assertEqual(len(children), 2, children)
                tool.send_signal(number)
                _, stderr = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, 128 + number, stderr)
                self.assertIn("stopped by signal %d" % number, stderr)
                self.assertEqual([p for p in children if running(p)], [],
                                 "processes left running")

    def start_long_run(self, out, script_text="shot first\nwait 30000\n", extra=()):
        """A run that shows its first shot and then waits; returned once the shot is written.
        Its signals are the defaults, whatever the test itself was started with."""
        script = write(os.path.join(os.path.dirname(out), "long.render"), script_text)

        def defaults():
            for number in (signal.SIGINT, signal.SIGQUIT):
                signal.signal(number, signal.SIG_DFL)
        tool = subprocess.Popen([TOOL, script, out, "--binary", VIEWER, *extra],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, preexec_fn=defaults)
        self.addCleanup(lambda: (tool.kill(), tool.communicate()))
        self.assertIn("shot 1 of", tool.stdout.readline())
        return tool

    def test_one_run_per_outdir(self):
        work = fresh("locked")
        out = os.path.join(work, "same")
        first = self.start_long_run(out)
        with open(os.path.join(out, "trace.txt"), "rb") as f:
            trace = f.read()
        script = write(os.path.join(work, "short.render"), "shot second\n")
        started = time.monotonic()
        result = run_tool([script, out, "--binary", VIEWER], timeout=20)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertLess(time.monotonic() - started, 10, "the second run was not refused at once")
        self.assertIn("in use by another run", result.stderr)
        self.assertIn("process %d" % first.pid, result.stderr)
        self.assertNotIn("logs kept", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "second.png")))
        with open(os.path.join(out, "trace.txt"), "rb") as f:
            self.assertEqual(f.read(), trace, "the second run touched the first run's trace")
        first.send_signal(signal.SIGTERM)
        first.communicate(timeout=60)
        # Once the first has ended, the folder is free again.
        result = run_tool([script, out, "--binary", VIEWER], timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_killed_run_leaves_no_process_behind(self):
        # Signals the tool does not catch: its children end with it all the same.
        for number in (signal.SIGKILL, signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM):
            with self.subTest(signal=number):
                work = fresh("killed")
                tool = self.start_long_run(os.path.join(work, "out"))
                children = children_of(tool.pid)
                self.assertEqual(len(children), 2, children)
                tool.send_signal(number)
                tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, -number)
                deadline = time.monotonic() + 15
                while [p for p in children if running(p)] and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assertEqual([p for p in children if running(p)], [],
                                 "processes left running")

    def test_a_run_killed_while_making_the_gif_leaves_nothing_behind(self):
        work = fresh("killed_gif")
        out = os.path.join(work, "out")
        before = set(glob.glob("/tmp/hypermeridian-render.*"))
        # Ten frames at four times the size keep ImageMagick busy for a while.
        text = "".join("key c\nshot s%d\n" % i for i in range(10))
        tool = self.start_long_run(out, text, ["--gif", os.path.join(work, "big.gif"),
                                               "--scale", "400"])
        for line in tool.stdout:
            if line.startswith("writing "):
                break
        deadline = time.monotonic() + 30
        converters = []
        while not converters and time.monotonic() < deadline:
            converters = [p for p in children_of(tool.pid) if running(p)]
            time.sleep(0.05)
        self.assertTrue(converters, "no converter seen")
        tool.kill()
        tool.communicate(timeout=60)
        deadline = time.monotonic() + 15
        while [p for p in converters if running(p)] and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual([p for p in converters if running(p)], [], "converter left running")
        self.assertEqual(set(glob.glob("/tmp/hypermeridian-render.*")) - before, set(),
                         "temporary work left outside OUTDIR")
        self.assertFalse(os.path.exists(os.path.join(work, "big.gif")))
        # What the killed run left in OUTDIR goes at the next start.
        script = write(os.path.join(work, "one.render"), "shot one\n")
        result = run_tool([script, out, "--binary", VIEWER])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(n for n in os.listdir(out) if n.startswith(".")),
                         [".hypermeridian-render.lock"])

    def test_the_script_is_never_overwritten_by_its_run(self):
        work = fresh("self_overwrite")
        rows = [
            ("script as the trace", "OUT/trace.txt", "shot first\n"),
            ("script as the log of the X server", "OUT/xvfb.log", "shot first\n"),
            ("script named like its shot", "OUT/mine.png", "shot mine\n"),
            ("script linked to its shot", "LINK", "shot linked\n"),
        ]
        for name, where, text in rows:
            with self.subTest(name):
                out = os.path.join(work, name.replace(" ", "_"))
                os.makedirs(out)
                if where == "LINK":
                    script = write(os.path.join(work, "linked.render"), text)
                    os.link(script, os.path.join(out, "linked.png"))
                else:
                    script = write(where.replace("OUT", out), text)
                result = run_tool([script, out, "--binary", VIEWER], timeout=60)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("which this run writes", result.stderr)
                with open(script) as f:
                    self.assertEqual(f.read(), text)

    def test_fifos_never_block(self):
        work = fresh("fifos")
        script = write(os.path.join(work, "one.render"), "shot first\n")
        out = os.path.join(work, "out")
        os.makedirs(out)
        os.mkfifo(os.path.join(out, "trace.txt"))
        result = run_tool([script, out, "--binary", VIEWER], timeout=30)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("trace.txt is not a regular file", result.stderr)
        self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(out, "trace.txt")).st_mode))
        # A script that is a FIFO no one writes into: the wait ends with --timeout.
        fifo = os.path.join(work, "script.fifo")
        os.mkfifo(fifo)
        started = time.monotonic()
        result = run_tool([fifo, os.path.join(work, "out2"), "--binary", VIEWER, "--timeout",
                           "2"], timeout=30)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("nothing more came within 2 s", result.stderr)
        self.assertLess(time.monotonic() - started, 15)
        # One with a writer (as process substitution gives) is read to its end.
        result = subprocess.run(["bash", "-c", 'exec "$0" <(sleep 1; printf "shot fed\\n") "$1" '
                                 '--binary "$2"', TOOL, os.path.join(work, "out3"), VIEWER],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.exists(os.path.join(work, "out3", "fed.png")))

    def test_names_are_printed_escaped(self):
        work = fresh("escaped")
        script = write(os.path.join(work, "one.render"), "shot first\n")
        out = os.path.join(work, "out\x1b[31m\x07")
        never = write(os.path.join(work, "no-window"), "#!/bin/sh\nexec sleep 60\n", 0o755)
        for name, binary, message in (("exits at once", "/bin/false", "(its output: "),
                                      ("never shows a window", never, "(its output: ")):
            with self.subTest(name):
                result = run_tool([script, out, "--binary", binary, "--timeout", "2"],
                                  timeout=60)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message + work + "/out\\x1b[31m\\x07/stderr.txt)", result.stderr)
                self.assertNotIn("\x1b", result.stderr)
                self.assertNotIn("\x07", result.stderr)

    def test_animations_that_cannot_be_made_are_refused_first(self):
        work = fresh("animation_refused")
        many = write(os.path.join(work, "many.render"),
                     "".join("shot s%d\n" % i for i in range(40)))
        out = os.path.join(work, "out")
        rows = [
            # ImageMagick's policy holds about 28 frames of 3200x2400 in its pixel cache.
            ("beyond ImageMagick's limits", many,
             ["--gif", os.path.join(work, "big.gif"), "--scale", "400"],
             "the GIF cannot be made"),
            ("the animation as OUTDIR", many, ["--gif", out], "is OUTDIR"),
        ]
        for name, script, args, message in rows:
            with self.subTest(name):
                shutil.rmtree(out, ignore_errors=True)
                started = time.monotonic()
                # The tool finds the viewer itself: the size of its window is known at once.
                result = run_tool([script, out, *args], timeout=60)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertLess(time.monotonic() - started, 20)
                self.assertFalse(os.path.exists(out), "the output folder was made")

    def test_a_full_disk_is_reported_as_such(self):
        work = fresh("full_disk")
        script = write(os.path.join(work, "keys.render"), "key" + " o l" * 200 + "\nshot end\n")
        disk = os.path.join(work, "disk")
        os.makedirs(disk)
        # A small file system of its own, in a mount namespace of the run's own, nearly full.
        command = ('mount -t tmpfs -o size=256k tmpfs "$1" && '
                   'head -c 240k /dev/zero > "$1/filler" && exec "$0" "$2" "$1/out" '
                   '--binary "$3" --timeout 3')
        result = subprocess.run(["unshare", "-rm", "sh", "-c", command, TOOL, disk, script,
                                 VIEWER], stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=120)
        if "unshare" in result.stderr and "Operation not permitted" in result.stderr:
            self.skipTest("no mount namespaces here: " + result.stderr.strip())
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("is full", result.stderr)


    def test_every_x_key_name(self):
        work = fresh("key_names")
        # The net window's arrow keys fold by 5 degrees; a key that is no character (Down, F1,
        # Shift_L) reaches the viewer as no frame, a keypad character as one.
        rows = [
            ("hypermeridian-net", "key 3 Down Down\nshot down\nkey Up\nshot up\n",
             ["figure net, angle 170.0 degrees", "figure net, angle 175.0 degrees"]),
            ("hypermeridian", "key Down F1 Shift_L r KP_Add\nshot keys\n",
             ["Projection Vector (x,y,z,q) (2 , 0 , 0 , 1.1)"]),
        ]
        for program, text, lines in rows:
            with self.subTest(program):
                script = write(os.path.join(work, program + ".render"), text)
                out = os.path.join(work, program)
                result = run_tool([script, out, "--program", program])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotIn("note:", result.stdout)
                with open(os.path.join(out, "trace.txt")) as f:
                    trace = f.read().split("\n")
                for line in lines:
                    self.assertIn(line, trace)
        with self.subTest("names no key"):
            script = write(os.path.join(work, "bad.render"), "key Dwon ctrl+a\n")
            result = run_tool([script, os.path.join(work, "bad")])
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertIn("unknown key 'Dwon'", result.stderr)

    def test_net_window_fold_keys_give_the_same_pictures_every_time(self):
        # As the man page says: its fold keys reach exact angles. Each shot follows a key
        # (every picture differs from the one before) and two runs give the same pixels.
        work = fresh("net_repeatable")
        script = write(os.path.join(work, "steps.render"),
                       "".join("key minus\nshot a%02d\n" % i for i in range(8))
                       + "key Down Down h\nshot b\nkey 2\nshot c\n")
        runs = []
        for run in ("one", "two"):
            out = os.path.join(work, run)
            result = run_tool([script, out, "--program", "hypermeridian-net"])
            self.assertEqual(result.returncode, 0, result.stderr)
            names = sorted(n for n in os.listdir(out) if n.endswith(".png"))
            runs.append([harness.Image.open(os.path.join(out, n)).picture.tobytes()
                         for n in names])
        self.assertEqual(len(runs[0]), 10)
        self.assertTrue(runs[0] == runs[1], "two runs gave other pictures")
        self.assertEqual(len(set(runs[0])), 10, "a shot showed the picture before its key")

    def test_polytope_window_turning_in_x_q_as_a_gif(self):
        # Each shot after a j, 5 degrees more in x-q; a key the window does not take (x) draws
        # no frame and stops nothing; the words after -- reach the program.
        work = fresh("polytope_turn")
        script = write(os.path.join(work, "turn.render"),
                       "shot a00\n" + "".join("key j\nshot a%02d\n" % (i + 1) for i in range(8))
                       + "key x\n")
        out, gif = os.path.join(work, "out"), os.path.join(work, "turn.gif")
        result = run_tool([script, out, "--program", "hypermeridian-polytope", "--gif", gif,
                           "--", "--polytope", "tesseract"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("note:", result.stdout)
        frames = harness.trace_frames(os.path.join(out, "trace.txt"))
        self.assertEqual(len(frames), 9)
        for k, frame in enumerate(frames):
            a = math.radians(5 * k)
            row = [float(v) for v in frame[2].split("(")[-1].rstrip(")").split(" , ")]
            with self.subTest(frame=k):
                self.assertTrue(frame[2].startswith("Rotation row 1 (x,y,z,q) ("), frame[2])
                for got, want in zip(row, (math.cos(a), 0, 0, -math.sin(a))):
                    self.assertAlmostEqual(got, want, delta=2e-6)
        from PIL import Image, ImageSequence
        with Image.open(gif) as animation:
            pictures = [f.convert("RGB").tobytes() for f in ImageSequence.Iterator(animation)]
        self.assertEqual(len(pictures), 9)
        self.assertEqual(len(set(pictures)), 9, "a shot showed the picture before its key")

    def test_captures_decoded_here_match_imagemagick(self):
        # The window read by this module and xwd's dump of it read by ImageMagick: the same
        # pixels.
        work = fresh("captures")
        with harness.Xvfb(work) as xvfb, harness.Viewer(VIEWER, xvfb, work) as viewer:
            viewer.wait_for_frames(1)
            viewer.key("x", "b")  # the grid and the guides: more colours than the start view
            viewer.wait_for_frames(3)
            viewer.wait_until_drawn()
            ours = viewer.screenshot()
            dump = subprocess.run(["xwd", "-silent", "-id", viewer.window], env=xvfb.env(),
                                  capture_output=True, check=True, timeout=30).stdout
        theirs = subprocess.run(["convert", "xwd:-", "-depth", "8", "rgb:-"], input=dump,
                                capture_output=True, check=True, timeout=30).stdout
        self.assertEqual((ours.width, ours.height), SIZE)
        self.assertTrue(ours.picture.tobytes() == theirs, "the pixels differ from ImageMagick's")

    def test_missing_tools_are_named_with_their_debian_packages(self):
        work = fresh("missing_tools")
        script = write(os.path.join(work, "one.render"), "shot one\n")
        result = run_tool([script, os.path.join(work, "out"), "--gif",
                           os.path.join(work, "a.gif")], env={"PATH": "/nonexistent"})
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("missing tools: convert (install the Debian package imagemagick", result.stderr)
        result = run_tool([script, os.path.join(work, "out")], env={"PATH": "/nonexistent"})
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("apt-get install xvfb xdotool)", result.stderr)
        self.assertNotIn("install-deps", result.stderr)

    def test_finding_the_program_and_help(self):
        # A copy of the tool far from any build tree, with nothing on PATH, finds no viewer.
        work = fresh("alone")
        here = os.path.dirname(os.path.realpath(TOOL))
        shutil.copy2(os.path.join(here, "hypermeridian-render"), work)
        shutil.copytree(os.path.join(here, "hmrender"), os.path.join(work, "hmrender"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        script = write(os.path.join(work, "one.render"), "shot one\n")
        result = run_tool([script, os.path.join(work, "out")],
                          tool=os.path.join(work, "hypermeridian-render"),
                          env={"PATH": "/usr/bin:/bin"})
        self.assertEqual(result.returncode, 2)
        self.assertIn("no hypermeridian program found", result.stderr)
        self.assertIn("--binary", result.stderr)
        result = run_tool(["--help"])
        self.assertEqual(result.returncode, 0)
        for text in ("script format", "drag B X Y X Y", "shot NAME", "wait MS", "--gif FILE",
                     "--mp4 FILE", "exit status"):
            self.assertIn(text, result.stdout)


# A file written whole by the tool's own function, with SIGTERM raised at the worst moment: right
# after the temporary name is made (a file system without O_TMPFILE), or right after the unnamed
# file is linked under one. Run with the tool's folder as PYTHONPATH; exits 3 when stopped.
SIGNAL_IN_WHOLE_FILE = """\
import os, signal, sys, tempfile
from hmrender import common

class Stopped(BaseException):
    pass

def stop(number, frame):
    raise Stopped()

signal.signal(signal.SIGTERM, stop)
folder, moment = sys.argv[1:3]
if moment == "named":
    del os.O_TMPFILE
    make = tempfile.mkstemp
    def made_then_signal(*args, **kwargs):
        made = make(*args, **kwargs)
        signal.raise_signal(signal.SIGTERM)
        return made
    tempfile.mkstemp = made_then_signal
else:
    link = common._link_open_file
    def linked_then_signal(fd, path):
        link(fd, path)
        signal.raise_signal(signal.SIGTERM)
    common._link_open_file = linked_then_signal
try:
    common.write_whole(os.path.join(folder, "picture.png"), lambda f: f.write(b"data"))
except Stopped:
    sys.exit(3)
"""


class WholeFileTest(unittest.TestCase):
    def test_a_signal_once_a_temporary_name_exists_leaves_nothing(self):
        env = dict(os.environ, PYTHONPATH=os.path.dirname(TOOL))
        for moment in ("named", "linked"):
            with self.subTest(moment):
                folder = fresh("whole_file_" + moment)
                result = subprocess.run([sys.executable, "-c", SIGNAL_IN_WHOLE_FILE, folder,
                                         moment], env=env, capture_output=True, text=True,
                                        timeout=60, stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 3, result.stderr)
                self.assertEqual(os.listdir(folder), [])


if __name__ == "__main__":
    TOOL, VIEWER, ARTIFACTS = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(ARTIFACTS, exist_ok=True)
    short_names.main()
