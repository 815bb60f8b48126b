#!/usr/bin/python3
"""Runs one of bench/'s Google Benchmark programs the way every row of scripts/bench reads them:
seven repetitions, aggregates only, and the median real time of each benchmark by name (in the
unit the program reports). Its own standard error passes through, for the progress it prints."""

import json
import os
import subprocess
import sys


def medians(bench_dir, program, min_time="1", timeout=1800):
    result = subprocess.run([os.path.join(bench_dir, program),
                             "--benchmark_format=json", "--benchmark_repetitions=7",
                             "--benchmark_report_aggregates_only=true",
                             "--benchmark_min_time=" + min_time],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=timeout, check=True)
    sys.stderr.write(result.stderr.decode())
    found = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            found[b["run_name"]] = b["real_time"]
    return found
