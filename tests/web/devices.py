#!/usr/bin/python3
"""In a real browser: the pages under the devices their users have, in headless chromium with
touch emulation and real DevTools input. On the viewer and on the net page, one finger orbits
(its first move reaching the program: no slop), two fingers moving together pan with the middle
button at their centroid in whole pan steps, and a pinch zooms as a right drag that brings the
eye's distance to 1/s of what it was for fingers spread s times apart, and a finger faster than
frames reaches the program at most once an animation frame; a one-button mouse pans with Shift
or Alt (a slow pan as far as a fast one over the same path) and zooms with Ctrl or Meta; Ctrl
and the wheel (a trackpad pinch arrives as the same) zoom as right drags by 1.25 a notch, in and
out alike, without zooming the page, and a plain wheel scrolls the page. Each time the GLUT
events the program got are checked against the device's positions by those rules, and then the
program's output against the independent model fed those events: the viewer's trace frame by
frame, the net's picture at the pixels ray-cast from the camera the model gives.

Nothing here waits for a quiet spell: a loaded machine can hold an event or a frame back for any
time. Each check waits for the page to have had the device's last event (its own listener, run
after the page's, counts the fingers and buttons lifted) and then for animation frames, which
give and draw whatever was due. DevTools hands the page each finger of a touch move as an event
of its own, and a busy browser may run a frame between them: the page then sees a step with one
finger moved and the other not yet, which the checks allow as a position of the device's."""

import math
import os

import browser  # noqa: E402
import glut_record  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
import net_window  # noqa: E402

ALT, CTRL, META, SHIFT = browser.ALT, browser.CTRL, browser.META, browser.SHIFT
WINDOW = harness.window_size("hypermeridian")
DOWN, UP = glut_record.DOWN, glut_record.UP

# Every wheel event the page saw: whether it had Ctrl, and whether the page cancelled it.
WHEELS = ("window.hmWheels = []; window.addEventListener('wheel', function(e) "
          "{ hmWheels.push([e.ctrlKey, e.defaultPrevented]); }); true")

# The fingers and buttons lifted, by pointer type, counted after the page's own listeners have run;
# and the animation frame count (hmTicks, where a test keeps one) when a finger was last lifted.
LIFTS = ("window.hmUps = {}; window.hmTicksAtUp = -1; ['pointerup', 'pointercancel']"
         ".forEach(function(type) { window.addEventListener(type, function(e) { "
         "hmUps[e.pointerType] = (hmUps[e.pointerType] || 0) + 1; "
         "if (window.hmTicks !== undefined) hmTicksAtUp = hmTicks; }); }); true")

# Touch gestures on the canvas: the fingers' places, step by step (each step one animation frame
# or less apart), every finger lifted at the end. The pan moves mostly across the line between
# the fingers and in steps too short to decide on alone, so that no step the page has seen only
# one finger of can make it a pinch (their distance changing less than their centroid moved).
ORBIT = [{0: (400, 300)}, {0: (402, 300)}] + [{0: (402 + 12 * k, 300 - 5 * k)} for k in range(1, 9)]
PAN = [{0: (400, 250), 1: (400, 350)}] + [{0: (400 + 10 * k, 250 + 5 * k),
                                           1: (400 + 10 * k, 350 + 5 * k)} for k in range(1, 13)]
PINCH = [{0: (350, 300), 1: (450, 300)}] + [{0: (350 - 10 * k, 300), 1: (450 + 10 * k, 300)}
                                            for k in range(1, 6)]
SPREAD = 2.0  # the pinch's fingers go from 100 pixels apart to 200


def pair(step):
    return step[0], step[1]


def seen_pairs(two):
    """The fingers' places the page can see, in order: each step whole, or before it one finger
    moved and the other still at the step before (in either order)."""
    seen = [two[0]]
    for before, now in zip(two, two[1:]):
        seen += [(now[0], before[1]), (before[0], now[1]), now]
    return seen


def lifted(page, kind):
    return page.evaluate("hmUps[%s] || 0" % repr(kind))


