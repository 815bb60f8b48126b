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
import subprocess
import sys
import unittest

from measure import float32 as f32  # noqa: E402
import short_names  # noqa: E402

PROGRAM = FIXTURES = None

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


class Hypermeridian(unittest.TestCase):

    def test_every_point_as_computed(self):
        result = subprocess.run([PROGRAM, os.path.join(FIXTURES, "empty.txt"), "--hypermeridian",
                                 "--project", "2", "0", "0", "1", "--quiet"],
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        lines = result.stdout.decode().splitlines()
        with self.subTest("header"):
            self.assertEqual(lines[0], "step,group,point,x,y,z")
        want = expected_points()
        seen = set()
        problems = []
        for line in lines[1:]:
            fields = line.split(",")
            step, group, point = fields[0], int(fields[1]), int(fields[2])
            seen.add((group, point))
            if step != "0":
                problems.append("%s: step %r" % (line, step))
            got = [f32(float(text)) for text in fields[3:]]
            for axis, (g, w) in enumerate(zip(got, want.get((group, point), (math.nan,) * 3))):
                # The computation here rounds the slide once, in double; the program rounds
                # each of its float operations: at most one float step near 2 (2.4e-7).
                if not abs(g - w) <= 2.4e-7:
                    problems.append("group %d point %d axis %d: %r, expected %r"
                                    % (group, point, axis, g, w))
        print("hypermeridian: %d points compared, %d problems" % (len(want), len(problems)))
        with self.subTest("points"):
            self.assertEqual(problems[:20], [])
        with self.subTest("every point once"):
            self.assertTrue(seen == set(want) and len(lines) == 1 + len(want),
                            "%d rows for %d distinct points, expected %d"
                            % (len(lines) - 1, len(seen), len(want)))


if __name__ == "__main__":
    PROGRAM, FIXTURES = (os.path.abspath(a) for a in sys.argv[1:3])
    short_names.main()
