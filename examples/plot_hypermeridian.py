#!/usr/bin/python3
"""The hypermeridian and the folding net from Python, drawn with Matplotlib: the viewer's
hypermeridian projected along four vectors side by side, and the eight-cube net folded at four
angles below them, into one PNG.

    PYTHONPATH=build/release/python python3 examples/plot_hypermeridian.py out.png

(or without PYTHONPATH once the package is installed: pip, cmake --install or the Debian
package). It prints the path it wrote. Every number comes from the
`hypermeridian` module, so each panel shows the points the viewer and hypermeridian-net draw."""

import argparse
import os
import sys

import matplotlib

matplotlib.use("Agg")  # a file, no window: runs without a display
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from mpl_toolkits.mplot3d.art3d import Line3DCollection, Poly3DCollection  # noqa: E402

import hypermeridian as hm  # noqa: E402

# The viewer starts at (2, 0, 0, 1); the others tilt the q axis into y and z.
VECTORS = [(2, 0, 0, 1), (0, 2, 0, 1), (1, 1, 1, 1), (0.5, -1, 2, 3)]
ANGLES = [180, 135, 90, 45]
FACE = (0.2, 0, 0)  # the net window's dark red
BACKGROUND = (0.6, 0.6, 0.6)  # and its grey


def upright(points):
    """GL's coordinates (y up, as both windows show them) in Matplotlib's (z up): (x, -z, y), a
    turn about x, so nothing is mirrored."""
    return np.stack([points[..., 0], -points[..., 2], points[..., 1]], axis=-1)


def wireframe(vector):
    """The viewer's wireframe: each meridian from pole to pole and, at every row, a spur to the
    next meridian, as line segments in 3-space."""
    points = hm.hypermeridian_points()  # (41, 21, 4)
    flat = upright(hm.project(points.reshape(-1, 4), vector).reshape(41, 21, 3))
    segments = []
    for i in range(41):
        segments += [(flat[i, k], flat[i, k + 1]) for k in range(20)]
        if i < 40:
            segments += [(flat[i, k], flat[i + 1, k]) for k in range(21)]
    return segments


def equal_axes(ax, corners):
    """The same scale on the three axes, around the figure's box; no tick labels, which would
    crowd the small panels."""
    low, high = corners.min(axis=0), corners.max(axis=0)
    centre, half = (low + high) / 2, max(high - low) / 2 * 1.05
    ax.set_xlim(centre[0] - half, centre[0] + half)
    ax.set_ylim(centre[1] - half, centre[1] + half)
    ax.set_zlim(centre[2] - half, centre[2] + half)
    ax.set_xticklabels([])
    ax.set_yticklabels([])
    ax.set_zticklabels([])


def draw(path, dpi=100):
    figure = plt.figure(figsize=(16, 8.4), dpi=dpi)
    for column, vector in enumerate(VECTORS):
        ax = figure.add_subplot(2, 4, 1 + column, projection="3d")
        segments = wireframe(vector)
        ax.add_collection3d(Line3DCollection(segments, colors="black", linewidths=0.6))
        equal_axes(ax, np.array(segments).reshape(-1, 3))
        ax.set_title("along (%s)" % ", ".join("%g" % v for v in vector))
        ax.view_init(elev=20, azim=-60)
    for column, angle in enumerate(ANGLES):
        ax = figure.add_subplot(2, 4, 5 + column, projection="3d")
        ax.set_facecolor(BACKGROUND)
        faces = upright(hm.net_faces(angle))  # (48, 4, 3), in the window's drawing order
        ax.add_collection3d(Poly3DCollection(faces, facecolors=[FACE], edgecolors="white",
                                             linewidths=0.5))
        equal_axes(ax, faces.reshape(-1, 3))
        ax.set_title("net folded at %d degrees" % angle)
        ax.view_init(elev=25, azim=-50)
    figure.suptitle("hypermeridian projected along four vectors; the eight-cube net at four "
                    "angles")
    figure.subplots_adjust(left=0.01, right=0.99, bottom=0.01, top=0.91, wspace=0.02, hspace=0.08)
    # Written beside the target and renamed into place: the PNG is there whole or not at all. No
    # version in the file, so the same numbers make the same bytes.
    partial = os.path.join(os.path.dirname(os.path.abspath(path)),
                           ".%s.partial" % os.path.basename(path))
    try:
        figure.savefig(partial, format="png", metadata={"Software": None})
        os.replace(partial, path)
    finally:
        plt.close(figure)
        if os.path.exists(partial):
            os.remove(partial)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", help="the PNG to write")
    parser.add_argument("--dpi", type=int, default=100, help="dots per inch (default: 100)")
    args = parser.parse_args()
    draw(args.output, args.dpi)
    # Said, so that the picture is found from wherever the script ran.
    print("wrote %s" % os.path.abspath(args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
