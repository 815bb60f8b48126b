#!/usr/bin/python3
"""End to end: both windows survive any size the X server gives them. Resized to 32767x32767
(which made Mesa's software renderer overrun its buffer in the swap), the viewer and the net
window draw nothing at that size, ask for their start size (800x600) again, show exactly the
picture they showed before, and still answer a key: the viewer with a frame of its trace, the
net window with its status line; and so they do when keys stream in while another client
resizes them to that size again and again, or a window manager sends them out again each time
it brings them back. The window's WM hints carry its largest size, and that size is the edge: one
pixel wider is refused, exactly that wide is kept. A size the renderer holds (1000x700) is kept
as it is."""

import contextlib
import ctypes
import os
import random
import re
import select
import subprocess
import time

import harness  # noqa: E402

HUGE = (32767, 32767)  # the largest size X takes (a 16-bit signed coordinate space)
KEPT = (1000, 700)


P_MAX_SIZE = 1 << 5  # Xutil.h's PMaxSize


class SizeHints(ctypes.Structure):
    """Xutil.h's XSizeHints."""
    _fields_ = [("flags", ctypes.c_long)] + [
        (name, ctypes.c_int) for name in (
            "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
            "width_inc", "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x",
            "max_aspect_y", "base_width", "base_height", "win_gravity")]


SUBSTRUCTURE_REDIRECT_MASK = 1 << 20  # X.h's SubstructureRedirectMask
CONFIGURE_REQUEST = 23  # X.h's ConfigureRequest


class ConfigureRequestEvent(ctypes.Structure):
    """Xlib's XConfigureRequestEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong),
                ("window", ctypes.c_ulong)] + [
        (name, ctypes.c_int) for name in ("x", "y", "width", "height", "border_width")] + [
        ("above", ctypes.c_ulong), ("detail", ctypes.c_int), ("value_mask", ctypes.c_ulong),
        ("pad", ctypes.c_long * 24)]


def xlib():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(SizeHints), ctypes.POINTER(ctypes.c_long)]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(ConfigureRequestEvent)]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    for name in ("XPending", "XFlush", "XConnectionNumber", "XCloseDisplay", "XGrabServer",
                 "XUngrabServer", "XDefaultRootWindow"):
        getattr(x11, name).argtypes = [ctypes.c_void_p]
    return x11


@contextlib.contextmanager
def connection(program):
    """A connection of the test's own to the program's X server."""
    x11 = xlib()
    display = x11.XOpenDisplay(program.xvfb.display.encode())
    if not display:
        raise harness.HarnessError("cannot open display %s" % program.xvfb.display)
    try:
        yield x11, display
    finally:
        x11.XCloseDisplay(display)


def maximum_size(program):
    """The maximum size in the window's WM_NORMAL_HINTS, read through Xlib, or None."""
    with connection(program) as (x11, display):
        hints, supplied = SizeHints(), ctypes.c_long()
        found = x11.XGetWMNormalHints(display, int(program.window), ctypes.byref(hints),
                                      ctypes.byref(supplied))
    if not found or not hints.flags & P_MAX_SIZE:
        return None
    return hints.max_width, hints.max_height


def send_out_whenever_asked_back(program, times, timeout=15):
    """Resizes the window to HUGE and then, as a window manager would, takes the program's own
    requests to resize it: each is carried out and followed by HUGE again in one hold of the
    server, so no frame can come between them; after `times` of them the requests are left to
    the server again. How many times it sent the window out again before the timeout."""
    window = int(program.window)
    with connection(program) as (x11, display):
        root = x11.XDefaultRootWindow(display)
        x11.XSelectInput(display, root, SUBSTRUCTURE_REDIRECT_MASK)
        x11.XResizeWindow(display, window, *HUGE)
        x11.XFlush(display)
        event, sent = ConfigureRequestEvent(), 0

        def next_request(wait):
            while x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
                if event.type == CONFIGURE_REQUEST and event.window == window:
                    return True
            if wait:
                select.select([x11.XConnectionNumber(display)], [], [], 0.05)
            return False

        deadline = time.monotonic() + timeout
        while sent < times and time.monotonic() < deadline:
            if next_request(wait=True):
                x11.XGrabServer(display)
                x11.XResizeWindow(display, window, event.width, event.height)
                x11.XResizeWindow(display, window, *HUGE)
                x11.XUngrabServer(display)
                x11.XFlush(display)
                sent += 1
        # A request taken before the redirect ended is still the manager's to carry out.
        x11.XSelectInput(display, root, 0)
        x11.XSync(display, 0)
        while next_request(wait=False):
            x11.XResizeWindow(display, window, event.width, event.height)
        x11.XFlush(display)
    return sent


