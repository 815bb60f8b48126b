"""The viewer's state and trace, computed independently of the program: Python doubles rounded
to single precision after every step the program takes in float (for +, -, *, / and sqrt the
double result rounded once equals the single-precision result), and the C library's cos and
sin, which Python's math module calls."""

import math

from measure import float32 as f32, orbit_eye

FLOAT_PI = f32(3.1415927)


def fmt(x):
    return "%g" % x


def truncate2(x):
    scaled = x * 100.0
    if not (-2147483649.0 < scaled < 2147483648.0):
        return x
    return f32(f32(float(int(scaled))) / 100.0)


class Viewer:
    def __init__(self):
        self.vector = [2.0, 0.0, 0.0, 1.0]
        self.step = 0.0
        self.guides, self.axes, self.grid, self.shown = 0, 1, 0, 1
        self.number = 1
        self.eye = [f32(-1.6), 5.0, 2.0]
        self.center = [0.0, 0.0, 0.0]
        self.azimuth, self.elevation = f32(-2.2), f32(-1.1)
        self.last = (-1, -1)
        self.button = 0

    # Keys ---------------------------------------------------------------------------------
    def key(self, ch):
        tenth = f32(0.1)
        moves = {"a": (0, -1), "q": (0, 1), "s": (1, -1), "w": (1, 1),
                 "d": (2, -1), "e": (2, 1), "f": (3, -1), "r": (3, 1)}
        low = ch.lower()
        if ch in ",<":
            self.step = f32(self.step - 1)
        elif ch in ".>":
            self.step = f32(self.step + 1)
        elif low in moves:
            i, sign = moves[low]
            self.vector[i] = f32(self.vector[i] + sign * tenth)
        elif low == "b":
            self.guides = 1 - self.guides
        elif low == "c":
            self.axes = 1 - self.axes
        elif low == "x":
            self.grid = 1 - self.grid
        elif low == "v":
            self.shown = 1 - self.shown
        elif low == "l":
            self.number -= 1
        elif low == "o":
            self.number += 1
        return self.frame()

    # Mouse --------------------------------------------------------------------------------
    def press(self, button, x, y):
        self.last = (x, y)
        self.button = button

    def motion(self, x, y):
        dx, dy = self.last[0] - x, self.last[1] - y
        if self.button == 0:
            self.orbit(float(dx), float(dy))
        elif self.button == 1:
            self.pan(int(dx / 10.0), int(-dy / 10.0))
        elif self.button == 2:
            self.zoom(dy)
        self.last = (x, y)
        return self.frame()

    def distance(self):
        d = [f32(e - c) for e, c in zip(self.eye, self.center)]
        first_two = f32(f32(d[0] * d[0]) + f32(d[1] * d[1]))
        return f32(math.sqrt(first_two + f32(d[2] * d[2])))

    def orbit(self, dx, dy):
        r = self.distance()
        self.azimuth = f32(self.azimuth + dx / 200.0)
        self.elevation = f32(self.elevation + dy / 200.0)
        limit = f32(FLOAT_PI / 2.0) - 0.01
        if self.elevation > limit:
            self.elevation = f32(limit)
        if self.elevation < -limit:
            self.elevation = f32(-limit)
        self.eye = [f32(c) for c in orbit_eye(self.center, r, self.azimuth, self.elevation)]

    def pan(self, dx, dy):
        shift = [f32(dx / 10.0), f32(dy / 10.0), 0.0]
        self.center = [f32(c + s) for c, s in zip(self.center, shift)]
        self.eye = [f32(e + s) for e, s in zip(self.eye, shift)]

    def zoom(self, percent):
        r = self.distance()
        p = float(percent)
        after = f32(r - f32(f32(p * r) / 100.0))
        if 1 < after < 550:
            self.eye = [f32(e - f32(f32(p * f32(e - c)) / 100.0))
                        for e, c in zip(self.eye, self.center)]

    # Trace --------------------------------------------------------------------------------
    def frame(self):
        lines = ["           Start Draw           "]
        if self.axes == 1:
            v = self.vector
            tip = [f32(0.0 - f32(f32(3.0 * v[i]) / v[3])) for i in range(3)]
            t = [fmt(truncate2(x)) for x in v]
            lines.append("Projection Vector (x,y,z,q) (%s , %s , %s , %s)" % tuple(t))
            lines.append("Q 3D Projection (x,y,z) (%s , %s , %s)"
                         % tuple(fmt(truncate2(x)) for x in tip))
            e = [fmt(truncate2(x)) for x in self.eye]
            lines.append("Eye (x,y,z)  %s    %s     %s" % tuple(e))
            lines.append("GLOBAL STEP " + fmt(self.step))
        lines.append("Gipermeridian #%d of 15" % self.number)
        lines.append("-----------End Draw-----------")
        lines.append("==============================")
        return lines
