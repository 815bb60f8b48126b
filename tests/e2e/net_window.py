#!/usr/bin/python3
"""End to end: hypermeridian-net in a real window under Xvfb. Screenshots of the net flat (180),
closed (90) and folded (0), and of the lone face and cube, are checked at pixels worked out here
from the start camera and the hinges of the folding net (composed again in Python, and
ray-cast: a face where the fold puts it is dark red, elsewhere the grey background); keys change
figure and angle, and the console says so; the animation advances about 60 steps a second while
playing and the process uses no CPU while paused; q ends it with status 0, and so does a window
destroyed from outside."""

import math
import os
import subprocess
import sys
import time

import harness  # noqa: E402
import measure  # noqa: E402

TITLE = harness.WINDOWS["hypermeridian-net"]["title"]
WIDTH, HEIGHT = harness.window_size("hypermeridian-net")
BACKGROUND = (153, 153, 153)  # glClearColor 0.6
DARK_RED = (51, 0, 0)  # glColor3f 0.2, 0, 0
WHITE = (255, 255, 255)
TOP_TEXT_ROWS = 45  # the status line and the hint "h: keys" live above this row

# --- the start camera, from the orbit angles and the distance the program starts with ---
CENTER = [0.5, 0.0, 1.0]
DISTANCE = 13.0
AZIMUTH, ELEVATION = measure.float32(-2.2), measure.float32(-0.9)


def start_camera():
    return camera_at(CENTER, DISTANCE)


def camera_at(center, distance):
    eye = measure.orbit_eye(center, distance, AZIMUTH, ELEVATION)
    return harness.window_camera("hypermeridian-net", eye, center, [0.0, 1.0, 0.0])


def framed_camera(figure, angle):
    """The camera of the frame key f, from the start camera's angles: looking at the middle of
    the box around every face corner, from where the ball around it through the farthest corner
    fills 0.9 of the window's vertical field of view."""
    corners = [apply(m, p) for m in faces(figure, angle)
               for p in ((0, 0, 0), (1, 0, 0), (0, 0, 1), (1, 0, 1))]
    middle = [(min(c[k] for c in corners) + max(c[k] for c in corners)) / 2 for k in range(3)]
    radius = max(math.dist(c, middle) for c in corners)
    half_field = math.radians(harness.WINDOWS["hypermeridian-net"]["fovy"] / 2)
    return camera_at(middle, radius / (0.9 * math.sin(half_field)))


