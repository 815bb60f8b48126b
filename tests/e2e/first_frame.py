#!/usr/bin/env python3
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

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, GREEN, BLUE, MAGENTA = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 0, 255)


def lerp(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def check_picture(image, camera):
    problems = []
    if (image.width, image.height) != (800, 600):
        return ["window is %dx%d, not 800x600" % (image.width, image.height)]
    for corner in [(2, 2), (797, 2), (2, 597), (797, 597)]:
        if image.pixel(*corner) != WHITE:
            problems.append("corner %s is %s, not white" % (corner, image.pixel(*corner)))
    # Each axis: points along the outer part of the segment, where the wireframe cannot cover
    # all of them, and its cone just past the tip.
    axes = [("x", RED, [2, 0, 0], [2.2, 0, 0]), ("y", GREEN, [0, 2, 0], [0, 2.25, 0]),
            ("z", BLUE, [0, 0, 2], [0, 0, 2.2])]
    for name, colour, tip, cone in axes:
        hits = sum(image.find_near(*camera.window(lerp([0, 0, 0], tip, t)), colour)
                   for t in (0.6, 0.7, 0.8, 0.9, 0.95))
        if hits < 3:
            problems.append("%s axis: colour %s found at %d of 5 points" % (name, colour, hits))
        if not image.find_near(*camera.window(cone), colour, radius=2):
            problems.append("%s axis: no cone of %s at %s" % (name, colour,
                                                                camera.window(cone)))
    # The gizmo: the segment from the origin to the projected q tip (-6, 0, 0). The start
    # camera puts the tip and its sphere below the window's left edge, so the segment leaves
    # the picture at about 0.62 of its length; these points lie past the wireframe and inside.
    for t in (0.4, 0.45, 0.5, 0.55, 0.6):
        point = camera.window(lerp([0, 0, 0], [-6, 0, 0], t))
        if not image.find_near(*point, MAGENTA):
            problems.append("gizmo segment: no magenta near %s" % (point,))
    tip_column, tip_row = camera.window([-6, 0, 0])
    if 0 <= tip_column < 800 and 0 <= tip_row < 600:
        problems.append("gizmo tip expected outside the window, computed at %s"
                        % ((tip_column, tip_row),))
    # The wireframe: every strip starts at the pole (0, 0, 1); the equator sample of longitude 0
    # is (sin 54 - 2 cos 54, 0, 0) = (-0.3666, 0, 0) and of longitude 180 (-sin 54 - 2 cos 54).
    for point in ([0, 0, 1], [-0.3666, 0, 0], [-1.9846, 0, 0], [0, 0, -1]):
        if not image.find_near(*camera.window(point), BLACK, radius=2):
            problems.append("wireframe: no black near %s at %s" % (point, camera.window(point)))
    black = image.count(BLACK)
    if black < 2000:
        problems.append("wireframe: only %d black pixels" % black)
    return problems


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    os.makedirs(artifacts, exist_ok=True)
    problems = []
    with harness.Xvfb(artifacts) as xvfb, harness.Viewer(binary, xvfb, artifacts) as viewer:
        frames = viewer.wait_for_frames(1, timeout=30)
        viewer.settle(quiet=0.5)
        problems += harness.compare_lines(frames[0], START_FRAME, "first frame")
        image = viewer.screenshot(os.path.join(artifacts, "first_frame.png"))
        camera = harness.Camera([harness.float32(-1.6), 5.0, 2.0], [0.0, 0.0, 0.0],
                                [0.0, 1.0, 0.0])
        problems += check_picture(image, camera)
        if not viewer.alive():
            problems.append("the viewer exited")
    return harness.finish(problems, artifacts, "first frame: trace and picture as expected")


if __name__ == "__main__":
    harness.run_test(main)