def geometry(program):
    text = program.xdotool("getwindowgeometry", program.window, timeout=10)
    size = re.search(r"Geometry:\s*(\d+)x(\d+)", text)
    if not size:
        raise harness.HarnessError("no geometry in %r" % text)
    return int(size.group(1)), int(size.group(2))


def wait_for_size(program, wanted, timeout=15):
    """Problems, empty once the window has the wanted size with the program alive."""
    deadline = time.monotonic() + timeout
    while True:
        if not program.alive():
            return ["the program ended with %s %s" % (program.process.returncode,
                                                       program.its_output())]
        now = geometry(program)
        if now == wanted:
            return []
        if time.monotonic() >= deadline:
            return ["the window is %dx%d, not %dx%d, after %d s" % (now + wanted + (timeout,))]
        time.sleep(0.05)


def wait_for(condition, program, what, timeout=15):
    deadline = time.monotonic() + timeout
    while not condition():
        if not program.alive():
            return ["%s: the program ended with %s %s" % (what, program.process.returncode,
                                                           program.its_output())]
        if time.monotonic() >= deadline:
            return ["%s: not within %d s" % (what, timeout)]
        time.sleep(0.02)
    return []


@contextlib.contextmanager
def running(binary, folder, name):
    """The program on an X server of its own, once its first frame is in; a program that never
    draws is a HarnessError."""
    answers = ANSWERS[name][0]
    with harness.Xvfb(folder) as xvfb:
        program = harness.Viewer(binary, xvfb, folder, name=name,
                                 title=harness.programs.PROGRAMS[name].title)
        with program:
            problems = wait_for(lambda: answers(program) >= 1, program, "first frame")
            if problems:
                raise harness.HarnessError(problems[0])
            yield xvfb, program


def viewer_frames(program):
    return len(program.frames())


def status_lines(program):
    return [line for line in program.trace_lines() if line.startswith("figure ")]


# Per program: how many answers it has given so far, a key it answers at the start (and sends
# in the storm), and one it answers after the storm (the net window has folded to 0 by then).
ANSWERS = {
    "hypermeridian": (viewer_frames, "c", "c"),
    "hypermeridian-net": (lambda p: len(status_lines(p)), "minus", "plus"),
}


def start_size(name):
    return tuple(harness.programs.PROGRAMS[name].window[2:])


def check(binary, artifacts, name, size, back):
    folder = os.path.join(artifacts, "%s_%dx%d" % ((name,) + size))
    os.makedirs(folder, exist_ok=True)
    try:
        return check_in(binary, folder, name, size, back)
    except harness.HarnessError as e:
        return [str(e)]


def check_in(binary, folder, name, size, back):
    answers, key, _ = ANSWERS[name]
    problems = []
    with running(binary, folder, name) as (_, program):
        program.wait_until_drawn()
        before = program.screenshot(os.path.join(folder, "before.png"))
        program.xdotool("windowsize", program.window, str(size[0]), str(size[1]))
        problems += wait_for_size(program, back)
        if problems:
            return problems
        if back == size:
            # Kept: give a refusal the time it would take, then look again.
            time.sleep(1)
            problems += wait_for_size(program, back, timeout=1)
        else:
            program.wait_until_drawn()
            program.settle(quiet=0.3)
            after = program.screenshot(os.path.join(folder, "after.png"))
            if (after.width, after.height) != (before.width, before.height):
                problems.append("picture %dx%d after, %dx%d before"
                                % (after.width, after.height, before.width, before.height))
            else:
                changed = sum(1 for a, b in zip(after.picture.getdata(),
                                                before.picture.getdata()) if a != b)
                if changed:
                    problems.append("%d pixels differ from the picture before the resize"
                                    % changed)
        seen = answers(program)
        program.key(key)
        problems += wait_for(lambda: answers(program) > seen, program,
                             "the answer to key %s" % key)
        if not program.alive():
            problems.append("the program ended after the key")
    return problems


def back_and_answering(program, name, key, when):
    """Problems, empty once the window is back at its start size and answers the key."""
    problems = wait_for_size(program, start_size(name))
    if problems:
        return problems
    answers = ANSWERS[name][0]
    program.settle(quiet=0.3)
    seen = answers(program)
    program.key(key)
    return wait_for(lambda: answers(program) > seen, program,
                    "the answer to key %s %s" % (key, when))


