#!/usr/bin/python3
"""The Python module's point map for scripts/bench: a million float32 points mapped by
Collection.map against NumPy's own product on the same array, timed side by side (alternating
runs, median of each): `points @ A.T + t` with A and t the linear part and last column of the
same matrix (what a NumPy user writes for (N, 4) points), and `h @ M.T` on the homogeneous
(N, 5) copy of the points (made before timing). Goal: faster than NumPy (ratio below 1).

And the call path against its floor, a plain pybind11 function over the same composition and
kernel with nothing checked (bench/python_floor.cpp), on a million points and on one (a loop of
calls), the two alternating on one CPU, the fastest run of each (the machine's other work only
ever adds time); both must give the same bits. Goals: within 1.3 of the floor for a million
points, within 2 for one point, so the checks, the conversions and the shapes cost little.

It also counts the values in which NumPy's result differs from the module's in bits. The module
forms 0 + m1 x + m2 y + m3 z + m4 q + m5 with every product and sum rounded to float32 in that
order; NumPy hands the product to the BLAS that Debian's alternatives select, and its + t is one
more rounding. The reference BLAS sums in the same order with no fused multiply-add, so its
results agree bit for bit; an optimised BLAS (OpenBLAS, BLIS) uses fused multiply-adds and
blocked sums, and then values differ in their last bits."""

import json
import os
import subprocess
import sys

MEASURE = r'''
import json, sys, time
import numpy as np
import hypermeridian as hm
collection = hm.read_collection(sys.argv[1])
rng = np.random.default_rng(24)
points = (rng.standard_normal((1000000, 4)) * 100).astype(np.float32)
m = collection.matrix(0.6)
a, t = m[:4, :4].copy(), m[:4, 4].copy()
h = np.concatenate([points, np.ones((len(points), 1), dtype=np.float32)], axis=1)
runs = {"module": lambda: collection.map(points, 0.6), "numpy": lambda: points @ a.T + t,
        "homogeneous": lambda: h @ m.T}
times = {name: [] for name in runs}
for _ in range(31):
    for name, run in runs.items():
        start = time.perf_counter()
        run()
        times[name].append(time.perf_counter() - start)
ours = collection.map(points, 0.6).view(np.uint32)
differ = {"numpy": int(np.count_nonzero(ours != (points @ a.T + t).view(np.uint32))),
          "homogeneous": int(np.count_nonzero(
              ours != np.ascontiguousarray((h @ m.T)[:, :4]).view(np.uint32)))}
print(json.dumps({"ms": {n: sorted(v)[len(v) // 2] * 1e3 for n, v in times.items()},
                  "differ": differ}))
'''

COLLECTION = ("2 0 0 1\n5\n1 0.5 2 3 -1 4\n3 33.3 1 0.5 0 0.25 0 1\n2 0.7 1 -2 3 0.1\n"
              "6 12.5 0 1 1 0 1 0\n5 0.3 1 1 1 1\n")


FLOOR = r'''
import json, sys, time
import numpy as np
import hypermeridian as hm
import python_floor
collection = hm.read_collection(sys.argv[1])
floor = python_floor.load(sys.argv[1])
rng = np.random.default_rng(24)
points = (rng.standard_normal((1000000, 4)) * 100).astype(np.float32)
one = points[:1].copy()
same = all(np.array_equal(collection.map(p, 0.6).view(np.uint32),
                          python_floor.map(floor, p, 0.6).view(np.uint32)) for p in (points, one))
def fastest(runs, repeats, calls):
    times = {name: [] for name in runs}
    for _ in range(repeats):
        for name, run in runs.items():
            start = time.perf_counter()
            for _ in range(calls):
                run()
            times[name].append((time.perf_counter() - start) / calls)
    return {name: min(t) for name, t in times.items()}
many = fastest({"module": lambda: collection.map(points, 0.6),
                "floor": lambda: python_floor.map(floor, points, 0.6)}, 81, 1)
single = fastest({"module": lambda: collection.map(one, 0.6),
                  "floor": lambda: python_floor.map(floor, one, 0.6)}, 21, 20000)
print(json.dumps({"ms": {n: t * 1e3 for n, t in many.items()},
                  "us": {n: t * 1e6 for n, t in single.items()}, "same": same}))
'''


def floor_rows(bench_dir, collection_file):
    module = os.path.join(os.path.dirname(bench_dir), "python")
    # One CPU for both, so that neither runs on a core the other has warmed or left cold.
    pin = ["taskset", "-c", str(min(os.sched_getaffinity(0)))]
    result = subprocess.run(pin + ["/usr/bin/python3", "-c", FLOOR, collection_file], check=True,
                            env=dict(os.environ, PYTHONPATH=module + os.pathsep + bench_dir),
                            capture_output=True, stdin=subprocess.DEVNULL, timeout=600)
    figures = json.loads(result.stdout)
    bits = "same bits" if figures["same"] else "DIFFERENT BITS"
    return [
        ("Python map, 1,000,000 points, call path (ms)", figures["ms"]["module"],
         figures["ms"]["floor"], "a plain pybind11 loop over the same kernel, nothing checked "
         "(%s)" % bits, "%.3f", 1.3),
        ("Python map, one point, call path (us)", figures["us"]["module"], figures["us"]["floor"],
         "the same plain pybind11 loop on one point (%s)" % bits, "%.2f", 2.0),
    ]


def blas():
    result = subprocess.run(["update-alternatives", "--query", "libblas.so.3-x86_64-linux-gnu"],
                            capture_output=True, text=True, stdin=subprocess.DEVNULL)
    for line in result.stdout.splitlines():
        if line.startswith("Value:"):
            folder = os.path.basename(os.path.dirname(line.split(":", 1)[1].strip()))
            return {"blas": "the reference BLAS", "openblas-pthread": "OpenBLAS",
                    "openblas-openmp": "OpenBLAS", "blis-pthread": "BLIS"}.get(folder, folder)
    return "unknown BLAS"


def rows(bench_dir):
    import tempfile
    module = os.path.join(os.path.dirname(bench_dir), "python")
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
        f.write(COLLECTION)
        f.flush()
        result = subprocess.run(["/usr/bin/python3", "-c", MEASURE, f.name], check=True,
                                env=dict(os.environ, PYTHONPATH=module), capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=600)
        floors = floor_rows(bench_dir, f.name)
    figures = json.loads(result.stdout)
    ms, differ = figures["ms"], figures["differ"]
    library = blas()
    return [
        ("Python map, 1,000,000 points (ms)", ms["module"], ms["numpy"],
         "NumPy `points @ A.T + t`, same (N, 4) array (%s; %d of 4,000,000 values differ in "
         "bits)" % (library, differ["numpy"]), "%.2f", 1.0),
        ("Python map, 1,000,000 points (ms)", ms["module"], ms["homogeneous"],
         "NumPy `h @ M.T`, homogeneous (N, 5) copy (%s; %d values differ in bits)"
         % (library, differ["homogeneous"]), "%.2f", 1.0),
    ] + floors


if __name__ == "__main__":
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bench_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "build", "bench", "bench")
    for name, ours, base, what, fmt, _ in rows(bench_dir):
        print("| %s | %s | %s | %s | %.3f |" % (name, fmt % ours, fmt % base, what, ours / base))
