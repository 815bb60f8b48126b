#!/usr/bin/python3
"""End to end: hypermeridian-polytope in a real window under Xvfb, driven by real X key presses
and drags. For the tesseract, the 24-cell and the 600-cell by name and a duoprism in a file
written here: every
frame's trace against the model (tests/e2e/polytope_model.py: the rotation as the product of the
key table's plane rotations, the section's counts cut apart from the program); the pictures of
each projection and of a section at pixels worked out from the model of the projection and the
camera; the steady turn and the sweep about 60 steps a second, nothing running while still; the
command line's refusals before any window; q and a window destroyed from outside end it with
status 0."""

import math
import os
import subprocess
import sys
import time

import numpy

import harness
import measure
import polytope_model as model

PROGRAM = "hypermeridian-polytope"
TITLE = harness.WINDOWS[PROGRAM]["title"]
WIDTH, HEIGHT = harness.window_size(PROGRAM)
# The regular ones by name (the tesseract also as the program's default), and a file.
NAMED = ("tesseract", "24-cell", "600-cell")
BACKGROUND = model.byte_colour(model.BACKGROUND)
# The status lines at the top left and the legend at the right: not the scene's pixels.
OVERLAY = [(0, 0, 660, 45), (WIDTH - 220, 30, WIDTH, 280)]
# The sequence of keys and drags each polytope is turned by: every plane key both ways, h moved,
# a middle drag (x-q by its movement to the right, y-q by its movement up) and a left one.
EVENTS = ([("key", k) for k in "s u i o j k l".split()] +
          [("key", k) for k in "U I O J K L".split()] +
          [("key", k) for k in ("j", "j", "l", "plus", "plus", "minus", "plus", "k", "x",
                                "Down", "Up", "Left", "0", "j")] +
          [("drag", 2, [(400, 300), (430, 290), (445, 310), (420, 280)]),
           ("drag", 1, [(300, 300), (320, 310)]),
           ("key", "p"), ("key", "p"), ("key", "I")])


def duoprism(path, p=3, q=4):
    """The p-q duoprism as a 4OFF file of a user's own: p-gons, q-gons and p q squares."""
    vertices = [(math.cos(2 * math.pi * i / p), math.sin(2 * math.pi * i / p),
                 math.cos(2 * math.pi * j / q), math.sin(2 * math.pi * j / q))
                for i in range(p) for j in range(q)]

    def at(i, j):
        return (i % p) * q + j % q

    faces = [[at(i, j) for i in range(p)] for j in range(q)]
    faces += [[at(i, j) for j in range(q)] for i in range(p)]
    faces += [[at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)]
              for i in range(p) for j in range(q)]
    with open(path, "w") as f:
        f.write("4OFF\n# a %d-%d duoprism\n%d %d 0\n" % (p, q, len(vertices), len(faces)))
        f.writelines("%.9f %.9f %.9f %.9f\n" % v for v in vertices)
        f.writelines("%d %s\n" % (len(face), " ".join(map(str, face))) for face in faces)
    return path


