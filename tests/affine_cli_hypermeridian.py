#!/usr/bin/python3
"""hypermeridian-affine --hypermeridian --project 2 0 0 1 under an empty collection, the real
program, against the hypermeridian computed here from its definition: 41 longitudes a = 9i
degrees, the second angle b = 54 degrees, 21 rows c = 9k degrees, degrees to radians with the
single-precision pi, the point (cos a sin b sin c, sin a sin b sin c, cos c, cos b sin c) and
the slide along (2, 0, 0, 1) to q = 0: (x - 2q, y, z). Every value read back as a float must
lie within one float step near 2 of this computation.

Usage: affine_cli_hypermeridian.py PROGRAM FIXTURES"""

import math
import os
import struct
import subprocess
import sys


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


PI = f32(3.1415927)


def radians(degrees):
    return f32(degrees * PI / 180.0)


def expected_points():
    b = radians(54)
    points = {}
    for i in range(41):
        a = radians(9 * i)
        for k in range(21):
            c = radians(9 * k)
            x = f32(math.cos(a) * math.sin(b) * math.sin(c))
            y = f32(math.sin(a) * math.sin(b) * math.sin(c))
            z = f32(math.cos(c))
            q = f32(math.cos(b) * math.sin(c))
            points[(i, k)] = (x - q * 2.0 / 1.0, y, z)
    return points


def main():
    program, fixtures = sys.argv[1:3]
    result = subprocess.run([program, os.path.join(fixtures, "empty.txt"), "--hypermeridian",
                             "--project", "2", "0", "0", "1", "--quiet"], capture_output=True,
                            timeout=60)
    problems = []
    if result.returncode != 0:
        print("exit %d: %s" % (result.returncode, result.stderr.decode()))
        return 1
    lines = result.stdout.decode().splitlines()
    if lines[0] != "step,group,point,x,y,z":
        problems.append("header %r" % lines[0])
    want = expected_points()
    seen = set()
    for line in lines[1:]:
        fields = line.split(",")
        step, group, point = fields[0], int(fields[1]), int(fields[2])
        seen.add((group, point))
        if step != "0":
            problems.append("%s: step %r" % (line, step))
        got = [f32(float(text)) for text in fields[3:]]
        for axis, (g, w) in enumerate(zip(got, want.get((group, point), (math.nan,) * 3))):
            # The computation here rounds the slide once, in double; the program rounds each
            # of its float operations: at most one float step near 2 (2.4e-7).
            if not abs(g - w) <= 2.4e-7:
                problems.append("group %d point %d axis %d: %r, expected %r"
                                % (group, point, axis, g, w))
    if seen != set(want) or len(lines) != 1 + len(want):
        problems.append("%d rows for %d distinct points, expected %d"
                        % (len(lines) - 1, len(seen), len(want)))
    for problem in problems[:20]:
        print(problem)
    print("hypermeridian: %d points compared, %d problems" % (len(want), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
