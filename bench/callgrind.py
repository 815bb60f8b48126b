"""Instructions as callgrind counts them, for the rows of scripts/bench: a run's total, and a
window program's instructions a frame, the difference of its runs of N and 2N frames (which
cancels its start and end), in Mesa's llvmpipe as one thread with no shader cache so that the
count is the same from run to run."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import measure  # noqa: E402

FRAMES = int(os.environ.get("HM_BENCH_FRAMES", "20"))


def total(command, out, env=None, options=(), timeout=1200):
    """The instructions of one run of command, its callgrind output written to out."""
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] +
                   list(options) + command, env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout,
                   check=True)
    return measure.callgrind_total(out)


def per_frame(window, modes, env, folder):
    """{mode: instructions a frame} of `window MODE ARGS... FRAMES` for each (mode, args) of
    modes, on the display env names; the outputs go into folder."""
    env = dict(env, MESA_SHADER_CACHE_DISABLE="true", LP_NUM_THREADS="0")
    found = {}
    for mode, args in modes:
        counts = [total([window, mode] + args + [str(n)], os.path.join(
            folder, "callgrind.%s.%d" % (mode, n)), env) for n in (FRAMES, 2 * FRAMES)]
        found[mode] = (counts[1] - counts[0]) / FRAMES
    return found
