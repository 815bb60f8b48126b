#!/usr/bin/python3
"""hypermeridian-affine's rows for scripts/bench. From bench/affine_cli_bench.cpp (which checks,
before it times anything, that each floor writes the very bytes the program does):
- the hypermeridian mapped at 1,000 steps under a moving collection, written as CSV, against a
  floor writing the same bytes from a precomputed array (goal: at most 1.2);
- a million points read from a points file and mapped at one step, against a floor that reads
  with std::from_chars, maps with the same kernel and writes with std::to_chars (goal: 1.3);
- 10 points at 100,000 steps under --quiet, against a floor that composes each step's matrix
  as the program must, maps with the same kernel and writes with std::to_chars (goal: 1.5).
And the program itself, run as a user runs it, for its peak resident memory: a million points
against the size of their file, and 10 points at 100,000 steps against the same at 1,000 steps
(memory must not grow with the steps)."""

import os
import random
import subprocess
import tempfile

import gbench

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
             "floor: from_chars, the same kernel, to_chars", "%.1f", 1.3),
            ("hypermeridian-affine, 10 points at 100,000 steps, --quiet (ms)",
             medians["BM_AffineCliSteps"], medians["BM_AffineCliStepsFloor"],
             "floor: composeCollection, the same kernel, to_chars", "%.1f", 1.5),
            ] + memory_rows(program)


if __name__ == "__main__":
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for name, ours, base, what, fmt, _ in rows(os.path.join(here, "build", "bench", "bench")):
        print("| %s | %s | %s | %s | %.3f |" % (name, fmt % ours, fmt % base, what, ours / base))
