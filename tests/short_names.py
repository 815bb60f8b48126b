"""The runner of every Python test file: unittest's verbose lines, with each test named once and
short, Class.test (unittest's own name says the method twice, with the module), and a row
Class.test [row] as its subTest names it. A name of LIMIT characters or more, a test's or any
row's, passed or failed, fails the file, named, so that the suite's lines stay readable."""

import sys
import unittest

LIMIT = 100


def short_name(test):
    if isinstance(test, unittest.case._SubTest):
        return "%s %s" % (short_name(test.test_case), test._subDescription())
    if isinstance(test, unittest.TestCase):
        return "%s.%s" % (type(test).__name__, test._testMethodName)
    return str(test)  # a module or class that failed to set up


class Result(unittest.TextTestResult):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.long_names = []

    def getDescription(self, test):
        return short_name(test)

    def check_name(self, test):
        name = short_name(test)
        if len(name) >= LIMIT and name not in self.long_names:
            self.long_names.append(name)

    def startTest(self, test):
        self.check_name(test)
        super().startTest(test)

    def addSubTest(self, test, subtest, err):
        self.check_name(subtest)
        super().addSubTest(test, subtest, err)

    def printErrors(self):
        super().printErrors()
        for name in self.long_names:
            self.stream.writeln(self.separator1)
            self.stream.writeln("NAME OF %d CHARACTERS (under %d, please): %s"
                                % (len(name), LIMIT, name))

    def wasSuccessful(self):
        return super().wasSuccessful() and not self.long_names


class Runner(unittest.TextTestRunner):
    resultclass = Result


def main(**kwargs):
    """unittest.main with this runner, verbose, and the command line's arguments left to the file
    (it reads them itself)."""
    kwargs.setdefault("verbosity", 2)
    return unittest.main(argv=sys.argv[:1], testRunner=Runner, **kwargs)
