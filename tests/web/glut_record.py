"""What reached the program in a page: the page's GLUT keeps every GLUT event it hands the program
in Module.hmEvents once a test sets that to an array. These helpers read that record, check it
against what the test's device did (by the rules of the page's platform layer, worked out here
from the device's own positions), and feed it to the independent model of the viewer
(tests/e2e/model.py), whose trace the page must then write frame for frame."""

import math

import model

DOWN, UP = 0, 1


def start(page):
    page.evaluate("Module.hmEvents = []; true")


def take(page):
    """The GLUT events since the last take, as tuples: ("key", byte, x, y), ("special", key, x,
    y), ("mouse", button, state, x, y), ("motion", x, y)."""
    events = page.evaluate("(function(){var e = Module.hmEvents; Module.hmEvents = []; "
                           "return e;})()")
    return [tuple(e) for e in events]


def replay(viewer, events):
    """The frames the model gives for the events, as the viewer draws one for each key and each
    motion."""
    frames = []
    for event in events:
        if event[0] == "key":
            frames.append(viewer.key(chr(event[1])))
        elif event[0] == "mouse":
            viewer.press(event[1], event[3], event[4])
        elif event[0] == "motion":
            frames.append(viewer.motion(event[1], event[2]))
    return frames


def net_start():
    """The model with the net window's start camera: looking at (0.5, 0, 1) from 13 above it,
    turned to the start angles by an orbit of nothing, as the net window starts."""
    viewer = model.Viewer()
    viewer.center = [0.5, 0.0, 1.0]
    viewer.eye = [0.5, 13.0, 1.0]
    viewer.azimuth, viewer.elevation = model.f32(-2.2), model.f32(-0.9)
    viewer.orbit(0.0, 0.0)
    return viewer


def drag_problems(events, button, pressed, positions, released, label):
    """Problems with one drag's events: the button pressed at `pressed`, then motions through
    `positions` in order (any of them may be left out, as several in one animation frame reach
    the program as the newest, but never the last), released at `released`."""
    problems = []
    if len(events) < 2:
        return ["%s: %d events %s" % (label, len(events), events)]
    if events[0] != ("mouse", button, DOWN) + tuple(pressed):
        problems.append("%s: starts with %s, not button %d down at %s"
                        % (label, events[0], button, pressed))
    if events[-1] != ("mouse", button, UP) + tuple(released):
        problems.append("%s: ends with %s, not button %d up at %s"
                        % (label, events[-1], button, released))
    moves = events[1:-1]
    if any(e[0] != "motion" for e in moves):
        problems.append("%s: more than motions between press and release: %s" % (label, moves))
        return problems
    at, last = 0, tuple(pressed)
    for e in moves:
        if e[1:] == last:
            problems.append("%s: a motion to %s, where the pointer already was" % (label, last))
        try:
            at = positions.index(e[1:], at) + 1
        except ValueError:
            problems.append("%s: motion %s is not among the positions from %d on: %s"
                            % (label, e[1:], at, positions))
            return problems
        last = e[1:]
    if positions and tuple(positions[-1]) != last:
        problems.append("%s: the last position %s never reached the program (last %s)"
                        % (label, positions[-1], last))
    return problems


# The viewer's pan step (README: the middle drag pans in steps of 10 pixels).
PAN_STEP = 10


def whole_steps(pixels):
    """The whole pan steps of a movement, toward zero as the viewer's pan takes them."""
    return int(pixels / PAN_STEP) * PAN_STEP


def pan_step(last, point):
    """Where the page puts the middle button's pointer for a device at `point`, the program
    having it at `last`: each axis on its own by the whole steps between them."""
    return tuple(l + whole_steps(p - l) for l, p in zip(last, point))


def pan_problems(events, pressed, positions, released, label):
    """Problems with a pan's events (the middle button): pressed at `pressed`, each motion the
    whole steps on each axis from the one before toward one of the device's `positions` in order
    (several in one animation frame reach the page as the newest), nothing whole left toward the
    last of them, released at `released`."""
    problems = []
    if len(events) < 2:
        return ["%s: %d events %s" % (label, len(events), events)]
    if events[0] != ("mouse", 1, DOWN) + tuple(pressed):
        problems.append("%s: starts with %s, not button 1 down at %s" % (label, events[0], pressed))
    if events[-1] != ("mouse", 1, UP) + tuple(released):
        problems.append("%s: ends with %s, not button 1 up at %s" % (label, events[-1], released))
    at, last = 0, tuple(pressed)
    for e in events[1:-1]:
        reached = [i for i in range(at, len(positions))
                   if e[0] == "motion" and pan_step(last, positions[i]) == e[1:] != last]
        if not reached:
            problems.append("%s: %s is no whole step from %s toward the positions from %d on: %s"
                            % (label, e, last, at, positions[at:]))
            return problems
        at, last = reached[0], e[1:]
    if positions and pan_step(last, positions[-1]) != last:
        problems.append("%s: the last position %s holds whole steps from %s never given"
                        % (label, positions[-1], last))
    return problems


def centroid(a, b):
    return ((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0)


def pan_positions(steps):
    """Two fingers moving together: the middle button's positions, at their centroid."""
    return [tuple(math.floor(c) for c in centroid(s[0], s[1])) for s in steps]


def pinch_positions(steps):
    """Two fingers pinching: the right button's positions, from where they came down, up by
    their distance's growth."""
    x0, y0 = centroid(steps[0][0], steps[0][1])
    d0 = math.dist(steps[0][0], steps[0][1])
    return [(math.floor(x0), math.floor(y0) - js_round(math.dist(s[0], s[1]) - d0))
            for s in steps]


def js_round(x):
    """JavaScript's Math.round: halves go up."""
    return int(math.floor(x + 0.5))