def close_to(got, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


# --- the picture ---

def segments(polytope, rotation, projection):
    """Each drawn piece of an edge: its ends as turned 4-D points, as the program cuts them (the
    whole edge, or in the stereographic projection its arc in 12 pieces of equal angle)."""
    turned = polytope.vertices @ rotation.T
    pieces = []
    for a, b in polytope.edges:
        u, v = turned[a], turned[b]
        if projection != "stereographic":
            pieces.append((u, v))
            continue
        u, v = u / numpy.linalg.norm(u), v / numpy.linalg.norm(v)
        angle = 2 * math.atan2(numpy.linalg.norm(u - v), numpy.linalg.norm(u + v))
        arc = [(math.sin((1 - k / 12) * angle) * u + math.sin(k / 12 * angle) * v) /
               math.sin(angle) for k in range(13)]
        pieces += list(zip(arc, arc[1:]))
    return pieces


def in_overlay(column, row):
    return any(l <= column < r and t <= row < b for l, t, r, b in OVERLAY)


def distance_to_segment(p, a, b):
    ax, ay, bx, by = a[0], a[1], b[0], b[1]
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def cube_hit(eye, direction):
    """(distance, axis) where a ray first meets the cube |x|, |y|, |z| <= 1/2, or None."""
    hits = []
    for axis in range(3):
        if direction[axis] == 0:
            continue
        for sign in (-1, 1):
            t = (sign * 0.5 - eye[axis]) / direction[axis]
            p = [e + t * d for e, d in zip(eye, direction)]
            if t > 0 and all(abs(p[k]) <= 0.5 + 1e-9 for k in range(3) if k != axis):
                hits.append((t, axis))
    return min(hits) if hits else None


def check_edges(image, polytope, rotation, projection, camera, faded=False, label="",
                cube=False, others=()):
    """Every piece's middle in the blend of its ends' colours where no other piece comes within
    4 pixels; every pixel of a coarse grid that no piece comes within 4 pixels of the
    background. With cube, the section's cube hides what lies behind it; others are more drawn
    segments in window pixels (the cube's outline)."""
    problems = []
    drawn = []
    for u, v in segments(polytope, rotation, projection):
        a, b = model.project(projection, u), model.project(projection, v)
        if a is None or b is None:
            continue
        cu, cv = model.colour(u[3]), model.colour(v[3])
        if faded:
            cu, cv = model.faded(cu), model.faded(cv)
        drawn.append((camera.window(a), camera.window(b), cu, cv, (u + v) / 2))
    screen = [(a, b) for a, b, _, _, _ in drawn] + list(others)
    checked = 0
    for n, (a, b, cu, cv, middle) in enumerate(drawn):
        m = model.project(projection, middle) if projection == "stereographic" else None
        point = camera.window(m) if m else ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
        if in_overlay(*point) or not (3 <= point[0] < WIDTH - 3 and 3 <= point[1] < HEIGHT - 3):
            continue
        if cube:
            at = m or model.project(projection, middle)
            hit = cube_hit(camera.eye, camera.ray(*point))
            if hit and hit[0] < math.dist(at, camera.eye) + 0.05:
                continue
        if any(distance_to_segment(point, *s) < 5 for k, s in enumerate(screen) if k != n):
            continue
        want = model.byte_colour([(x + y) / 2 for x, y in zip(cu, cv)])
        near = [image.pixel(point[0] + dx, point[1] + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
        if not any(close_to(p, want, 12) for p in near):
            problems.append("%s: piece %d: no %s near %s (found %s)" % (label, n, want, point,
                                                                       sorted(set(near))[:3]))
        checked += 1
    for row in range(2, HEIGHT - 2, 9):
        for column in range(2, WIDTH - 2, 9):
            if in_overlay(column, row) or (cube and cube_hit(camera.eye,
                                                              camera.ray(column, row))):
                continue
            if all(distance_to_segment((column, row), *s) > 4 for s in screen):
                if not close_to(image.pixel(column, row), BACKGROUND, 1):
                    problems.append("%s: (%d, %d) is %s, where only the background is"
                                    % (label, column, row, image.pixel(column, row)))
    if checked < min(8, len(drawn) // 4):
        problems.append("%s: only %d edge pieces could be checked" % (label, checked))
    return problems[:20]


def check_cube_section(image, camera, to_eye, screen_edges):
    """The section by q = 0 of the unturned tesseract is the cube |x|, |y|, |z| <= 1/2, which
    the perspective leaves where it is: a pixel whose ray meets it first on a face (away from
    every drawn edge) has the middle colour lit by that face's angle to the line of sight."""
    problems = []
    counted = 0
    sight = numpy.array(to_eye) / numpy.linalg.norm(to_eye)
    for row in range(50, HEIGHT - 10, 11):
        for column in range(10, WIDTH - 230, 11):
            if any(distance_to_segment((column, row), *s) < 5 for s in screen_edges):
                continue
            hit = cube_hit(camera.eye, camera.ray(column, row))
            if not hit:
                continue
            light = model.AMBIENT + model.DIFFUSE * abs(sight[hit[1]])
            want = model.byte_colour([c * light for c in model.MIDDLE])
            counted += 1
            if not close_to(image.pixel(column, row), want, 3):
                problems.append("section: (%d, %d) is %s, expected %s on the face across axis %d"
                                % (column, row, image.pixel(column, row), want, hit[1]))
    if counted < 100:
        problems.append("section: only %d face pixels checked" % counted)
    return problems[:20]


def cube_edges():
    """The twelve edges of the cube |x|, |y|, |z| <= 1/2."""
    corners = [(x, y, z) for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
    return [(a, b) for a in corners for b in corners
            if a < b and sum(1 for u, v in zip(a, b) if u != v) == 1]


class PolytopeWindowTest(harness.TestCase):

    def start(self, xvfb, name, artifacts, args=()):
        return harness.Viewer(self.binary, xvfb, artifacts, name=name, title=TITLE,
                              args=list(args))

    def test_the_manual_shows_the_start_frame(self):
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
        self.assertEqual(harness.polytope_start_frame(source), model.start_frame())

    def test_command_line_needs_no_display(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        bad = os.path.join(self.artifacts, "bad.off")
        with open(bad, "w") as f:
            f.write("4OFF\n2 1 0\n0 0 0 0\n1 1 1 x\n3 0 1 1\n")
        usage = "usage: hypermeridian-polytope"
        rows = [("--help", ["--help"], 0, usage, ""), ("-h", ["-h"], 0, usage, ""),
                ("--version", ["--version"], 0, "hypermeridian-polytope 1.", ""),
                ("a bad diagram", ["--polytope", "x4o3q3o"], 1, "",
                 "hypermeridian-polytope: --polytope x4o3q3o: 'q' at character 5 is not a node"),
                ("two polytopes", ["--polytope", "5-cell", "--off", bad], 2, "",
                 "hypermeridian-polytope: one polytope only"),
                ("a word", ["cube"], 2, "", "hypermeridian-polytope: unknown argument cube\n"),
                ("missing file", ["--off", "/nonexistent/a.off"], 1, "",
                 "hypermeridian-polytope: /nonexistent/a.off: cannot open the OFF file: No such "
                 "file or directory\n"),
                ("bad number", ["--off", bad], 1, "", "hypermeridian-polytope: %s:4:" % bad)]
        for name, args, status, out, err in rows:
            with self.subTest(name):
                done = subprocess.run([self.binary] + args, env=env, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=10)
                self.assertEqual(done.returncode, status, done.stderr[-300:])
                self.assertTrue(done.stdout.decode().startswith(out), done.stdout[:80])
                self.assertTrue(done.stderr.decode().startswith(err), done.stderr[:300])

    def test_every_frame_of_a_sequence_against_the_model(self):
        path = duoprism(os.path.join(self.artifacts, "duoprism.off"))
        runs = [(name, model.regular(name), ["--polytope", name]) for name in NAMED]
        runs.append((path, model.Polytope(path), ["--off", path]))
        with harness.Xvfb(self.artifacts) as xvfb:
            for name, polytope, args in runs:
                with self.subTest(os.path.basename(name)):
                    self.run_sequence(xvfb, name, polytope, args)

    def run_sequence(self, xvfb, name, polytope, args):
        # A file's cells are found from its faces, as a made polytope's are made with it.
        state = model.Window(polytope, name, cells=True)
        want = [state.frame()]
        label = os.path.basename(name).replace("-", "_").replace(".", "_")
        with self.start(xvfb, label, self.artifacts, args) as window:
            window.wait_for_frames(1)
            for event in EVENTS:
                if event[0] == "key":
                    window.key(event[1])
                    if state.key(event[1]):
                        want.append(state.frame())
                else:
                    window.drag(event[1], event[2])
                    state.press(event[1] - 1, *event[2][0])
                    want += [state.motion(*b) for b in event[2][1:]]
            frames = window.wait_for_frames(len(want))
            window.settle(quiet=0.3)
            frames = window.frames()
        self.assertEqual(len(frames), len(want), "%d frames for %d events" % (len(frames),
                                                                              len(want)))
        for i, (got, expected) in enumerate(zip(frames, want)):
            self.assertNoProblems(model.frame_problems(i, got, expected))

    def test_pictures_against_the_model_of_the_projection(self):
        artifacts = self.artifacts
        polytope = model.regular("tesseract")
        turn = model.Turn()
        camera = harness.window_camera(PROGRAM, model.start_eye(), [0.0, 0.0, 0.0],
                                       [0.0, 1.0, 0.0])
        with harness.Xvfb(artifacts) as xvfb:
            with self.start(xvfb, "pictures", artifacts) as window:
                window.wait_for_frames(1)
                shots = [("perspective", "start")]
                for projection, label in shots:
                    image = window.screenshot(os.path.join(artifacts, label + ".png"))
                    with self.subTest(label):
                        self.assertNoProblems(check_edges(image, polytope, turn.matrix,
                                                          projection, camera, label=label))
                keys = ["j", "j", "k", "l", "u", "i"]
                window.key(*keys)
                for k in keys:
                    turn.key(k)
                for projection in ("perspective", "parallel", "stereographic"):
                    if projection != "perspective":
                        window.key("p")
                    window.wait_for_frames(1 + len(keys) + (projection != "perspective") +
                                           (projection == "stereographic"))
                    window.wait_until_drawn()
                    label = "turned " + projection
                    image = window.screenshot(os.path.join(artifacts, label.replace(" ", "_") +
                                                           ".png"))
                    with self.subTest(label):
                        self.assertNoProblems(check_edges(image, polytope, turn.matrix,
                                                          projection, camera, label=label))
                # Back to the start, perspective, the section by q = 0 shown: the cube.
                window.key("p", "0", "s")
                window.wait_for_frames(1 + len(keys) + 2 + 3)
                window.wait_until_drawn()
                image = window.screenshot(os.path.join(artifacts, "section.png"))
                start = model.Turn().matrix
                # The cube's own edges (those of the tesseract's cells cut across) outline it.
                edges = [(camera.window(model.project("perspective", u)),
                          camera.window(model.project("perspective", v)))
                         for u, v in segments(polytope, start, "perspective")]
                outline = [(camera.window(list(u)), camera.window(list(v)))
                           for u, v in cube_edges()]
                with self.subTest("section"):
                    self.assertNoProblems(check_edges(image, polytope, start, "perspective",
                                                      camera, faded=True, label="faded",
                                                      cube=True, others=outline) +
                                          check_cube_section(image, camera, model.start_eye(),
                                                             edges + outline))

    def test_steady_turn_sweep_and_stillness(self):
        artifacts = self.artifacts
        with harness.Xvfb(artifacts) as xvfb:
            with self.start(xvfb, "steady", artifacts) as window:
                window.wait_for_frames(1)
                window.key("J")
                window.wait_for_frames(2)
                window.key("space")
                started = time.monotonic()
                frames = window.wait_for_frames(62, timeout=15)
                rate = 60 / (time.monotonic() - started)
                window.key("space")
                window.settle(quiet=0.3)
                frames = window.frames()
                print("  steady turn: %.0f frames a second" % rate)
                with self.subTest("rate"):
                    self.assertTrue(25 <= rate <= 66, "%.1f frames a second, not about 60"
                                    % rate)
                turn = model.Turn()
                turn.key("J")
                problems = []
                # Frame 3 is the space key's own; each timer step after it turns by -1 degree.
                for i, frame in enumerate(frames[2:], start=2):
                    if i > 2 and frame[8].startswith("Motion steady turn on"):
                        turn.steady()
                    if not numpy.allclose(model.rotation_of(frame), turn.matrix, atol=2e-6):
                        problems.append("frame %d: %s" % (i, frame[2:6]))
                with self.subTest("each step a degree in x-q, the other way"):
                    self.assertNoProblems(problems[:5])
                # Still: no frame, no CPU.
                cpu = measure.cpu_seconds(window.process.pid)
                count = window.frame_count()
                time.sleep(1.0)
                with self.subTest("still"):
                    self.assertEqual(window.frame_count(), count)
                    self.assertLessEqual(measure.cpu_seconds(window.process.pid) - cpu, 0.02)
                # The sweep, unturned: 0.02 a step from 0 up to the tesseract's top at 1/2, then
                # down.
                window.key("0")
                count += 1
                window.wait_for_frames(count)
                window.key("w")
                frames = window.wait_for_frames(count + 40, timeout=15)
                window.key("w")
                window.settle(quiet=0.3)
                heights = [float(f[7].split()[3]) for f in window.frames()[count:]]
                with self.subTest("sweep"):
                    top = heights.index(max(heights))
                    self.assertAlmostEqual(max(heights), 0.5, places=6)
                    steps = [round(b - a, 6) for a, b in zip(heights, heights[1:])]
                    self.assertEqual(set(steps[1:top - 1]), {0.02}, heights[:top + 2])
                    self.assertTrue(all(s < 0 for s in steps[top:-1]), steps[top:])
                window.key("q")
                with self.subTest("q"):
                    self.assertEqual(window.process.wait(timeout=10), 0)
            with self.start(xvfb, "destroyed", artifacts) as window:
                window.wait_for_frames(1)
                window.xdotool("windowclose", window.window)
                with self.subTest("window destroyed"):
                    self.assertEqual(window.process.wait(timeout=10), 0)


if __name__ == "__main__":
    harness.main(["binary", "artifacts"])