def wait_lifted(page, kind, count):
    """Until the page has had `count` lifts of that pointer type since the listener started,
    and the animation frames after them."""
    page.wait_for(lambda lines: lifted(page, kind) >= count, 30,
                  "%d %s pointers lifted" % (count, kind))
    page.animation_frames()


def frames_due(page, count):
    """Until the console has that many whole frames, or 10 s have gone: the check after it
    says what is missing."""
    try:
        page.wait_frames(count, "%d frames" % count, 10)
    except browser.BrowserError:
        pass


def gesture_problems(events, gesture, label):
    """The events of one gesture, by the rules of the page's touch: one finger is the left
    button at the finger; two are the middle button at their centroid, moved by whole pan
    steps, or the right button at where they came down, moved up and down alone (what the zoom
    makes of it is checked apart). Fingers come down and go up one at a time, each a change of
    gesture: two put down together begin with a left press and release at the first, and
    lifting both ends with the button released where the program had the pointer and a left
    press and release at the finger lifted last."""
    if len(gesture[0]) == 1:
        points = [s[0] for s in gesture]
        return glut_record.drag_problems(events, 0, points[0], points[1:], points[-1], label)
    two = [pair(s) for s in gesture]
    spread = abs(math.dist(*two[-1]) - math.dist(*two[0]))

    def click(pair, places):
        return (len(pair) == 2 and pair[0][:3] == ("mouse", 0, DOWN)
                and pair[1][:3] == ("mouse", 0, UP) and pair[0][3:] == pair[1][3:]
                and pair[0][3:] in places)

    first = [tuple(math.floor(c) for c in gesture[0][0])]
    last = [(math.floor(p[0]), math.floor(p[1])) for p in two[-1]]
    problems = []
    if not click(events[:2], first):
        problems.append("%s: two fingers put down begin with %s, not a left press and release "
                        "at %s" % (label, events[:2], first))
    if not click(events[-2:], last):
        problems.append("%s: lifting the fingers ends with %s, not a left press and release at "
                        "one of %s" % (label, events[-2:], last))
    drag = events[2:-2]
    where = tuple(math.floor(c) for c in glut_record.centroid(*two[0]))
    if not drag or drag[-1][0] != "mouse":
        return problems + ["%s: no drag between the clicks: %s" % (label, events)]
    let_go = drag[-2][1:] if len(drag) > 2 else where
    if spread == 0:
        return problems + glut_record.pan_problems(drag, where, glut_record.pan_positions(
            seen_pairs(two)), let_go, label)
    if drag[0] != ("mouse", 2, DOWN) + where or drag[-1] != ("mouse", 2, UP) + let_go:
        problems.append("%s: the pinch is %s ... %s, not the right button from %s"
                        % (label, drag[0], drag[-1], where))
    moves = drag[1:-1]
    if not moves or any(e[0] != "motion" or e[1] != where[0] for e in moves):
        problems.append("%s: the pinch's motions %s are not up and down at x %d"
                        % (label, moves, where[0]))
    return problems


def zoom_problems(before, after, factor, label):
    """The eye's distance after a zoom the device asked to bring it `factor` times as near."""
    want = before / factor
    if abs(after - want) > 0.02 * want:
        return ["%s: the eye's distance went from %.4f to %.4f, not %.4f (within 2 %%)"
                % (label, before, after, want)]
    return []


