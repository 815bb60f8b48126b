"""Render scripts: their lines read into steps (key, drag, shot, wait, caption), the repeats
unrolled, every bad line named before anything starts, and the drags a window could not see
found from its place and size."""

import copy
import ctypes
import os
import re
import stat
import time

from .common import SetupError, printable
from .signals import readable

# The virtual screen: wide enough that a drag can run far past the right and bottom edges of an
# 800x600 window; the window's own position bounds how far left and up it can go.
SCREEN = (1600, 1200)

# X key names for the printable characters that are not letters or digits.
PUNCTUATION = {
    " ": "space", "!": "exclam", '"': "quotedbl", "#": "numbersign", "$": "dollar",
    "%": "percent", "&": "ampersand", "'": "apostrophe", "(": "parenleft", ")": "parenright",
    "*": "asterisk", "+": "plus", ",": "comma", "-": "minus", ".": "period", "/": "slash",
    ":": "colon", ";": "semicolon", "<": "less", "=": "equal", ">": "greater", "?": "question",
    "@": "at", "[": "bracketleft", "\\": "backslash", "]": "bracketright", "^": "asciicircum",
    "_": "underscore", "`": "grave", "{": "braceleft", "|": "bar", "}": "braceright",
    "~": "asciitilde",
}
# Keys outside Latin-1 that still reach a program's key handler as a character; every other
# key that is no character (Down, F1, Shift_L ...) reaches only a handler of special keys.
CHARACTER_KEYSYMS = {0xff08, 0xff09, 0xff0d, 0xff1b, 0xffff,  # BackSpace Tab Return Escape Delete
                     0xff80, 0xff89, 0xff8d, 0xffbd}  # KP_Space KP_Tab KP_Enter KP_Equal
KEYPAD_CHARACTERS = range(0xffaa, 0xffba)  # KP_Multiply ... KP_9

SHOT_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9_.-]{0,79}\Z")
NUMBER = re.compile(r"-?[0-9]{1,6}\Z")
MAX_WAIT_MS = 60000
MAX_COORDINATE = 100000
MAX_SCRIPT_BYTES = 4 << 20
# Keys of one key line, points of one drag: each line is one xdotool command line.
MAX_EVENTS_PER_LINE = 1000
MAX_REPEAT = 10000
# Steps of a script once its repeats are unrolled, and repeats inside one another.
MAX_STEPS = 100000
MAX_DEPTH = 8
MAX_CAPTION = 200


def screen_for(window):
    """The virtual screen for a window at (x, y) of width x height: the usual one, or larger
    where the window would not fit on it."""
    x, y, width, height = window
    return max(SCREEN[0], x + width), max(SCREEN[1], y + height)


class Step:
    """One script line: kind is key, drag, shot or wait."""

    def __init__(self, line, kind, **fields):
        self.line = line
        self.kind = kind
        self.__dict__.update(fields)

    def frames(self):
        """How many frames a program that draws on every character key draws for this line:
        one per such key and one per motion."""
        if self.kind == "key":
            return self.character_keys
        if self.kind == "drag":
            return len(self.points) - 1
        return 0


_keysym_of = None


def keysym(name):
    """X's number for a key name, as xdotool looks names up (0: no such key). The lookup needs
    no display."""
    global _keysym_of
    if _keysym_of is None:
        try:
            x11 = ctypes.CDLL("libX11.so.6")
        except OSError:
            raise SetupError("libX11 is missing (install the Debian package libx11-6)")
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        _keysym_of = x11.XStringToKeysym
    if not name.isascii() or not name.isprintable():
        return 0
    return _keysym_of(name.encode())


def key_name(word):
    """The X key name for a key as typed (a character) or as named; None if neither. xdotool
    reads '+' as a chord of keys, so a word holding one names no key."""
    if len(word) == 1:
        if word.isascii() and word.isalnum():
            return word
        return PUNCTUATION.get(word)
    if "+" in word or keysym(word) == 0:
        return None
    return word


def is_character_key(name):
    number = keysym(name)
    return number < 0x100 or number in CHARACTER_KEYSYMS or number in KEYPAD_CHARACTERS


