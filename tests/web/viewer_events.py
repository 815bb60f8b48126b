"""The viewer's keys and drags as the page tests give them, written once for the viewer's page in
chromium and the same body in every engine: each key (KeyboardEvent.key, code, Windows key code,
modifiers, the byte the viewer gets or None when the native viewer gets no key either), in the
order they are typed, so that each test's frames follow from the same model."""

from browser import CTRL, SHIFT

# The US keys of the bindings, by the character typed: what every engine can type.
BINDINGS = [
    ("q", "KeyQ", 81, 0, "q"), ("Q", "KeyQ", 81, SHIFT, "Q"), ("w", "KeyW", 87, 0, "w"),
    ("e", "KeyE", 69, 0, "e"), ("r", "KeyR", 82, 0, "r"), ("a", "KeyA", 65, 0, "a"),
    ("s", "KeyS", 83, 0, "s"), ("d", "KeyD", 68, 0, "d"), ("f", "KeyF", 70, 0, "f"),
    (".", "Period", 190, 0, "."), (">", "Period", 190, SHIFT, ">"),
    (",", "Comma", 188, 0, ","), ("<", "Comma", 188, SHIFT, "<"),
]

# A minus as chromium and WebKit give its key code (Firefox's is 173).
MINUS = ("-", "Minus", 189, 0, "-")

# Other layouts: the German key beside the left shift, AZERTY's a where QWERTY has q, a minus
# with Firefox's key code, a French é (Latin-1, unbound: a frame). Letters beyond Latin-1, which
# GLUT cannot carry, are the US key at their place: Cyrillic й and Й on KeyQ raise the projection
# vector's x, Cyrillic ж on Semicolon is ';' (unbound: a frame), Greek ς on KeyW raises y;
# Greek's own ';' on KeyQ is a character GLUT carries, and stays ';'.
OTHER_LAYOUTS = [
    ("<", "IntlBackslash", 226, 0, "<"), ("a", "KeyQ", 81, 0, "a"),
    ("-", "Minus", 173, 0, "-"), ("\u00e9", "Digit2", 50, 0, "\u00e9"),
    ("\u0439", "KeyQ", 81, 0, "q"), ("\u0419", "KeyQ", 81, SHIFT, "Q"),
    ("\u0436", "Semicolon", 186, 0, ";"), ("\u03c2", "KeyW", 87, 0, "w"),
    (";", "KeyQ", 81, 0, ";"), ("\u0447", "KeyX", 88, CTRL, "\x18"),
]

# The rest of the bindings, then keys that are no characters: Escape and Backspace are bytes to
# GLUT; the arrows and shift are special keys, for which the viewer has no callback; Control
# with a letter is the control byte, as X makes it (unbound: a frame).
REST = [
    ("c", "KeyC", 67, 0, "c"), ("c", "KeyC", 67, 0, "c"), ("b", "KeyB", 66, 0, "b"),
    ("x", "KeyX", 88, 0, "x"), ("v", "KeyV", 86, 0, "v"), ("o", "KeyO", 79, 0, "o"),
    ("o", "KeyO", 79, 0, "o"), ("l", "KeyL", 76, 0, "l"), ("z", "KeyZ", 90, 0, "z"),
    ("Escape", "Escape", 27, 0, "\x1b"), ("Backspace", "Backspace", 8, 0, "\x08"),
    ("ArrowUp", "ArrowUp", 38, 0, None), ("Shift", "ShiftLeft", 16, SHIFT, None),
    ("x", "KeyX", 88, CTRL, "\x18"), ("v", "KeyV", 86, 0, "v"),
]

# What every engine types; and chromium's table, with the other layouts it can type.
EVERY_ENGINE = BINDINGS + [MINUS] + REST
CHROMIUM = BINDINGS + OTHER_LAYOUTS + REST

# The X test's drags (tests/e2e/input_events.py) in GLUT's buttons 0, 1, 2 (left, middle,
# right) and canvas pixels, which the page tests drag first.
X_TEST_DRAGS = [
    (0, [(400, 300), (420, 310), (450, 290), (449, 289)]),
    (1, [(400, 300), (375, 300), (350, 320), (351, 341), (391, 331)]),
    (2, [(400, 300), (400, 290), (400, 310), (400, 250)]),
    (0, [(300, 590), (300, 300), (300, 0)]),  # up past the elevation limit
]
