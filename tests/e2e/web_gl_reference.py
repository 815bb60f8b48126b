#!/usr/bin/python3
"""The browser drawing layer against the real GLUT: runs tests/web_gl_reference.cpp's program on
an X server of our own (shapes caught in GL's feedback mode, text read back from the window) and
passes when it finds no difference."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    os.makedirs(artifacts, exist_ok=True)
    problems = []
    with harness.Xvfb(artifacts) as xvfb:
        result = subprocess.run([binary], env=xvfb.env(), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120)
    with open(os.path.join(artifacts, "web_gl_reference.txt"), "w") as f:
        f.write(result.stdout + result.stderr)
    sys.stdout.write(result.stdout)
    if result.returncode != 0:
        problems.append("web_gl_reference exited with %d: %s" % (
            result.returncode, (result.stdout + result.stderr).strip().splitlines()[-1:]))
    return harness.finish(problems, artifacts, "web/gl draws GLUT's shapes and text")


if __name__ == "__main__":
    harness.run_test(main)