def parse_line(words, number):
    """A Step for one line's words, or raises ValueError saying what is wrong."""
    command, args = words[0], words[1:]
    if command == "key":
        if not args:
            raise ValueError("key needs at least one key")
        if len(args) > MAX_EVENTS_PER_LINE:
            raise ValueError("at most %d keys on a line" % MAX_EVENTS_PER_LINE)
        names = []
        for word in args:
            name = key_name(word)
            if name is None:
                raise ValueError("unknown key '%s': a letter, a digit, a punctuation character "
                                 "or an X key name such as space, comma, Down or F1 (see --help)"
                                 % printable(word, 40))
            names.append(name)
        return Step(number, "key", keys=names,
                    character_keys=sum(1 for n in names if is_character_key(n)))
    if command == "drag":
        if not args or args[0] not in ("1", "2", "3"):
            raise ValueError("drag needs a button first: 1, 2 or 3")
        numbers = args[1:]
        if len(numbers) > 2 * MAX_EVENTS_PER_LINE:
            raise ValueError("at most %d points in a drag" % MAX_EVENTS_PER_LINE)
        for word in numbers:
            if not NUMBER.match(word) or abs(int(word)) > MAX_COORDINATE:
                raise ValueError("drag: '%s' is not a whole number of pixels" % printable(word, 40))
        if len(numbers) % 2 or len(numbers) < 4:
            raise ValueError("drag needs at least two points, each as X Y")
        values = [int(w) for w in numbers]
        return Step(number, "drag", button=int(args[0]),
                    points=list(zip(values[0::2], values[1::2])))
    if command == "shot":
        if len(args) != 1:
            raise ValueError("shot needs one name")
        if not SHOT_NAME.match(args[0]):
            raise ValueError("shot name '%s': up to 80 letters, digits, '_', '-' and '.', starting "
                             "with a letter or digit" % printable(args[0], 40))
        return Step(number, "shot", name=args[0])
    if command == "wait":
        if len(args) != 1 or not NUMBER.match(args[0]) or not 0 <= int(args[0]) <= MAX_WAIT_MS:
            raise ValueError("wait needs milliseconds from 0 to %d" % MAX_WAIT_MS)
        return Step(number, "wait", ms=int(args[0]))
    if command == "caption":
        text = " ".join(args)
        if len(text) > MAX_CAPTION or not text.isprintable():
            raise ValueError("caption: at most %d printable characters" % MAX_CAPTION)
        return Step(number, "caption", text=text)
    if command in ("repeat", "end"):
        if command == "repeat" and (len(args) != 1 or not NUMBER.match(args[0])
                                    or not 1 <= int(args[0]) <= MAX_REPEAT):
            raise ValueError("repeat needs a count from 1 to %d" % MAX_REPEAT)
        if command == "end" and args:
            raise ValueError("end takes nothing after it")
        return Step(number, command, count=int(args[0]) if args else 0)
    raise ValueError("unknown command '%s' (key, drag, shot, wait, caption, repeat, end)"
                     % printable(command, 40))


def split_words(text):
    """The words of a line up to a comment: a word starting with '#' ends the line."""
    words = []
    for word in text.split():
        if word.startswith("#"):
            break
        words.append(word)
    return words


class Unrolled:
    """The steps of the script's lines with each repeat's body given as often as it says: a
    stack of the steps of each repeat still open, outermost first."""

    def __init__(self):
        self.open = [(None, [])]  # (the repeat's step, the steps of its body so far)

    def add(self, step):
        """Takes the step of one line; a problem with it is a ValueError."""
        if step.kind == "repeat":
            if len(self.open) > MAX_DEPTH:
                raise ValueError("at most %d repeats inside one another" % MAX_DEPTH)
            self.open.append((step, []))
        elif step.kind == "end":
            if len(self.open) == 1:
                raise ValueError("end without a repeat")
            repeat, body = self.open.pop()
            steps = self.open[-1][1]
            if len(steps) + len(body) * repeat.count > MAX_STEPS:
                raise ValueError("the repeat of line %d makes more than %d steps"
                                 % (repeat.line, MAX_STEPS))
            for _ in range(repeat.count):
                steps.extend(copy.copy(s) for s in body)
        else:
            step.repeated = len(self.open) > 1
            self.open[-1][1].append(step)

    def finish(self, name):
        """The script's steps, and the problems of repeats left open."""
        problems = ["%s:%d: repeat without an end" % (name, repeat.line)
                    for repeat, _ in self.open[1:]]
        return self.open[0][1], problems


