#!/usr/bin/python3
"""The polytope sections' rows for scripts/bench, from bench/polytope_bench.cpp (which checks,
before it times anything, that the floor's faces are the sections' own): the 120-cell and the
600-cell, made from their names with their cells, turned and moved by a collection and sliced
at 1,000 steps and at one, the whole section (the slicer set up, each step mapped, its
crossings, edges and faces from the cells) against a floor that walks the cells (the crossings,
and each crossed cell's corners in order of their angle). And from bench/cells_bench.cpp: the
cells of the 300-300 duoprism (90,000 vertices) found from its faces once it is read, against
the reading of its 4OFF file."""

import os

import gbench

WHAT = "floor: a walk of the cells, each crossed cell's corners round their centre"


def rows(bench_dir, xvfb_env_factory=None):
    medians = gbench.medians(bench_dir, "polytope_bench")  # as each row's unit
    rows = []
    for cell in ("120", "600"):
        for steps, unit, fmt in (("1000", "ms", "%.1f"), ("1", "us", "%.0f")):
            key = "Cell%sSteps%s" % (cell, steps)
            rows.append(("hypermeridian-affine --slice, the %s-cell at %s step%s (%s)"
                         % (cell, "1,000" if steps == "1000" else "1",
                            "s" if steps == "1000" else "", unit),
                         medians["sections/" + key], medians["cellWalk/" + key], WHAT, fmt,
                         None))
    rows.append(("hypermeridian-affine --slice as CSV, the 120-cell at 1,000 steps (ms)",
                 medians["verticesOnly/Cell120Steps1000"], medians["crossings/Cell120Steps1000"],
                 "floor: the crossings alone (each step mapped, the vertices and edges crossing)",
                 "%.1f", None))
    cells = gbench.medians(bench_dir, "cells_bench")
    rows.append(("cells found at load, the 300-300 duoprism, 90,000 vertices (ms)",
                 cells["BM_DuoprismCells"], cells["BM_DuoprismRead"],
                 "floor: the reading of its 4OFF file (7.8 MB)", "%.1f", 4.0))
    return rows


if __name__ == "__main__":
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for name, ours, base, what, fmt, _ in rows(os.path.join(here, "build", "bench", "bench")):
        print("| %s | %s | %s | %s | %.3f |" % (name, fmt % ours, fmt % base, what, ours / base))
