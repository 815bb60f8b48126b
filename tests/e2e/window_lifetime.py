#!/usr/bin/python3
"""End to end: the viewer lives exactly as long as its window and works whatever standard
descriptors it was given.

Started with stdin, stdout or stderr closed, its window must still draw and answer keys: C hides
the axes (no pure red left in the picture) and C again brings them back. For stderr the run sets
LIBGL_DEBUG=verbose, so that GL really writes to descriptor 2 while the window is made.
Its window closed by the window manager (WM_DELETE_WINDOW, sent here as a window manager sends
it) or destroyed outright (xdotool windowclose), the process must end with status 0."""

import os
import subprocess
import time

import harness  # noqa: E402

RED = (255, 0, 0)
WHITE = (255, 255, 255)

# Name, descriptors closed at start, extra environment.
CLOSED_CASES = [
    ("stdout closed", (1,), {}),
    ("stdin closed", (0,), {}),
    ("stderr closed", (2,), {"LIBGL_DEBUG": "verbose"}),
    ("all three closed", (0, 1, 2), {"LIBGL_DEBUG": "verbose"}),
]


def wait_picture(viewer, wanted, what, png_path, timeout=15):
    """Screenshots until wanted(image) holds; a problem line if it never does."""
    deadline = time.monotonic() + timeout
    while True:
        image = viewer.screenshot(png_path)
        if wanted(image):
            return []
        if time.monotonic() >= deadline:
            return ["%s: not seen within %d s (last picture %s)" % (what, timeout, png_path)]
        if not viewer.alive():
            return ["%s: the viewer exited with %s" % (what, viewer.process.returncode)]
        time.sleep(0.1)


def drawn_with_axes(image):
    return image.pixel(2, 2) == WHITE and image.count(RED) > 200


def drawn_without_axes(image):
    return image.pixel(2, 2) == WHITE and image.count(RED) == 0


def check_closed(binary, artifacts, name, closed, env):
    tag = name.replace(" ", "_")
    folder = os.path.join(artifacts, tag)
    problems = []
    with harness.Xvfb(folder) as xvfb:
        viewer = harness.Viewer(binary, xvfb, folder, env=env, closed=closed)
        try:
            with viewer:
                shot = os.path.join(folder, "picture.png")
                steps = [(None, drawn_with_axes, "first frame"),
                         ("c", drawn_without_axes, "C hides the axes"),
                         ("c", drawn_with_axes, "C shows the axes again")]
                for key, wanted, what in steps:
                    if key:
                        viewer.key(key)
                    problems += wait_picture(viewer, wanted, what, shot)
                    if problems:
                        break  # a stalled window shows nothing later either
                if not problems and 1 not in closed:
                    # The trace still flows: the first frame and one per key.
                    viewer.settle()
                    if len(viewer.frames()) < 3:
                        problems.append("%d frames traced for the first frame and two keys"
                                        % len(viewer.frames()))
                if not viewer.alive():
                    problems.append("the viewer exited")
        except harness.HarnessError as e:
            problems.append(str(e))
        finally:
            stop(viewer)
    return ["%s: %s" % (name, p) for p in problems]


def stop(viewer):
    if viewer.process and viewer.process.poll() is None:
        viewer.process.kill()
        viewer.process.wait(timeout=10)


def close_by_window_manager(viewer):
    harness.close_window(viewer.xvfb.display, int(viewer.window))


def destroy_window(viewer):
    viewer.xdotool("windowclose", viewer.window)


GONE_CASES = [
    ("closed by the window manager", close_by_window_manager),
    ("destroyed by xdotool windowclose", destroy_window),
]


def check_gone(binary, artifacts, name, end):
    folder = os.path.join(artifacts, name.replace(" ", "_"))
    problems = []
    with harness.Xvfb(folder) as xvfb:
        viewer = harness.Viewer(binary, xvfb, folder)
        try:
            with viewer:
                viewer.wait_for_frames(1)
                end(viewer)
                try:
                    code = viewer.process.wait(timeout=10)
                    if code != 0:
                        problems.append("exit status %s, not 0" % code)
                except subprocess.TimeoutExpired:
                    problems.append("still running 10 s after its window went")
        except (harness.HarnessError, subprocess.SubprocessError) as e:
            problems.append(str(e))
        finally:
            stop(viewer)
    return ["%s: %s" % (name, p) for p in problems]


class WindowLifetimeTest(harness.TestCase):

    def test_closed_descriptors_still_draw_and_answer(self):
        for name, closed, env in CLOSED_CASES:
            with self.subTest(name):
                self.assertNoProblems(check_closed(self.binary, self.artifacts, name, closed, env))

    def test_the_process_ends_with_its_window(self):
        for name, end in GONE_CASES:
            with self.subTest(name):
                self.assertNoProblems(check_gone(self.binary, self.artifacts, name, end))


if __name__ == "__main__":
    harness.main(["binary", "artifacts"])
