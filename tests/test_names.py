#!/usr/bin/python3
"""The names the suite prints, under short_names.LIMIT characters: every CTest name of the build
(ctest -N, on a copy of its test files), and the runner every Python test file runs under (short_names.py; no file calls
unittest.main itself), which names each test once, Class.test, a row Class.test [row], and
fails a file in which a name is too long.

Usage: test_names.py BUILD"""

import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import short_names

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None


class Sample(unittest.TestCase):
    """Run by the runner below, not by this file's own run (load_tests leaves it out)."""

    def test_rows(self):
        for label in ("a short row", "x" * short_names.LIMIT):
            with self.subTest(label):
                pass

    def test_a_failing_row(self):
        with self.subTest("wrong", value=2):
            self.assertEqual(1, 2)


def load_tests(loader, tests, pattern):
    return unittest.TestSuite(loader.loadTestsFromTestCase(c)
                              for c in (CTestNames, EveryFile, Runner))


def run_sample(*names):
    stream = io.StringIO()
    suite = unittest.TestSuite(Sample(name) for name in names)
    result = short_names.Runner(stream=stream, verbosity=2).run(suite)
    return result, stream.getvalue()


def ctest_listing(build):
    """ctest -N over a copy of the build's CTestTestfile.cmake files, so that the listing's own
    LastTest.log does not take the place of the log of the run this test is part of."""
    with tempfile.TemporaryDirectory() as copy:
        for base, _, files in os.walk(build):
            if "CTestTestfile.cmake" in files:
                into = os.path.join(copy, os.path.relpath(base, build))
                os.makedirs(into, exist_ok=True)
                shutil.copy(os.path.join(base, "CTestTestfile.cmake"), into)
        return subprocess.run(["ctest", "-N", "--test-dir", copy], capture_output=True,
                              text=True, timeout=120, check=True).stdout


class CTestNames(unittest.TestCase):
    def test_every_ctest_name_is_short(self):
        listing = ctest_listing(BUILD)
        names = re.findall(r"^\s*Test\s+#\d+: (.*)$", listing, re.M)
        self.assertGreater(len(names), 100, "ctest -N listed no tests:\n" + listing[-500:])
        self.assertEqual([n for n in names if len(n) >= short_names.LIMIT], [])


class EveryFile(unittest.TestCase):
    def test_every_test_file_runs_under_the_runner(self):
        tests = os.path.dirname(os.path.abspath(__file__))
        own = []
        for folder, _, files in os.walk(tests):
            for name in files:
                path = os.path.join(folder, name)
                if name.endswith(".py") and name != "short_names.py":
                    with open(path) as f:
                        if re.search(r"^\s*unittest\.main\(", f.read(), re.M):
                            own.append(os.path.relpath(path, tests))
        self.assertEqual(own, [], "short_names.main() in their place")


class Runner(unittest.TestCase):
    def test_a_test_is_named_once_and_short(self):
        result, output = run_sample("test_a_failing_row")
        self.assertIn("Sample.test_a_failing_row ... \n", output)
        self.assertIn("  Sample.test_a_failing_row [wrong] (value=2) ... FAIL\n", output)
        self.assertIn("FAIL: Sample.test_a_failing_row [wrong] (value=2)\n", output)
        self.assertNotIn("__main__", output)
        self.assertFalse(result.wasSuccessful())

    def test_a_long_row_fails_the_run_though_it_passed(self):
        result, output = run_sample("test_rows")
        long_name = "Sample.test_rows [%s]" % ("x" * short_names.LIMIT)
        self.assertIn("NAME OF %d CHARACTERS (under %d, please): %s\n"
                      % (len(long_name), short_names.LIMIT, long_name), output)
        self.assertNotIn("a short row", output.split("NAME OF")[1])
        self.assertEqual(result.failures + result.errors, [])
        self.assertFalse(result.wasSuccessful())


if __name__ == "__main__":
    short_names.main()
