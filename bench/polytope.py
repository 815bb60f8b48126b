#!/usr/bin/python3
"""The polytope sections' row for scripts/bench, from bench/polytope_bench.cpp (which checks,
before it times anything, that the floor computes the very crossing points the sections hold):
the 120-cell (geomview's dodecaplex.off, 600 vertices, 720 faces) turned and moved by a
collection and sliced at 1,000 steps, the whole section (map, crossings, edges, faces from
qhull's hull) against a floor computing the same crossings from arrays made beforehand."""

import os

import gbench


def rows(bench_dir, xvfb_env_factory=None):
    medians = gbench.medians(bench_dir, "polytope_bench")  # milliseconds
    return [("hypermeridian-affine --slice, the 120-cell at 1,000 steps (ms)",
             medians["BM_Cell120Sections"], medians["BM_Cell120SectionsFloor"],
             "floor: the same crossing points from precomputed arrays", "%.1f", None)]


if __name__ == "__main__":
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for name, ours, base, what, fmt, _ in rows(os.path.join(here, "build", "bench", "bench")):
        print("| %s | %s | %s | %s | %.3f |" % (name, fmt % ours, fmt % base, what, ours / base))
