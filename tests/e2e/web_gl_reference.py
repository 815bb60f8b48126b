#!/usr/bin/python3
"""The browser drawing layer against the real GLUT: runs tests/web_gl_reference.cpp's program on
an X server of our own (GLUT's shapes caught in GL's feedback mode, its text read back from the
window) and checks every comparison it reports, one subtest each."""

import os
import subprocess

import harness  # noqa: E402

# The comparisons the program makes; each must be reported, and reported as passing.
ROWS = ["cone 0.1 0.5 12 9", "cone 0.1 0.6 12 9", "cone 0.2 0.1 5 2", "solid sphere 0.1 10 10",
        "solid sphere 0.2 7 3", "wire sphere 0.1 10 10", "text at (10, 300)",
        "text at (10, 578)", "text at (10, 12)"]


class WebGlReferenceTest(harness.TestCase):

    def test_shapes_and_text_as_glut_draws_them(self):
        with harness.Xvfb(self.artifacts) as xvfb:
            result = subprocess.run([self.binary], env=xvfb.env(), stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=120)
        output = result.stdout + result.stderr
        with open(os.path.join(self.artifacts, "web_gl_reference.txt"), "w") as f:
            f.write(output)
        lines = output.splitlines()
        for row in ROWS:
            with self.subTest(row):
                found = [(i, line) for i, line in enumerate(lines)
                         if line.split(" ", 1)[-1].startswith(row + ":")]
                self.assertEqual(len(found), 1, "reported %d times in:\n%s" % (len(found), output))
                i, line = found[0]
                # A failed text lists its differing pixels just before its line.
                details = []
                while i - len(details) - 1 >= 0 and lines[i - len(details) - 1].startswith("    "):
                    details.insert(0, lines[i - len(details) - 1])
                self.assertTrue(line.startswith("PASS "), "\n".join(details[:40] + [line]))
        with self.subTest("exit status"):
            self.assertEqual(result.returncode, 0, output)


if __name__ == "__main__":
    harness.main(["binary", "artifacts"])
