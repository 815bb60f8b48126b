#!/usr/bin/python3
"""End to end: real key presses and real mouse drags into the viewer's window. Every event must
write exactly one frame trace, and each trace must match the independently computed model; a
burst of 200 motion events must give 200 frames."""

import os

import harness  # noqa: E402
import model  # noqa: E402

# xdotool key names and the characters GLUT delivers for them.
KEYS = [("q", "q"), ("Q", "Q"), ("w", "w"), ("e", "e"), ("r", "r"), ("a", "a"), ("s", "s"),
        ("d", "d"), ("f", "f"), ("period", "."), ("greater", ">"), ("comma", ","),
        ("less", "<"), ("period", "."), ("c", "c"), ("c", "c"), ("b", "b"), ("x", "x"),
        ("v", "v"), ("o", "o"), ("o", "o"), ("l", "l"), ("z", "z")]

# X buttons 1, 2, 3 arrive as GLUT's left (0), middle (1) and right (2).
DRAGS = [
    (1, [(400, 300), (420, 310), (450, 290), (449, 289)]),
    (2, [(400, 300), (375, 300), (350, 320), (351, 341), (391, 331)]),
    (3, [(400, 300), (400, 290), (400, 310), (400, 250)]),
    (1, [(300, 590), (300, 300), (300, 0)]),  # up past the elevation limit
]


class InputEventsTest(harness.TestCase):

    def test_every_event_draws_one_frame_as_computed(self):
        expected = model.Viewer()
        with harness.Xvfb(self.artifacts) as xvfb, \
                harness.Viewer(self.binary, xvfb, self.artifacts) as viewer:
            viewer.wait_for_frames(1)
            viewer.settle(quiet=0.5)
            want = [expected.frame()] * len(viewer.frames())

            for name, char in KEYS:
                viewer.key(name)
                want.append(expected.key(char))
                viewer.wait_for_frames(len(want))
            for button, points in DRAGS:
                viewer.drag(button, points)
                expected.press(button - 1, *points[0])
                for x, y in points[1:]:
                    want.append(expected.motion(x, y))
                viewer.wait_for_frames(len(want))
                expected.press(button - 1, *points[-1])  # the release is a button event too

            viewer.settle()
            frames = viewer.frames()
            with self.subTest("keys and drags"):
                self.assertEqual(len(frames), len(want),
                                 "%d frames for %d events" % (len(frames), len(want)))
                problems = []
                for i, (got, exp) in enumerate(zip(frames, want)):
                    problems += harness.compare_lines(got, exp, "frame %d" % (i + 1))
                self.assertNoProblems(problems)

            # A burst of 200 motion events in one drag: not one may be lost or merged.
            before = len(viewer.frames())
            burst = [(200, 300)] + [(200 + i, 300 + (i % 7)) for i in range(1, 201)]
            viewer.drag(1, burst)
            expected.press(0, *burst[0])
            burst_want = [expected.motion(x, y) for x, y in burst[1:]]
            viewer.wait_for_frames(before + 200, timeout=60)
            viewer.settle()
            after = viewer.frames()
            with self.subTest("burst"):
                self.assertEqual(len(after) - before, 200,
                                 "burst: %d frames for 200 motion events" % (len(after) - before))
                problems = []
                for i, (got, exp) in enumerate(zip(after[before:], burst_want)):
                    problems += harness.compare_lines(got, exp, "burst frame %d" % (i + 1))
                self.assertNoProblems(problems)
            viewer.screenshot(os.path.join(self.artifacts, "after_input.png"))
            self.assertTrue(viewer.alive(), "the viewer exited")


if __name__ == "__main__":
    harness.main(["binary", "artifacts"])
