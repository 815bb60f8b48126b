"""The render tool's rows of scripts/bench's table:
  - wall time per shot: a script of N and of 2N lines `key z` (a key the viewer draws a frame
    for and binds to nothing, so every shot is the start view again) and `shot`, its difference
    over N, against the same frame drawn off-screen of the tool: bench/frame_window draws it and
    reads it back (N and 2N frames, the difference over N) on the same kind of X server, and the
    picture, pixel for pixel the shot, is written as PNG as the tool writes it. What is left is
    what the tool adds: the key sent, the wait for the frame, the capture. Goal: at most 3 times.
  - the GIF step per frame: the tool's ImageMagick command for the 40 shots of docs/orbit.render
    against ImageMagick's plain command on the same pictures, whose bytes must be the same."""

import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The render tool's module and the windows' numbers, as the bench build writes them.
os.environ.setdefault("HM_RENDER_DIR", os.path.join(ROOT, "build", "bench",
                                                     "hypermeridian-render"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402
from hmrender import animation  # noqa: E402

SHOTS = int(os.environ.get("HM_BENCH_SHOTS", "20"))


def _timed(command, env=None):
    started = time.monotonic()
    subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, timeout=1200, check=True)
    return time.monotonic() - started


def _script(folder, shots):
    path = os.path.join(folder, "shots%d.render" % shots)
    with open(path, "w") as f:
        f.write("".join("key z\nshot s%03d\n" % i for i in range(shots)))
    return path


def rows(bench_dir, xvfb_env_factory=None):
    tool = os.path.join(bench_dir, os.pardir, "hypermeridian-render", "hypermeridian-render")
    frame_window = os.path.join(bench_dir, "frame_window")
    with tempfile.TemporaryDirectory() as folder:
        runs = {}
        for shots in (SHOTS, 2 * SHOTS):
            runs[shots] = _timed([tool, _script(folder, shots), os.path.join(folder, "out%d"
                                                                             % shots)])
        per_shot = (runs[2 * SHOTS] - runs[SHOTS]) / SHOTS
        ppm = os.path.join(folder, "frame.ppm")
        with harness.Xvfb(folder) as xvfb:
            env = xvfb.env()
            frames = {n: _timed([frame_window, "picture", str(n), ppm], env)
                      for n in (SHOTS, 2 * SHOTS)}
        # The frame drawn and read back, then written as a PNG as the tool writes its shots.
        picture = harness.Image.open(ppm)
        started = time.monotonic()
        for i in range(SHOTS):
            picture.save_png(os.path.join(folder, "floor.png"))
        per_png = (time.monotonic() - started) / SHOTS
        per_frame = (frames[2 * SHOTS] - frames[SHOTS]) / SHOTS + per_png
        shot = harness.Image.open(os.path.join(folder, "out%d" % SHOTS, "s000.png"))
        identical = shot.picture.tobytes() == picture.picture.tobytes()

        # The GIF step: the 40 shots of the README's orbit, the tool's way and the plain way.
        orbit = os.path.join(folder, "orbit")
        _timed([tool, os.path.join(ROOT, "docs", "orbit.render"), orbit])
        pictures = sorted(os.path.join(orbit, n) for n in os.listdir(orbit)
                          if n.endswith(".png"))
        ours = os.path.join(folder, "ours.gif")
        started = time.monotonic()
        animation.make_animation(pictures, ours, "gif", 100, 100,
                                 os.path.join(folder, "work"), lambda text: None)
        ours_time = time.monotonic() - started
        plain = os.path.join(folder, "plain.gif")
        plain_time = _timed(["convert", "-delay", "100x1000", *pictures, "-loop", "0",
                             "-layers", "OptimizeFrame", plain])
        with open(ours, "rb") as a, open(plain, "rb") as b:
            same = a.read() == b.read()
    return [
        ("render tool, wall time per shot (ms)", 1000 * per_shot, 1000 * per_frame,
         "the same frame drawn, read back and written as PNG alone (bench/frame_window picture; "
         "%s)" % ("pixel-identical" if identical else "OTHER PIXELS"), "%.1f", 3.0),
        ("render tool, GIF step per frame (ms)", 1000 * ours_time / len(pictures),
         1000 * plain_time / len(pictures),
         "ImageMagick's plain command (%s bytes)" % ("same" if same else "OTHER"), "%.1f",
         # Faster only counts with the same bytes: other bytes can meet no goal.
         1.0 if same else 0.0),
    ]


if __name__ == "__main__":
    for name, ours, base, what, fmt, _ in rows(os.path.join(ROOT, "build", "bench", "bench")):
        print("| %s | %s | %s | %s | %.3f |" % (name, fmt % ours, fmt % base, what, ours / base))
