#!/usr/bin/python3
"""End to end: the first frame of the real viewer. Its trace must be the eight lines of the start
view, and its window must show the white background, the red, green and blue axes, the magenta
gizmo and the black wireframe where the start camera puts them."""

import os

import harness  # noqa: E402

# The eight lines of the start view, written once for these tests and the unit tests.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "fixtures",
                       "start_frame.txt")) as _frame:
    START_FRAME = _frame.read().splitlines()


class FirstFrameTest(harness.TestCase):

    def test_trace_and_picture_of_the_start_view(self):
        with harness.Xvfb(self.artifacts) as xvfb, \
                harness.Viewer(self.binary, xvfb, self.artifacts) as viewer:
            frames = viewer.wait_for_frames(1, timeout=30)
            viewer.settle(quiet=0.5)
            with self.subTest("first frame"):
                self.assertNoProblems(harness.compare_lines(frames[0], START_FRAME,
                                                            "first frame"))
            image = viewer.screenshot(os.path.join(self.artifacts, "first_frame.png"))
            with self.subTest("picture"):
                self.assertNoProblems(harness.check_start_picture(image))
            self.assertTrue(viewer.alive(), "the viewer exited")


if __name__ == "__main__":
    harness.main(["binary", "artifacts"])
