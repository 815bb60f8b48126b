#!/usr/bin/python3
"""The command-line examples of the README and of the manual's pages, run as a reader would
paste them: every ```text block
whose lines start with "$ " is a shell session; each command's standard output must be the lines
shown under it, its exit status 0, and the folder it starts in (the clone, or the installed doc
folder) must be left as it was. Blocks of one section (a "## " heading) share one shell, in
order, as a reader keeps one terminal open.

Usage: readme_examples.py TOP FILE [FILE...]
  TOP is the folder the examples start in; each FILE is a Markdown page whose examples run. The
  package test imports this module for its own run."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import short_names

# The block a section's examples come in, and the prompt of a command line.
FENCE = "```"
PROMPT = "$ "


def sessions(readme_text):
    """[(heading, [(command, expected_lines), ...]), ...]: the example commands of each section,
    in order. A text block is a session when its first line is a command; a command line ending
    in a backslash goes on with the next line."""
    found = []
    commands = None
    block = None  # None outside a block; else "session", "other" or "" (not yet known)
    lines = readme_text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if block is None and line.startswith("## "):
            commands = []
            found.append((line[3:].strip(), commands))
        elif line.startswith(FENCE):
            block = None if block is not None else ("" if line[3:].strip() == "text" else "other")
        elif block == "":
            block = "session" if line.startswith(PROMPT) and commands is not None else "other"
        if block == "session" and not line.startswith(FENCE):
            if line.startswith(PROMPT):
                command = line[len(PROMPT):]
                while command.endswith("\\") and i + 1 < len(lines):
                    i += 1
                    command += "\n" + lines[i]
                commands.append((command, []))
            else:
                commands[-1][1].append(line)
        i += 1
    return [(h, c) for h, c in found if c]


def snapshot(top):
    """Every file below top with its size and modification time, and every folder; Python's own
    caches, which the tests running beside this one may write, and build folders are left out,
    and so is a folder's own time, which such a cache made inside it changes."""
    seen = {}
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if d not in ("__pycache__", ".git", "build")]
        for name in dirs:
            seen[os.path.relpath(os.path.join(folder, name), top)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            try:
                info = os.lstat(path)
            except FileNotFoundError:
                continue
            seen[os.path.relpath(path, top)] = (info.st_size, info.st_mtime_ns)
    return seen


def run_session(commands, top, env=None, timeout=120):
    """Runs the commands in one bash, each one's output kept apart; the problems found."""
    problems = []
    with tempfile.TemporaryDirectory(prefix="hm-readme-") as work:
        script = ["set -u"]
        for n, (command, _) in enumerate(commands):
            out, code = os.path.join(work, "out.%d" % n), os.path.join(work, "rc.%d" % n)
            script.append("{ %s\n} >%s; echo $? >%s" % (command, _quoted(out), _quoted(code)))
        try:
            done = subprocess.run(["bash", "-c", "\n".join(script)], cwd=top, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=timeout, check=False)
        except subprocess.TimeoutExpired:
            return ["the examples took more than %d s" % timeout]
        errors = done.stderr.decode(errors="replace").strip()
        for n, (command, expected) in enumerate(commands):
            try:
                with open(os.path.join(work, "rc.%d" % n)) as f:
                    status = int(f.read())
                with open(os.path.join(work, "out.%d" % n), "rb") as f:
                    got = f.read().decode(errors="replace").splitlines()
            except (OSError, ValueError):
                problems.append("$ %s: did not run (%s)" % (command, errors[-300:]))
                continue
            if status != 0:
                problems.append("$ %s: exit status %d (%s)" % (command, status, errors[-300:]))
            if got != expected:
                problems.append("$ %s: printed %r, the page shows %r"
                                % (command, got[:8], expected[:8]))
    return problems


def _quoted(path):
    return "'" + path.replace("'", "'\\''") + "'"


def check(readme, top, env=None):
    """Runs the page's examples from top; the problems, the tree left as it was among them."""
    with open(readme) as f:
        found = sessions(f.read())
    if not found:
        return ["no examples found in %s for any section" % readme]
    problems = []
    for heading, commands in found:
        before = snapshot(top)
        problems += ["%s: %s" % (heading, p) for p in run_session(commands, top, env)]
        after = snapshot(top)
        changed = sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))
        if changed:
            problems.append("%s: the examples wrote into %s: %s"
                            % (heading, top, ", ".join(changed[:10])))
    return problems


class ParsingTest(unittest.TestCase):
    """The reader of a page's blocks, on a page written here."""

    def test_blocks(self):
        text = "\n".join([
            "## One", "```text", "$ echo a \\", "    b", "a b", "$ true", "```",
            "```text", "not a command", "```",
            "## Two", "```sh", "$ ignored", "```", "```text", "$ printf 'x\\n\\n'", "x", "",
            "```"])
        self.assertEqual(sessions(text), [
            ("One", [("echo a \\\n    b", ["a b"]), ("true", [])]),
            ("Two", [("printf 'x\\n\\n'", ["x", ""])])])

    def test_a_wrong_line_and_a_failed_command_are_named(self):
        with tempfile.TemporaryDirectory() as top:
            problems = run_session([("echo one", ["two"]), ("false", []), ("echo z", ["z"])],
                                   top)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("$ echo one: printed ['one']", problems[0])
        self.assertIn("$ false: exit status 1", problems[1])

    def test_a_file_written_into_the_tree_is_named(self):
        with tempfile.TemporaryDirectory() as top:
            readme = os.path.join(top, "README.md")
            with open(readme, "w") as f:
                f.write("## S\n```text\n$ touch left-behind\n```\n")
            problems = check(readme, top)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("left-behind", problems[0])


class ReadmeTest(unittest.TestCase):
    def test_the_examples_run_as_written(self):
        top, pages = sys.argv[1], sys.argv[2:]
        for page in pages:
            for problem in check(page, top):
                with self.subTest(page=os.path.relpath(page, top)):
                    self.fail(problem)


if __name__ == "__main__":
    short_names.main(verbosity=1)
