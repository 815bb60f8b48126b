#!/usr/bin/python3
"""End to end: a fresh Debian machine. In a minimal root made by debootstrap --variant=minbase
(tests/e2e/fresh_root.py: no python3, no compiler, nothing of the project's), entered in
namespaces of its own, the tree is cloned and the README's first command runs there word for
word, as root with no display: it installs what it needs, builds the viewer and prints the lines
that install a virtual display and open the viewer on it, which run word for word in turn (the
second from another folder) to the viewer's start frame. Then the Python install lines of the
Python page run word for word: the package built by pip in a venv and imported from another
folder. The README's second command is what CI runs. The test says what it downloaded and how
long each step took; it skips (77) only where the Debian archive cannot be reached.

Usage: fresh_machine.py SOURCE ARTIFACTS"""

import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest

import first_frame
import fresh_root
import short_names
import tree

SOURCE = ARTIFACTS = None
CLONE = "/root/hypermeridian"


def code_blocks(text):
    """The sh code blocks of a Markdown text, each a list of its lines without their indent."""
    return [[line.strip() for line in block.splitlines() if line.strip()]
            for block in re.findall(r"^ *```sh\n(.*?)^ *```", text, re.M | re.S)]


def readme_commands():
    """The README's two opening commands, without their comments."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        return [line.split("#")[0].strip() for line in code_blocks(f.read())[0]]


def python_lines():
    """The lines of the Python page's pip install in a venv, the block of its "pip, in a venv"
    item."""
    with open(os.path.join(SOURCE, "docs", "python.md")) as f:
        text = f.read()
    return code_blocks(text[text.index("**pip, in a venv.**"):])[0]


def first_lines(process, count, timeout):
    """The first count lines of a process's output (fewer if it ends or the time is up)."""
    lines, pending, deadline = [], b"", time.monotonic() + timeout
    while len(lines) < count and time.monotonic() < deadline:
        ready, _, _ = select.select([process.stdout], [], [], 0.5)
        if not ready:
            continue
        chunk = os.read(process.stdout.fileno(), 65536)
        if not chunk:
            break
        pending += chunk
        *done, pending = pending.split(b"\n")
        lines += [line.decode(errors="replace") for line in done]
    return lines[:count]


class FreshMachine(unittest.TestCase):
    maxDiff = None

    def test_the_readme_on_a_minimal_debian(self):
        log = os.path.join(ARTIFACTS, "fresh_machine.log")
        for name in ("fresh_machine.log", "fresh_machine.run.txt", "fresh_machine.python.txt"):
            if os.path.exists(os.path.join(ARTIFACTS, name)):
                os.remove(os.path.join(ARTIFACTS, name))
        timings = []
        started = time.monotonic()
        root, made = fresh_root.cached_root(log)
        if made:
            timings.append("debootstrap --variant=minbase made the cached root %s in %.0f s "
                           "(%s downloaded)" % (root, made[1], fresh_root.size_text(made[0])))
        else:
            timings.append("the cached root %s (made by debootstrap --variant=minbase) reused"
                           % root)
        proxy = fresh_root.Proxy(log)
        run, test = readme_commands()
        with self.subTest("the README's second command is what CI runs"):
            with open(os.path.join(SOURCE, ".ci", "run")) as f:
                self.assertIn("exec %s" % test, f.read())
        with fresh_root.Root(root, proxy, log) as machine:
            tree.copy_tracked(SOURCE, machine.path(CLONE))
            self.assertFalse(os.path.exists(machine.path("/usr/bin/python3")),
                             "the minimal root already has python3")

            # The README's first command, word for word, from the clone's top folder.
            output = os.path.join(ARTIFACTS, "fresh_machine.run.txt")
            code, took = machine.run(["bash", "-c", run], timeout=1500, cwd=CLONE,
                                     output=output)
            timings.append("%s: %.0f s" % (run, took))
            with open(output, errors="replace") as f:
                said = f.read()
            self.assertEqual(code, 1, "%s with no display ended with %d, not 1 (see %s):\n%s"
                             % (run, code, output, said[-3000:]))
            self.assertNotIn("The build failed", said, said[-3000:])
            self.assertIn("There is no display", said)
            # What it prints to run instead: the lines indented below its explanation.
            lines = [line.strip() for line in said.splitlines() if line.startswith("  ")][-2:]
            self.assertEqual(len(lines), 2, said[-2000:])
            install, viewer = lines
            self.assertTrue(install.startswith("apt-get install"), install)
            self.assertTrue(viewer.startswith("xvfb-run "), viewer)

            code, took = machine.run(["bash", "-c", install], timeout=600)
            timings.append("%s: %.0f s" % (install, took))
            self.assertEqual(code, 0, "%s failed (see %s)" % (install, log))

            # The viewer's line from another folder, to its start frame.
            with open(log, "ab") as errors:
                process = subprocess.Popen(machine.command(["bash", "-c", viewer], cwd="/tmp"),
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           stderr=errors, start_new_session=True)
            try:
                clock = time.monotonic()
                frame = first_lines(process, len(first_frame.START_FRAME), 120)
                timings.append("%s: the start frame after %.1f s" % (viewer,
                                                                   time.monotonic() - clock))
            finally:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                process.stdout.close()
            self.assertEqual(frame, first_frame.START_FRAME)

            # The Python page's install lines, in one shell as a reader pastes them.
            lines = python_lines()
            output = os.path.join(ARTIFACTS, "fresh_machine.python.txt")
            code, took = machine.run(["bash", "-ec", "\n".join(lines)], timeout=1500,
                                     cwd=CLONE, output=output)
            timings.append("the Python page's %d lines: %.0f s" % (len(lines), took))
            with open(output, errors="replace") as f:
                said = f.read()
            self.assertEqual(code, 0, "the Python lines failed (see %s):\n%s"
                             % (output, said[-3000:]))
            with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
                version = re.search(r"^project\(hypermeridian VERSION (\S+)", f.read(), re.M)
            self.assertEqual(said.rstrip().splitlines()[-1], version.group(1))
        timings.append(proxy.summary())
        print("fresh machine (%.0f s in all):\n  %s" % (time.monotonic() - started,
                                                         "\n  ".join(timings)))


if __name__ == "__main__":
    SOURCE, ARTIFACTS = (os.path.abspath(a) for a in sys.argv[1:3])
    os.makedirs(ARTIFACTS, exist_ok=True)
    try:
        fresh_root.check_reachable()
    except fresh_root.Unreachable as e:
        print("fresh machine: skipped: %s" % e)
        sys.exit(fresh_root.SKIP)
    short_names.main()
