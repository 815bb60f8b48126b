#!/usr/bin/python3
"""hypermeridian-affine's rows for scripts/bench. From bench/affine_cli_bench.cpp (which checks,
before it times anything, that each floor writes the very bytes the program does):
- the hypermeridian mapped at 1,000 steps under a moving collection, written as CSV, against a
  floor writing the same bytes from a precomputed array (goal: at most 1.2);
- a million points read from a points file and mapped at one step, and a 4OFF file of 100,000
  vertices and 100,000 triangles read and its vertices mapped at one step, each against a floor
  that streams the file in blocks, reads with std::from_chars, maps with the same kernel and
  writes with std::to_chars: in time (goal: 1.3) and in instructions as callgrind counts them in
  one run of each (the call of the program's path and of the floor alone; goal: 1.15);
- 10 points at 100,000 steps under --quiet, against a floor that composes each step's matrix
  as the program must, maps with the same kernel and writes with std::to_chars (goal: 1.5).
And the program itself, run as a user runs it, for its peak resident memory: a million points
against the size of their file, and 10 points at 100,000 steps against the same at 1,000 steps
(memory must not grow with the steps)."""

import os
import random
import subprocess
import tempfile

import callgrind
import gbench

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The runs of affine_cli_bench --once NAME that callgrind counts, and the function counted.
ONCE = {"million": "programMillion", "million-floor": "floorMillion", "off": "programOff",
        "off-floor": "floorOff"}


def instructions(bench_dir, name):
    """The instructions of one call of a run's function (its input made before it, and the
    program's start and end, not counted)."""
    with tempfile.TemporaryDirectory(prefix="hm-affine-callgrind-") as folder:
        return callgrind.total([os.path.join(bench_dir, "affine_cli_bench"), "--once", name],
                               os.path.join(folder, "callgrind.out"),
                               options=["--toggle-collect=*::%s(int)" % ONCE[name]], timeout=600)

COLLECTION = "2 0 0 1\n3\n6 30 1 0 0.5 0 0.25 0\n5 1 0.1 0 0 1 1 1\n1 1 1.5 1.5 1.5 1.5 1 1\n"


def peak_kib(argv, cwd):
    """The peak resident memory of one run of the program, in KiB, as the kernel counts it. GNU
    time starts it: a child's peak counts the memory of the process it was forked from, and
    this script's own is several times the program's."""
    result = subprocess.run(["/usr/bin/time", "-f", "peak %M"] + argv, cwd=cwd,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, timeout=600)
    text = result.stderr.decode()
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (argv, text))
    return int(text.strip().splitlines()[-1].split()[-1])


def memory_rows(program):
    program = os.path.abspath(program)
    with tempfile.TemporaryDirectory(prefix="hm-affine-bench-") as folder:
        with open(os.path.join(folder, "moving.txt"), "w") as f:
            f.write(COLLECTION)
        rng = random.Random(7)
        with open(os.path.join(folder, "million.txt"), "w") as f:
            for g in range(0, 1000000, 90):
                f.write("".join("%.4f %.4f %.4f %.4f\n" % tuple(rng.uniform(-10, 10)
                                                             for _ in range(4))
                                for _ in range(min(90, 1000000 - g))) + "\n")
        with open(os.path.join(folder, "ten.txt"), "w") as f:
            f.write("".join("%d 1 0.5 -%d\n" % (i, i) for i in range(10)))
        size = os.path.getsize(os.path.join(folder, "million.txt")) // 1024
        million = peak_kib([program, "moving.txt", "--points", "million.txt", "--step", "0.5",
                            "--quiet", "-o", "out.csv"], folder)
        many = peak_kib([program, "moving.txt", "--points", "ten.txt", "--steps", "0", "1",
                         "100000", "--quiet", "-o", "out.csv"], folder)
        # A thousand steps already fill the output buffer, which one step leaves untouched.
        fewer = peak_kib([program, "moving.txt", "--points", "ten.txt", "--steps", "0", "1",
                          "1000", "--quiet", "-o", "out.csv"], folder)
    return [("hypermeridian-affine, a million points, peak resident memory (KiB)", million, size,
             "the size of the points file", "%d", None),
            ("hypermeridian-affine, 10 points at 100,000 steps, peak resident memory (KiB)", many,
             fewer, "the same at 1,000 steps", "%d", 1.02)]


def rows(bench_dir, xvfb_env_factory=None):
    medians = gbench.medians(bench_dir, "affine_cli_bench")  # milliseconds
    program = os.path.join(os.path.dirname(bench_dir), "hypermeridian-affine",
                           "hypermeridian-affine")
    return [("hypermeridian-affine, 1,000 steps as CSV (ms)", medians["BM_AffineCliCsv"],
             medians["BM_AffineCliFloor"], "same bytes from a precomputed array", "%.1f", 1.2),
            ("hypermeridian-affine, a million points read and mapped at one step (ms)",
             medians["BM_AffineCliMillion"], medians["BM_AffineCliMillionFloor"],
             "floor: the file streamed, from_chars, the same kernel, to_chars", "%.1f", 1.3),
            ("hypermeridian-affine, a 4OFF of 100,000 vertices and triangles read and mapped (ms)",
             medians["BM_AffineCliOff"], medians["BM_AffineCliOffFloor"],
             "floor: the file streamed, from_chars, the same kernel, to_chars", "%.1f", 1.3),
            ("hypermeridian-affine, a million points read and mapped (instructions)",
             instructions(bench_dir, "million"), instructions(bench_dir, "million-floor"),
             "the same floor, callgrind", "%d", 1.15),
            ("hypermeridian-affine, a 4OFF of 100,000 vertices and triangles (instructions)",
             instructions(bench_dir, "off"), instructions(bench_dir, "off-floor"),
             "the same floor, callgrind", "%d", 1.15),
            ("hypermeridian-affine, 10 points at 100,000 steps, --quiet (ms)",
             medians["BM_AffineCliSteps"], medians["BM_AffineCliStepsFloor"],
             "floor: composeCollection, the same kernel, to_chars", "%.1f", 1.5),
            ] + memory_rows(program)


if __name__ == "__main__":
    for name, ours, base, what, fmt, _ in rows(os.path.join(ROOT, "build", "bench", "bench")):
        print("| %s | %s | %s | %s | %.3f |" % (name, fmt % ours, fmt % base, what, ours / base))
