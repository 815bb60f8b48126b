#!/usr/bin/python3
"""hypermeridian-affine's data path for scripts/bench: the hypermeridian mapped at 1,000 steps
under a moving collection and written as CSV to /dev/null, against a floor writing the same
bytes from a precomputed array (bench/affine_cli_bench.cpp checks that they are the same bytes
before it times anything). Goal: a ratio of at most 1.2."""

import json
import os
import subprocess
import sys


def rows(bench_dir, xvfb_env_factory=None):
    result = subprocess.run([os.path.join(bench_dir, "affine_cli_bench"),
                             "--benchmark_format=json", "--benchmark_repetitions=7",
                             "--benchmark_report_aggregates_only=true",
                             "--benchmark_min_time=1"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=900, check=True)
    sys.stderr.write(result.stderr.decode())
    medians = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["real_time"]  # milliseconds
    return [("hypermeridian-affine, 1,000 steps as CSV (ms)", medians["BM_AffineCliCsv"],
             medians["BM_AffineCliFloor"], "same bytes from a precomputed array", "%.1f", 1.2)]


if __name__ == "__main__":
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for name, ours, base, what, fmt, _ in rows(os.path.join(here, "build", "bench", "bench")):
        print("| %s | %s | %s | %s | %.3f |" % (name, fmt % ours, fmt % base, what, ours / base))
