#!/usr/bin/python3
"""End to end: the first frame of the real viewer. Its trace must be the eight lines of the start
view, and its window must show the white background, the red, green and blue axes, the magenta
gizmo and the black wireframe where the start camera puts them."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

START_FRAME = [
    "           Start Draw           ",
    "Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)",
    "Q 3D Projection (x,y,z) (-6 , 0 , 0)",
    "Eye (x,y,z)  -1.6    5     2",
    "GLOBAL STEP 0",
    "Gipermeridian #1 of 15",
    "-----------End Draw-----------",
    "==============================",
]


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    os.makedirs(artifacts, exist_ok=True)
    problems = []
    with harness.Xvfb(artifacts) as xvfb, harness.Viewer(binary, xvfb, artifacts) as viewer:
        frames = viewer.wait_for_frames(1, timeout=30)
        viewer.settle(quiet=0.5)
        problems += harness.compare_lines(frames[0], START_FRAME, "first frame")
        image = viewer.screenshot(os.path.join(artifacts, "first_frame.png"))
        problems += harness.check_start_picture(image)
        if not viewer.alive():
            problems.append("the viewer exited")
    return harness.finish(problems, artifacts, "first frame: trace and picture as expected")


if __name__ == "__main__":
    harness.run_test(main)
