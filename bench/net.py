"""The net window's benchmarks, as rows of scripts/bench's table:
  - instructions per frame of hypermeridian-net's frame at the half-folded angle in the real
    renderer (callgrind, llvmpipe under Xvfb, the difference of N and 2N frames), against two
    floor programs with the same clear, camera, axes and text: one replays the net's own GL
    calls from an array (what is left when none of our work is), the other draws the same 96
    batches from vertices placed beforehand, with no matrix work at all (what the hinges cost
    Mesa: each turn of the matrix makes it validate its state again before the next batch);
  - the real program's CPU use while paused, against the same window while playing, both over
    two seconds."""

import os
import subprocess
import sys
import tempfile
import time

import callgrind

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402
import measure  # noqa: E402

ANGLE = "135"  # the angle net_frame_window draws


def _cpu_over(pid, seconds):
    start = measure.cpu_seconds(pid)
    time.sleep(seconds)
    return measure.cpu_seconds(pid) - start


def rows(bench_dir, xvfb_env_factory=None):
    """xvfb_env_factory(folder), when given, makes the X server (a context manager with env());
    by default the harness's own Xvfb."""
    factory = xvfb_env_factory or (lambda folder: harness.Xvfb(folder))
    frame_window = os.path.join(bench_dir, "net_frame_window")
    program = os.path.join(bench_dir, os.pardir, "hypermeridian-net", "hypermeridian-net")
    with tempfile.TemporaryDirectory() as folder, factory(folder) as xvfb:
        arrays = {}
        for kind in ("calls", "placed"):
            arrays[kind] = os.path.join(folder, "net_%s.txt" % kind)
            with open(arrays[kind], "wb") as f:
                subprocess.run([os.path.join(bench_dir, "net_vertices"), kind, ANGLE], stdout=f,
                               stdin=subprocess.DEVNULL, timeout=60, check=True)
        per_frame = callgrind.per_frame(frame_window, (("net", []), ("replay", [arrays["calls"]]),
                                                       ("placed", [arrays["placed"]])),
                                        xvfb.env(), folder)

        # The real program: paused it must sleep in GLUT's loop; playing is the comparison.
        title = harness.WINDOWS["hypermeridian-net"]["title"]
        with harness.Viewer(program, xvfb, folder, name="net", title=title) as view:
            time.sleep(1.0)
            paused = _cpu_over(view.process.pid, 2.0) / 2.0
            view.key("space")
            time.sleep(0.5)
            playing = _cpu_over(view.process.pid, 2.0) / 2.0
            view.key("space")
            time.sleep(0.5)
            paused_again = _cpu_over(view.process.pid, 2.0) / 2.0
    return [
        ("net window frame, real renderer (instructions)", per_frame["net"], per_frame["replay"],
         "floor program: the net's GL calls replayed from an array", "%.0f", 1.05),
        ("net window frame, real renderer (instructions)", per_frame["net"], per_frame["placed"],
         "floor program: the same batches from vertices placed beforehand, no matrix calls",
         "%.0f", None),
        ("net window CPU while paused (ms a second)", 1000 * max(paused, paused_again),
         1000 * playing, "the same window playing", "%.1f", 0.05),
    ]


if __name__ == "__main__":
    for row in rows(os.path.join(ROOT, "build", "bench", "bench")):
        print(row)