class DevicesTest(harness.TestCase):

    def open(self, chromium, name, full_size=True, **size):
        path = os.path.join(self.pages, name)
        browser.require_page(path)
        page = chromium.open(path, **size)
        page.wait_for(lambda lines: len(lines) >= 1, 60, "the first frame")
        page.settle(quiet=0.3)
        page.animation_frames()
        if full_size:
            # The gestures are in the program's window pixels: the canvas must show it 1:1.
            self.assertEqual(page.canvas_origin()[2:], list(WINDOW), "the canvas is scaled")
        glut_record.start(page)
        page.evaluate(LIFTS)
        return page

    def touch(self, page, gesture, frames_before):
        """The gesture, waiting for the viewer's frame of the one-finger move that tests the
        slop; then every GLUT event it gave."""
        def each(i):
            if len(gesture[0]) == 1 and i == 1:
                page.wait_for(lambda lines: len(browser.cut_frames(lines)) > frames_before, 10,
                              "the frame of the first small move")
        fingers = sum(len(set(s) - set(b)) for b, s in zip([{}] + gesture, gesture))
        lifts = lifted(page, "touch") + fingers
        page.touch(gesture, each=each if frames_before is not None else None)
        wait_lifted(page, "touch", lifts)
        return glut_record.take(page)

    def test_viewer_touch(self):
        viewer = model.Viewer()
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium, "hypermeridian.html")
            want = [viewer.frame()]
            for label, gesture in (("orbit", ORBIT), ("pan", PAN), ("pinch", PINCH)):
                before = dict(eye=list(viewer.eye), center=list(viewer.center),
                              distance=viewer.distance())
                events = self.touch(page, gesture, len(want))
                with self.subTest(gesture=label, check="the GLUT events"):
                    self.assertNoProblems(gesture_problems(events, gesture, label))
                    if label == "orbit":
                        self.assertEqual(events[1], ("motion", 402, 300),
                                         "the first 2-pixel move did not reach the program")
                want += glut_record.replay(viewer, events)
                frames_due(page, len(want))
                with self.subTest(gesture=label, check="what it did"):
                    if label == "orbit":
                        self.assertNotEqual(viewer.eye, before["eye"])
                        self.assertAlmostEqual(viewer.distance(), before["distance"], places=4)
                    elif label == "pan":
                        # 120 pixels to the right and 60 down: 12 whole steps and 6.
                        self.assertEqual([round(c - b, 4) for c, b in zip(viewer.center,
                                                                           before["center"])],
                                         [-1.2, 0.6, 0.0])
                    else:
                        self.assertNoProblems(zoom_problems(
                            before["distance"], viewer.distance(), SPREAD, "pinch"))
                frames = browser.cut_frames(page.console())
                with self.subTest(gesture=label, check="the trace"):
                    self.assertEqual(len(frames), len(want))
                    problems = []
                    for i, (got, exp) in enumerate(zip(frames, want)):
                        problems += harness.compare_lines(got, exp, "%s frame %d" % (label, i))
                    self.assertNoProblems(problems)

            # Fifty moves of one finger sent before the page's next frames: the program gets
            # the newest position at most once an animation frame, and the last one.
            page.evaluate("window.hmTicks = 0; (function tick() { hmTicks++; "
                          "requestAnimationFrame(tick); })(); true")
            left, top = page.canvas_origin()[:2]
            path = [(300 + 4 * k, 400 - 2 * k) for k in range(51)]

            def finger(kind, points):
                return ("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
                    {"x": left + x, "y": top + y, "id": 0} for x, y in points]})

            lifts = lifted(page, "touch") + 1
            page.send(*finger("touchStart", path[:1]))
            chromium.send_all([finger("touchMove", [p]) for p in path[1:]], session=page.session)
            page.send(*finger("touchEnd", []))
            wait_lifted(page, "touch", lifts)
            # The frames until the finger came up: each may give one motion, and the lift one.
            ticks = page.evaluate("hmTicksAtUp")
            events = glut_record.take(page)
            with self.subTest("a fast finger"):
                self.assertNoProblems(glut_record.drag_problems(events, 0, path[0], path[1:],
                                                                path[-1], "fast finger"))
                motions = [e for e in events if e[0] == "motion"]
                self.assertLessEqual(len(motions), ticks + 1,
                                     "%d motions in %d animation frames" % (len(motions), ticks))
                want += glut_record.replay(viewer, events)
                frames_due(page, len(want))
                frames = browser.cut_frames(page.console())
                self.assertFramesMatch(frames, want)
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_a_pinch_zooms_by_its_spread(self):
        # On a phone, in CSS pixels of the canvas shown at about half the window's size: the
        # fingers spread evenly, a frame after each move, in and out in turn.
        rows = [("80 to 200 in 3", 80, 200, 3), ("200 to 80 in 3", 200, 80, 3),
                ("80 to 200 in 20", 80, 200, 20), ("200 to 80 in 60", 200, 80, 60),
                ("80 to 200 in 60", 80, 200, 60), ("100 to 150 in 10", 100, 150, 10)]
        viewer = model.Viewer()
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium, "hypermeridian.html", full_size=False, width=390,
                             height=844, scale=3, mobile=True)
            _, _, width, height = page.canvas_origin()
            want = [viewer.frame()]
            for label, start, end, moves in rows:
                before = viewer.distance()
                spreads = [start + (end - start) * k / moves for k in range(moves + 1)]
                steps = [{0: (width / 2 - d / 2, height / 2), 1: (width / 2 + d / 2, height / 2)}
                         for d in spreads]
                lifts = lifted(page, "touch") + 2
                page.touch(steps, each=lambda i: page.animation_frames(1))
                wait_lifted(page, "touch", lifts)
                events = glut_record.take(page)
                want += glut_record.replay(viewer, events)
                with self.subTest(pinch=label):
                    self.assertNoProblems(zoom_problems(before, viewer.distance(), end / start,
                                                        label))
            frames_due(page, len(want))
            with self.subTest("the trace"):
                self.assertFramesMatch(browser.cut_frames(page.console()), want)
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_net_touch(self):
        net = glut_record.net_start()
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium, "hypermeridian-net.html")
            for label, gesture in (("orbit", ORBIT), ("pan", PAN), ("pinch", PINCH)):
                events = self.touch(page, gesture, None)
                with self.subTest(gesture=label, check="the GLUT events"):
                    self.assertNoProblems(gesture_problems(events, gesture, label))
                glut_record.replay(net, events)
                camera = harness.window_camera("hypermeridian-net", net.eye, net.center,
                                               [0.0, 1.0, 0.0])
                image = harness.Image(page.screenshot(os.path.join(self.artifacts,
                                                                   "net_" + label + ".png")))
                with self.subTest(gesture=label, check="the picture"):
                    self.assertNoProblems(net_window.check_picture(image, "net", 180, label,
                                                                   camera))
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_one_button_mouse_and_trackpad(self):
        viewer = model.Viewer()
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium, "hypermeridian.html")
            page.evaluate(WHEELS)
            want = [viewer.frame()]

            # (modifiers, the GLUT button a left drag is then, its points): each move a whole
            # pan step on some axis from the one before, so that each draws a frame.
            drags = [(SHIFT, 1, [(400, 300), (380, 300), (350, 320), (351, 341)]),
                     (ALT, 1, [(400, 300), (430, 290), (460, 260)]),
                     (CTRL, 2, [(400, 300), (400, 290), (400, 270), (400, 280)]),
                     (META, 2, [(400, 300), (400, 320), (400, 310)])]
            for modifiers, button, points in drags:
                lifts = lifted(page, "mouse") + 1
                # Each move waits for its frame: every position reaches the program.
                page.drag(0, points, modifiers=modifiers,
                          each=lambda i: page.wait_for(
                              lambda lines: len(browser.cut_frames(lines)) >= len(want) + i + 1,
                              10, "a drag's frame"))
                wait_lifted(page, "mouse", lifts)
                events = glut_record.take(page)
                given = points[1:]
                if button == 1:
                    given = [glut_record.pan_step(points[0], given[0])]
                    for point in points[2:]:
                        given.append(glut_record.pan_step(given[-1], point))
                with self.subTest(modifiers=modifiers):
                    self.assertEqual(events, [("mouse", button, DOWN) + points[0]]
                                     + [("motion",) + p for p in given]
                                     + [("mouse", button, UP) + points[-1]])
                want += glut_record.replay(viewer, events)

            # A slow pan (3 pixels a frame) and a fast one (one move) over the same 61 pixels
            # to the right: each six whole steps of 10.
            slow = [(400, 300)] + [(400 + 3 * k, 300 + k % 2) for k in range(1, 21)] + [(461, 300)]
            for label, points in (("slow", slow), ("fast", [(400, 300), (461, 300)])):
                center = list(viewer.center)
                lifts = lifted(page, "mouse") + 1
                page.drag(0, points, modifiers=SHIFT, each=lambda i: page.animation_frames(1))
                wait_lifted(page, "mouse", lifts)
                events = glut_record.take(page)
                want += glut_record.replay(viewer, events)
                with self.subTest(pan=label):
                    self.assertNoProblems(glut_record.pan_problems(events, points[0], points[1:],
                                                                   points[-1], label))
                    self.assertEqual([round(c - b, 4) for c, b in zip(viewer.center, center)],
                                     [-0.6, 0.0, 0.0])

            # Ctrl and the wheel: two notches up and two down (100 pixels each, as chromium
            # gives a mouse's), each bringing the eye 1.25 times nearer or farther; then a
            # trackpad's pinch, ten small wheels of 3 pixels a frame apart, zooming as one of
            # 30 would: 1.25 to the 0.3rd nearer.
            wheels = [(-100, 1.25), (-100, 1.25), (100, 0.8), (100, 0.8), ([-3] * 10, 1.0692)]
            for n, (delta, factor) in enumerate(wheels):
                before = viewer.distance()
                deltas = delta if isinstance(delta, list) else [delta]
                for d in deltas:
                    count = page.evaluate("hmWheels.length") + 1
                    page.wheel((500, 200), d, modifiers=CTRL)
                    # The page gives the zoom at its next animation frame after the wheel.
                    page.wait_for(lambda lines: page.evaluate("hmWheels.length") >= count, 30,
                                  "wheel %d" % n)
                    page.animation_frames()
                events = glut_record.take(page)
                want += glut_record.replay(viewer, events)
                with self.subTest("wheel %d, %s pixels" % (n, "%d of %d" % (len(deltas), d)
                                                              if len(deltas) > 1 else d)):
                    self.assertTrue(events and all(e[0] == "motion" or e[1] == 2 for e in events),
                                    "not right drags: %s" % events)
                    self.assertNoProblems(zoom_problems(before, viewer.distance(), factor,
                                                        "wheel %d" % n))
                    if n < 4:
                        self.assertAlmostEqual(viewer.distance(), before / factor, places=4)
            frames_due(page, len(want))
            frames = browser.cut_frames(page.console())
            with self.subTest("the trace"):
                self.assertFramesMatch(frames, want)

            with self.subTest("the pinch was the program's, not the page's"):
                self.assertEqual(page.evaluate("hmWheels"), [[True, True]] * 14)
                self.assertEqual(page.evaluate("visualViewport.scale"), 1)
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_plain_wheel_scrolls_the_page(self):
        with browser.Browser(self.artifacts) as chromium:
            # A short viewport, so that the page has somewhere to scroll.
            page = self.open(chromium, "hypermeridian.html", full_size=False, width=1000,
                             height=400)
            page.evaluate(WHEELS)
            self.assertGreater(page.evaluate("document.documentElement.scrollHeight - "
                                             "innerHeight"), 100, "nowhere to scroll")
            page.wheel((100, 50), 120)
            page.wait_for(lambda lines: page.evaluate("scrollY") > 0, 10, "the page to scroll")
            events = glut_record.take(page)
            with self.subTest("the program gets the wheel's button"):
                self.assertEqual([e[:3] for e in events], [("mouse", 4, DOWN), ("mouse", 4, UP)])
                self.assertEqual(events[0][3:], events[1][3:])
            with self.subTest("and the page its scrolling"):
                self.assertEqual(page.evaluate("hmWheels"), [[False, False]])
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())


if __name__ == "__main__":
    harness.main(["pages", "artifacts"])