# --- 4x4 matrices, row-major, acting on columns ---
def mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def ident():
    return [[1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]


def T(x, y, z):
    m = ident()
    m[0][3], m[1][3], m[2][3] = x, y, z
    return m


def S(x, y, z):
    m = ident()
    m[0][0], m[1][1], m[2][2] = x, y, z
    return m


def R(degrees, axis):
    """A turn about a coordinate axis, counter-clockwise looking down the axis to the origin."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    m = ident()
    m[i][i], m[i][j], m[j][i], m[j][j] = c, -s, s, c
    return m


def chain(*ms):
    out = ident()
    for m in ms:
        out = mul(out, m)
    return out


def apply(m, p):
    return [sum(m[r][k] * v for k, v in enumerate(list(p) + [1.0])) for r in range(3)]


def cube_faces(a):
    """The six face frames of a cube folded by a degrees: each face is the unit square of y = 0."""
    f3 = chain(R(-a, "x"), T(0, 0, 1), R(180 - a, "x"))
    return [ident(), R(-a, "x"), f3, chain(f3, T(0, 0, 1), R(180 - a, "x")),
            chain(f3, T(1, 0, 1), R(180, "y"), R(-a, "z")), chain(f3, R(-a, "z"))]


def net_cubes(a):
    c2 = R(-a, "x")
    c3 = chain(c2, T(0, 0, 1), R(180 - a, "x"))
    c7 = chain(S(1, -1, -1), T(0, 0, -1))
    return [ident(), c2, c3, chain(c3, T(0, 0, 1), R(180 - a, "x")),
            chain(c3, T(1, 0, 1), R(180, "y"), R(-a, "z"), S(1, -1, 1), R(-90, "y"),
                  T(0, 0, -1)),
            chain(c3, R(-a, "z"), S(-1, -1, 1), R(90, "y"), T(-1, 0, -1)),
            c7,
            chain(c7, R(90 - a, "x"), T(0, 1, 0), R(90 - a, "x"), R(180, "y"), T(-1, 0, -1))]


def faces(figure, a):
    if figure == "face":
        return [ident()]
    if figure == "cube":
        return cube_faces(a)
    return [mul(c, f) for c in net_cubes(a) for f in cube_faces(a)]


def self_check():
    """At 90 the Python hinges must give the eight unit cubes of the net's table."""
    want = [(0, 0, 0), (0, 0, -1), (0, 1, 0), (0, 0, 1), (1, 0, 0), (-1, 0, 0), (0, -1, 0),
            (0, -2, 0)]
    problems = []
    for n, cube in enumerate(net_cubes(90)):
        corners = [apply(mul(cube, f), p) for f in cube_faces(90)
                   for p in ((0, 0, 0), (1, 0, 1))]
        low = tuple(round(min(c[i] for c in corners), 9) for i in range(3))
        if low != tuple(float(v) for v in want[n]):
            problems.append("python net: cube %d at 90 starts at %s, not %s" % (n + 1, low,
                                                                               want[n]))
    return problems


# --- ray casting through a pixel ---
def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def hits(camera, frames, column, row):
    """(distance, edge margin) of every face the pixel's ray meets, nearest first."""
    d = camera.ray(column, row)
    found = []
    for m in frames:
        o = apply(m, (0, 0, 0))
        ex, ez = sub(apply(m, (1, 0, 0)), o), sub(apply(m, (0, 0, 1)), o)
        n = cross(ex, ez)
        den = dot(n, d)
        if abs(den) < 1e-12:
            continue
        t = dot(n, sub(o, camera.eye)) / den
        if t <= 0.3:
            continue
        p = sub([e + t * c for e, c in zip(camera.eye, d)], o)
        a, b = dot(p, ex), dot(p, ez)
        if -0.05 <= a <= 1.05 and -0.05 <= b <= 1.05:
            found.append((t, min(a, 1 - a, b, 1 - b)))
    return sorted(found)


def expected_colour(camera, frames, column, row):
    """DARK_RED, BACKGROUND, or None where the pixel is too near an edge, an outline or an axis
    to say. A pixel counts only if it and its four neighbours two pixels away agree."""
    kinds = set()
    for dc, dr in ((0, 0), (2, 0), (-2, 0), (0, 2), (0, -2)):
        h = hits(camera, frames, column + dc, row + dr)
        if not h:
            kinds.add("none")
            continue
        nearest = h[0][0]
        level = [margin for t, margin in h if t - nearest < 1e-6 * nearest]
        kinds.add("fill" if min(level) > 0.08 else "edge")
    if kinds == {"fill"}:
        return DARK_RED
    if kinds == {"none"}:
        return BACKGROUND
    return None


def near_axes(camera, column, row):
    for tip in ([2.6, 0, 0], [0, 2.7, 0], [0, 0, 2.6]):
        a, b = camera.window([0, 0, 0]), camera.window(tip)
        vx, vy = b[0] - a[0], b[1] - a[1]
        t = max(0.0, min(1.0, ((column - a[0]) * vx + (row - a[1]) * vy) / (vx * vx + vy * vy)))
        if math.hypot(column - a[0] - t * vx, row - a[1] - t * vy) < 9:
            return True
    return False


def close(colour, want, tolerance=3):
    return all(abs(c - w) <= tolerance for c, w in zip(colour, want))


def check_picture(image, figure, angle, label, camera=None):
    camera = camera or start_camera()
    frames = faces(figure, angle)
    problems = []
    if (image.width, image.height) != (WIDTH, HEIGHT):
        return ["%s: window is %dx%d" % (label, image.width, image.height)]
    # Face centres, then a coarse grid of the whole window.
    places = [camera.window(apply(m, (0.5, 0, 0.5))) for m in frames]
    places += [(c, r) for r in range(TOP_TEXT_ROWS, HEIGHT, 23) for c in range(5, WIDTH, 23)]
    # And a finer grid over the figure and a little around it.
    corners = [camera.window(apply(m, p)) for m in frames for p in ((0, 0, 0), (1, 0, 1))]
    step = 5 if len(frames) <= 6 else 15
    columns = range(min(c for c, _ in corners) - 20, max(c for c, _ in corners) + 21, step)
    rows = range(min(r for _, r in corners) - 20, max(r for _, r in corners) + 21, step)
    places += [(c, r) for r in rows for c in columns]
    counted = {DARK_RED: 0, BACKGROUND: 0}
    for column, row in places:
        if not (4 <= column < WIDTH - 4 and TOP_TEXT_ROWS <= row < HEIGHT - 4):
            continue
        if near_axes(camera, column, row):
            continue
        want = expected_colour(camera, frames, column, row)
        if want is None:
            continue
        counted[want] += 1
        got = image.pixel(column, row)
        if not close(got, want):
            problems.append("%s: pixel (%d, %d) is %s, expected %s" % (label, column, row, got,
                                                                     want))
    if counted[DARK_RED] < (1 if figure == "face" else 4) or counted[BACKGROUND] < 200:
        problems.append("%s: too few checkable pixels %s" % (label, counted))
    if image.count(WHITE) < 50:
        problems.append("%s: only %d white outline pixels" % (label, image.count(WHITE)))
    print("  %s: %d face pixels and %d background pixels as computed"
          % (label, counted[DARK_RED], counted[BACKGROUND]))
    return problems


# The text: GLUT's 8x13 font (8 pixels a character; 11 rows up to the baseline row, 2 below it)
# at 10 pixels from the left edge, the baseline rows of the status line and of the hint 21 and
# 36 from the top, on a box reaching 2 pixels beyond the glyphs, in the grey of glColor3f 0.85.
PALE = (217, 217, 217)
BLACK = (0, 0, 0)


def text_box(baseline, characters):
    """The pixels of the box behind a line: columns and rows from the top, first and last."""
    return 10 - 2, 10 + 8 * characters + 2 - 1, baseline - 10 - 2, baseline + 2 + 2


def check_text(image, label, lines, reference=None):
    """Each (baseline, text) on its pale box, black glyphs and nothing else inside it; the boxes
    the same pixels as in the reference picture whatever lies behind them there."""
    problems = []
    for baseline, text in lines:
        c0, c1, r0, r1 = text_box(baseline, len(text))
        inside = [image.pixel(c, r) for r in range(r0, r1 + 1) for c in range(c0, c1 + 1)]
        other = sorted(set(p for p in inside if p not in (PALE, BLACK)))
        if other:
            problems.append("%s: %r: its box holds %s besides the pale grey and black"
                            % (label, text, other[:4]))
        dark = inside.count(BLACK)
        if not 4 * len(text.replace(" ", "")) <= dark <= 0.6 * len(inside):
            problems.append("%s: %r: %d black pixels on its box" % (label, text, dark))
        for edge in [(c0, r) for r in range(r0, r1 + 1)] + [(c, r0) for c in range(c0, c1 + 1)]:
            if image.pixel(*edge) != PALE:
                problems.append("%s: %r: box edge pixel %s is %s" % (label, text, edge,
                                                                     image.pixel(*edge)))
                break
        if reference is not None and inside != [reference.pixel(c, r) for r in range(r0, r1 + 1)
                                                for c in range(c0, c1 + 1)]:
            problems.append("%s: %r: the box differs from the one over the grey" % (label, text))
    return problems


def cpu_seconds(viewer):
    return measure.cpu_seconds(viewer.process.pid)


def exit_status(viewer, timeout=10):
    try:
        return viewer.process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def pixels(image):
    return image.picture.tobytes()


def status(figure, angle, playing=False):
    return "figure %s, angle %.1f degrees%s" % (figure, angle, ", playing" if playing else "")


def wait_for_line(viewer, line, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        lines = viewer.trace_lines()
        if line in lines:
            return lines
        if not viewer.alive():
            raise harness.HarnessError("the program exited with %s" % viewer.process.returncode)
        time.sleep(0.01)
    raise harness.HarnessError("no console line %r; last %r" % (line, viewer.trace_lines()[-3:]))


def expect_last(viewer, line, problems):
    viewer.settle(quiet=0.3)
    last = viewer.trace_lines()[-1:]
    if last != [line]:
        problems.append("console: last line %r, expected %r" % (last, line))


def shot(viewer, artifacts, name):
    viewer.settle(quiet=0.3)
    time.sleep(0.1)  # the redraw follows the key's console line
    return viewer.screenshot(os.path.join(artifacts, name + ".png"))


class NetWindowTest(harness.TestCase):
    doc_png = None

    def check(self, label, problems):
        with self.subTest(label):
            self.assertNoProblems(problems)

    def test_python_hinges_give_the_table_of_cubes(self):
        self.assertNoProblems(self_check())

    def test_help_and_version_need_no_display(self):
        # --help, -h and --version answer before GLUT starts: no display is needed.
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        answers = {}
        usage = "usage: hypermeridian-net"
        for option, start in (("--help", usage), ("-h", usage),
                              ("--version", "hypermeridian-net 1.")):
            with self.subTest(option):
                done = subprocess.run([self.binary, option], env=env, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=10)
                answers[option] = done.stdout
                self.assertEqual(done.returncode, 0)
                self.assertTrue(done.stdout.decode().startswith(start), done.stdout[:80])
        with self.subTest("-h is --help"):
            self.assertEqual(answers.get("-h"), answers.get("--help"),
                             "-h printed another text than --help")

    def test_pictures_keys_animation_and_exit(self):
        artifacts, binary = self.artifacts, self.binary
        with harness.Xvfb(artifacts) as xvfb:
            with harness.Viewer(binary, xvfb, artifacts, name="net", title=TITLE) as viewer:
                wait_for_line(viewer, status("net", 180))
                self.check("net 180", check_picture(shot(viewer, artifacts, "net_180"), "net",
                                                    180, "net 180"))

                viewer.key(*["minus"] * 9)
                wait_for_line(viewer, status("net", 135))
                half = shot(viewer, artifacts, "net_135")
                if self.doc_png:
                    half.save_png(self.doc_png)
                self.check("net 135", check_picture(half, "net", 135, "net 135"))
                viewer.key(*["Down"] * 9)
                wait_for_line(viewer, status("net", 90))
                start_90 = shot(viewer, artifacts, "net_90")
                self.check("net 90", check_picture(start_90, "net", 90, "net 90"))
                self.check("text at 90", check_text(start_90, "net 90", [
                    (21, status("net", 90)), (36, "h: keys")]))
                viewer.key(*["minus"] * 19)  # one more than needed: 0 is the end
                wait_for_line(viewer, status("net", 0))
                self.check("net 0", check_picture(shot(viewer, artifacts, "net_0"), "net", 0,
                                                  "net 0"))
                problems = []
                expect_last(viewer, status("net", 0), problems)
                self.check("console at 0", problems)

                viewer.key("2", *["plus"] * 18)
                wait_for_line(viewer, status("cube", 90))
                self.check("cube 90", check_picture(shot(viewer, artifacts, "cube_90"), "cube",
                                                    90, "cube 90"))
                viewer.key(*["Up"] * 18)
                wait_for_line(viewer, status("cube", 180))
                self.check("cube 180", check_picture(shot(viewer, artifacts, "cube_180"), "cube",
                                                     180, "cube 180"))
                viewer.key("1")
                wait_for_line(viewer, status("face", 180))
                self.check("face", check_picture(shot(viewer, artifacts, "face"), "face", 180,
                                                 "face"))

                # A drag moves the camera; 0 brings back the start view and the flat angle.
                viewer.key("3", "minus")
                viewer.drag(1, [(400, 300), (450, 320), (500, 330)])
                moved = shot(viewer, artifacts, "dragged")
                viewer.key("0")
                wait_for_line(viewer, status("net", 180))
                again = shot(viewer, artifacts, "reset")
                with self.subTest("drag"):
                    self.assertNotEqual(pixels(moved), pixels(again),
                                        "the drag did not change the picture")
                self.check("after 0", check_picture(again, "net", 180, "after 0"))

                # The frame key: the folded cross fills the window. Zoomed in further, the
                # figure lies behind the text, which reads as it did over the grey.
                viewer.key(*["minus"] * 18)
                wait_for_line(viewer, status("net", 90))
                viewer.key("f")
                framed = shot(viewer, artifacts, "framed_90")
                self.check("framed 90", check_picture(framed, "net", 90, "framed 90",
                                                      framed_camera("net", 90)))
                red = [(c, r) for r in range(0, HEIGHT, 2) for c in range(0, WIDTH, 2)
                       if close(framed.pixel(c, r), DARK_RED)]
                with self.subTest("framed 90 fills the window"):
                    self.assertTrue(red and max(r for _, r in red) - min(r for _, r in red)
                                    > 0.6 * HEIGHT,
                                    "framed at 90 the cross spans rows %s"
                                    % (((min(r for _, r in red), max(r for _, r in red))
                                        if red else None),))
                viewer.drag(3, [(400, 500 - 10 * k) for k in range(11)])
                zoomed = shot(viewer, artifacts, "zoomed_90")
                behind = sum(1 for r in range(0, 45) for c in range(0, 300)
                             if not close(zoomed.pixel(c, r), BACKGROUND))
                with self.subTest("zoomed: the figure behind the text"):
                    self.assertGreater(behind, 3000, "zoomed in, only %d pixels of the top left "
                                       "are not the grey" % behind)
                self.check("text over the figure", check_text(zoomed, "zoomed 90", [
                    (21, status("net", 90)), (36, "h: keys")], reference=start_90))
                viewer.key("0")
                wait_for_line(viewer, status("net", 180))

                # The key list.
                viewer.key("h")
                helped = shot(viewer, artifacts, "help")
                # The list sits at the bottom left, its lines about 15 pixels apart.
                dark = sum(1 for r in range(HEIGHT - 110, HEIGHT) for c in range(0, 600)
                           if helped.pixel(c, r) == (0, 0, 0))
                plain = sum(1 for r in range(HEIGHT - 110, HEIGHT) for c in range(0, 600)
                            if again.pixel(c, r) == (0, 0, 0))
                with self.subTest("help"):
                    self.assertTrue(dark > 1000 and plain == 0,
                                    "help: %d text pixels with the list, %d without"
                                    % (dark, plain))
                viewer.key("h")

                # Playing: 90 steps of about 16 ms from 180 to the turning point at 90.
                before = len(viewer.trace_lines())
                viewer.key("space")
                wait_for_line(viewer, status("net", 180, True))
                started, cpu_start = time.monotonic(), cpu_seconds(viewer)
                wait_for_line(viewer, status("net", 90, True), timeout=15)
                elapsed = time.monotonic() - started
                playing_cpu = (cpu_seconds(viewer) - cpu_start) / elapsed
                rate = 90 / elapsed
                print("  playing: 90 steps in %.2f s (%.0f a second), CPU %.0f ms a second"
                      % (elapsed, rate, 1000 * playing_cpu))
                with self.subTest("animation rate"):
                    self.assertTrue(25 <= rate <= 66,
                                    "animation: %.1f steps a second, not about 60" % rate)
                pictures = []
                for _ in range(4):
                    pictures.append(pixels(viewer.screenshot(os.path.join(artifacts,
                                                                          "playing.png"))))
                    time.sleep(0.05)
                distinct = len(set(pictures))
                with self.subTest("animation pictures"):
                    self.assertGreaterEqual(distinct, 3, "animation: %d different pictures of 4 "
                                            "while playing" % distinct)
                turning = {status("net", 180, True), status("net", 90, True)}
                during = [line for line in viewer.trace_lines()[before:] if line not in turning]
                with self.subTest("console while playing"):
                    self.assertEqual(during, [], "console while playing, not at a turning point")

                # Paused: no step, no frame, no CPU.
                viewer.key("space")
                viewer.settle(quiet=0.3)
                last = viewer.trace_lines()[-1]
                with self.subTest("pause line"):
                    self.assertTrue(last.startswith("figure net, angle ") and
                                    not last.endswith("playing"), "pause: last console line %r"
                                    % last)
                still = pixels(viewer.screenshot(os.path.join(artifacts, "paused.png")))
                cpu_start = cpu_seconds(viewer)
                lines = len(viewer.trace_lines())
                time.sleep(1.0)
                paused_cpu = cpu_seconds(viewer) - cpu_start
                print("  paused: %.0f ms of CPU in a second" % (1000 * paused_cpu))
                with self.subTest("paused: CPU"):
                    self.assertLessEqual(paused_cpu, 0.02,
                                         "paused: %.3f s of CPU in a second" % paused_cpu)
                with self.subTest("paused: picture"):
                    self.assertEqual(pixels(viewer.screenshot(os.path.join(artifacts,
                                                                           "paused.png"))),
                                     still, "paused: the picture changed")
                with self.subTest("paused: console"):
                    self.assertEqual(len(viewer.trace_lines()), lines,
                                     "paused: console lines written")

                viewer.key("q")
                with self.subTest("q"):
                    self.assertEqual(exit_status(viewer), 0, "q: exit status")

            # A window destroyed from outside ends the process with status 0 too.
            with harness.Viewer(binary, xvfb, artifacts, name="destroyed",
                                title=TITLE) as viewer:
                wait_for_line(viewer, status("net", 180))
                viewer.xdotool("windowclose", viewer.window)
                with self.subTest("window destroyed"):
                    self.assertEqual(exit_status(viewer), 0, "window destroyed: exit status")


if __name__ == "__main__":
    if len(sys.argv) > 3:
        NetWindowTest.doc_png = os.path.abspath(sys.argv.pop(3))
    harness.main(["binary", "artifacts"])