def number_shots(steps, name):
    """A shot inside a repeat is named NAME-01, NAME-02 ... by how often its name has been shot
    inside repeats, the number as wide as their count; every name is taken once. The problems of
    names taken twice."""
    counts = {}
    for step in steps:
        if step.kind == "shot" and step.repeated:
            counts[step.name] = counts.get(step.name, 0) + 1
    seen, taken, problems = {}, {}, []
    for step in steps:
        if step.kind != "shot":
            continue
        if step.repeated:
            seen[step.name] = seen.get(step.name, 0) + 1
            step.name = "%s-%0*d" % (step.name, len(str(counts[step.name])), seen[step.name])
        if step.name in taken:
            problems.append("%s:%d: shot %s already taken on line %d"
                            % (name, step.line, step.name, taken[step.name]))
        taken.setdefault(step.name, step.line)
    return problems


def parse_script(text, name, window=None):
    """The steps of a render script, its repeats unrolled; raises SetupError naming every bad
    line. With the window's place and size known, drags that the window could not see are bad
    lines too."""
    unrolled, problems = Unrolled(), []
    for number, line in enumerate(text.split("\n"), start=1):
        words = split_words(line)
        if not words:
            continue
        try:
            step = parse_line(words, number)
            if step.kind == "drag" and window:
                problem = drag_problem(step.points, window[:2], window[2:], screen_for(window))
                if problem:
                    raise ValueError(problem)
            unrolled.add(step)
        except ValueError as e:
            problems.append("%s:%d: %s" % (name, number, e))
    steps, unclosed = unrolled.finish(name)
    problems += unclosed
    if not problems:
        problems = number_shots(steps, name)
    if problems:
        shown = problems[:20]
        if len(problems) > 20:
            shown.append("... and %d more bad lines" % (len(problems) - 20))
        raise SetupError("\n".join(shown))
    return steps


def drag_problem(points, origin, size, screen=SCREEN):
    """Why a program could not see this drag as asked, or None: the press must land in the
    window (of this size, its corner at origin on the screen), and the server pins the pointer to
    the screen, so every point must lie on it."""
    first_x, first_y = points[0]
    if not (0 <= first_x < size[0] and 0 <= first_y < size[1]):
        return ("the first point (%d, %d) lies outside the %dx%d window, which would not see the "
                "press" % (first_x, first_y, size[0], size[1]))
    width, height = screen
    for x, y in points:
        sx, sy = origin[0] + x, origin[1] + y
        if not (0 <= sx < width and 0 <= sy < height):
            return ("the point (%d, %d) lies off the %dx%d screen (the window's corner is at "
                    "%d, %d)" % (x, y, width, height, origin[0], origin[1]))
    return None


def read_bounded(path, limit, timeout):
    """Up to limit + 1 bytes of a file. A FIFO (or process substitution) is read as it is
    written, to its end, but a writer that does not come, or stops writing without closing,
    ends the wait after timeout seconds with a SetupError."""
    shown = printable(path)
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError as e:
        raise SetupError("cannot read the script %s: %s" % (shown, e.strerror))
    try:
        if not stat.S_ISFIFO(os.fstat(fd).st_mode) and not stat.S_ISCHR(os.fstat(fd).st_mode):
            os.set_blocking(fd, True)
            chunks, size = [], 0
            while size <= limit:
                chunk = os.read(fd, limit + 1 - size)
                if not chunk:
                    break
                chunks.append(chunk)
                size += len(chunk)
            return b"".join(chunks)
        # Linux reports no end of a FIFO before a writer has come and gone: poll waits for one.
        chunks, size = [], 0
        deadline = time.monotonic() + timeout
        while size <= limit:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not readable(fd, remaining):
                raise SetupError("the script %s: nothing more came within %g s (a FIFO with no "
                                 "writer?)" % (shown, timeout))
            try:
                chunk = os.read(fd, min(65536, limit + 1 - size))
            except BlockingIOError:
                continue
            if not chunk:
                break
            chunks.append(chunk)
            size += len(chunk)
        return b"".join(chunks)
    except OSError as e:
        raise SetupError("cannot read the script %s: %s" % (shown, e.strerror))
    finally:
        os.close(fd)


def read_script(path, window=None, timeout=30):
    data = read_bounded(path, MAX_SCRIPT_BYTES, timeout)
    if len(data) > MAX_SCRIPT_BYTES:
        raise SetupError("%s: longer than %d bytes" % (printable(path), MAX_SCRIPT_BYTES))
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[:e.start].count(b"\n") + 1
        raise SetupError("%s:%d: not UTF-8 text" % (printable(path), line))
    return parse_script(text, printable(path), window)