def check_storm(binary, artifacts, name):
    """Keys streaming in while another client resizes the window to the huge size again and
    again: whichever comes first, no frame may start at that size."""
    folder = os.path.join(artifacts, "%s_storm" % name)
    os.makedirs(folder, exist_ok=True)
    _, storm_key, key = ANSWERS[name]
    problems = []
    try:
        with running(binary, folder, name) as (xvfb, program):
            keys = subprocess.Popen(["xdotool", "key", "--delay", "1", "--repeat", "600",
                                     storm_key], env=xvfb.env(), stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                shuffle = random.Random(19)  # the same pauses every run
                for _ in range(40):
                    if not program.alive():
                        break
                    program.xdotool("windowsize", program.window, str(HUGE[0]),
                                    str(HUGE[1]))
                    time.sleep(shuffle.choice((0, 0.005, 0.01, 0.02, 0.04)))
                # Not killed: a key left pressed would repeat for ever.
                keys.wait(timeout=120)
            finally:
                if keys.poll() is None:
                    keys.kill()
                    keys.wait(timeout=10)
            problems += back_and_answering(program, name, key, "after the storm")
    except harness.HarnessError as e:
        problems.append(str(e))
    return problems


def check_sent_out_again(binary, artifacts, name):
    """A window manager that sends the window out to the huge size again each time it brings it
    back, before the program can draw: each time the window is asked back once more, and when
    that stops it is back and answers a key."""
    folder = os.path.join(artifacts, "%s_again" % name)
    os.makedirs(folder, exist_ok=True)
    key = ANSWERS[name][1]
    problems = []
    try:
        with running(binary, folder, name) as (_, program):
            times = 30
            sent = send_out_whenever_asked_back(program, times)
            if sent < times:
                problems.append("sent out %d times, not %d: the window stayed huge" % (sent, times))
            problems += back_and_answering(program, name, key, "after the last return")
    except harness.HarnessError as e:
        problems.append(str(e))
    return problems


def check_hinted_limit(binary, artifacts, name):
    """The window tells window managers its largest size, and that is the edge: a window exactly
    that wide is kept, one pixel wider is refused."""
    folder = os.path.join(artifacts, "%s_limit" % name)
    os.makedirs(folder, exist_ok=True)
    answers, key, _ = ANSWERS[name]
    start = start_size(name)
    problems = []
    try:
        with running(binary, folder, name) as (_, program):
            limit = maximum_size(program)
            if limit is None:
                return problems + ["no maximum size in the window's WM_NORMAL_HINTS"]
            # GL's viewport limit is at least the size of the largest screen it supports.
            if limit[0] < 4096 or limit[1] < 4096 or limit[0] >= HUGE[0]:
                problems.append("maximum size %dx%d" % limit)
            for size, back in (((limit[0] + 1, start[1]), start),
                               ((limit[0], start[1]), (limit[0], start[1]))):
                program.xdotool("windowsize", program.window, str(size[0]), str(size[1]))
                problems += ["%dx%d: %s" % (size + (p,)) for p in wait_for_size(program, back)]
                time.sleep(0.5)  # a refusal would show by now
                problems += ["%dx%d: %s" % (size + (p,))
                             for p in wait_for_size(program, back, timeout=1)]
            seen = answers(program)
            program.key(key)
            problems += wait_for(lambda: answers(program) > seen, program,
                                 "the answer to key %s at the limit" % key)
    except harness.HarnessError as e:
        problems.append(str(e))
    return problems


class WindowSizeTest(harness.TestCase):

    def programs(self):
        return (("hypermeridian", self.binary), ("hypermeridian-net", self.net_binary))

    def test_a_size_too_large_is_refused_and_the_window_lives(self):
        for name, binary in self.programs():
            with self.subTest(name):
                self.assertNoProblems(check(binary, self.artifacts, name, HUGE, start_size(name)))

    def test_keys_while_resized_again_and_again(self):
        for name, binary in self.programs():
            with self.subTest(name):
                self.assertNoProblems(check_storm(binary, self.artifacts, name))

    def test_sent_out_again_before_each_frame_it_is_asked_back_again(self):
        for name, binary in self.programs():
            with self.subTest(name):
                self.assertNoProblems(check_sent_out_again(binary, self.artifacts, name))

    def test_the_hinted_maximum_is_the_edge(self):
        for name, binary in self.programs():
            with self.subTest(name):
                self.assertNoProblems(check_hinted_limit(binary, self.artifacts, name))

    def test_a_size_the_renderer_holds_is_kept(self):
        for name, binary in self.programs():
            with self.subTest(name):
                self.assertNoProblems(check(binary, self.artifacts, name, KEPT, KEPT))


if __name__ == "__main__":
    harness.main(["binary", "net_binary", "artifacts"])
