#!/usr/bin/python3
"""hypermeridian-affine from the outside: a table of command lines over the fixture files in
tests/fixtures/affine/, each with its exit code, its exact standard output (worked out by hand
from the collection's operations), a piece of its standard error and whether -o FILE must
exist afterwards; the OBJ files read back by assimp; the copy of --help on its page
(docs/affine.md), and the manual page's description of the formats, which is --help's.

Usage: affine_cli_table.py PROGRAM FIXTURES PAGE NO_TMPFILE STOP_ON_OUTPUT
(NO_TMPFILE: the library that, preloaded, refuses open(2) with O_TMPFILE; STOP_ON_OUTPUT: the
one that stops the program at a moment of writing -o FILE named by HM_STOP_AT)"""

import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from off_text import read_off
import short_names

PROGRAM, FIXTURES, PAGE, NO_TMPFILE, STOP_ON_OUTPUT = (os.path.abspath(a)
                                                       for a in sys.argv[1:6])
TIMEOUT = 60
# The signals that end a run, which the program catches to remove a temporary file first.
SIGNALS = (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM)

CSV = "step,group,point,x,y,z,q\n"
CSV3 = "step,group,point,x,y,z\n"
OBJ = "# hypermeridian-affine: one object per step, one polyline per group\n"

# translate.txt moves every point by (1, 2, 3, 4); points.txt holds (0, 0, 0, 0) and (1, 2, 3, 4)
# in group 0 and (-1, -2, -3, -4) in group 1.
TRANSLATED = CSV + "0,0,0,1,2,3,4\n0,0,1,2,4,6,8\n0,1,0,0,0,0,0\n"

# The loader's lines and the matrix print of translate.txt.
TRANSLATE_REPORTS = (
    "Start Read Special Files \n"
    "File Affine Collection translate.txt read successfull!\n"
    "Projection Vector (x,y,z,q) 2 0 0 1\n"
    "Number Affine  1\n"
    "----- Affine#1 Type 2 Parameters: 1 1 2 3 4\n"
    "Finish Read Special Files \n"
    "===========================\n"
    "Matrix of Affine\n"
    "--------\n"
    "1\t0\t0\t0\t1\n"
    "0\t1\t0\t0\t2\n"
    "0\t0\t1\t0\t3\n"
    "0\t0\t0\t1\t4\n"
    "0\t0\t0\t0\t1\n"
    "--------\n"
    " \n")

USAGE = "Usage: hypermeridian-affine COLLECTION"

# "steps move q" below: step_q.txt at steps 0, 0.5 and 1 over points.txt.
STEPS_Q = (CSV + "0,0,0,0,0,0,0\n0,0,1,1,2,3,4\n0,1,0,-1,-2,-3,-4\n"
           "0.5,0,0,0,0,0,0.5\n0.5,0,1,1,2,3,4.5\n0.5,1,0,-1,-2,-3,-3.5\n"
           "1,0,0,0,0,0,1\n1,0,1,1,2,3,5\n1,1,0,-1,-2,-3,-3\n")


# Collection files of the rows below, written into each run's folder: a letter O for a zero, a
# newcomer's comment line, a UTF-8 byte-order mark in front, an entry of unknown type between two
# good ones, a second entry after a count of 1; and a points file that starts with a byte-order
# mark.
COLLECTIONS = {
    "typo.txt": b"2 0 0 1\n1\n2 1 O 0 0 1\n",
    "comment.txt": b"# move along q\n2 0 0 1\n1\n2 1 0 0 0 1\n",
    "bom.txt": b"\xef\xbb\xbf2 0 0 1\n0\n",
    "unknown.txt": b"2 0 0 1\n3\n1 1 1 1 1 1\n7\n2 1 1 0 0 0\n",
    "goes_on.txt": b"2 0 0 1\n1\n2 1 1 2 3 4\n2 1 1 1 1 1\n",
    "bom_points.txt": b"\xef\xbb\xbf1 2 3 4\n",
    "plane.off": b"4OFF\n4 1 4\n0 0 0 0\n1 0 0 0\n1 0 0 1\n0 0 0 1\n4 0 1 2 3\n",
}


def row(name, argv, code, stdout=None, stderr="", output=None, stdin=b"", stdout_to=None,
        exact_stderr=None):
    """One command line. stdout: the exact text, or None when not checked (it must be empty
    for a failure); stderr: a piece the error stream must hold; output: the exact contents
    -o OUT must have, or False when OUT must not exist."""
    return dict(name=name, argv=argv, code=code, stdout=stdout, stderr=stderr, output=output,
                stdin=stdin, stdout_to=stdout_to, exact_stderr=exact_stderr)


ROWS = [
    # Good forms.
    row("translate", ["translate.txt", "--points", "points.txt", "--quiet"], 0, TRANSLATED,
        exact_stderr=""),
    row("reports on standard error", ["translate.txt", "--points", "points.txt"], 0,
        TRANSLATED, exact_stderr=TRANSLATE_REPORTS),
    # step_q.txt translates along q by the step: steps 0, 0.5 and 1.
    row("steps move q", ["step_q.txt", "--points", "points.txt", "--steps", "0", "1", "3",
                         "--quiet"], 0,
        CSV + "0,0,0,0,0,0,0\n0,0,1,1,2,3,4\n0,1,0,-1,-2,-3,-4\n"
        "0.5,0,0,0,0,0,0.5\n0.5,0,1,1,2,3,4.5\n0.5,1,0,-1,-2,-3,-3.5\n"
        "1,0,0,0,0,0,1\n1,0,1,1,2,3,5\n1,1,0,-1,-2,-3,-3\n"),
    # grow.txt scales by (s + 1): 3 at step 2.
    row("a step-dependent scale", ["grow.txt", "--points", "points.txt", "--step", "2",
                                   "--quiet"], 0,
        CSV + "2,0,0,0,0,0,0\n2,0,1,3,6,9,12\n2,1,0,-3,-6,-9,-12\n"),
    # Along (2, 0, 0, 1): x - 2q, y, z.
    row("projected", ["translate.txt", "--points", "points.txt", "--project", "2", "0", "0",
                      "1", "--quiet"], 0,
        CSV3 + "0,0,0,-7,2,3\n0,0,1,-14,4,6\n0,1,0,0,0,0\n"),
    # Along (0, 0, 1, 2): x, y, z - q/2; vertex numbers run on into the second object; the
    # one-point group is a point element.
    row("obj of two steps", ["step_q.txt", "--points", "points.txt", "--steps", "0", "1", "2",
                             "--project", "0", "0", "1", "2", "--format", "obj", "--quiet"], 0,
        OBJ + "o step_0\n# step 0\nv 0 0 0\nv 1 2 1\nv -1 -2 -1\nl 1 2\np 3\n"
        "o step_1\n# step 1\nv 0 0 -0.5\nv 1 2 0.5\nv -1 -2 -1.5\nl 4 5\np 6\n"),
    row("points from standard input", ["translate.txt", "--points", "-", "--quiet"], 0,
        CSV + "0,0,0,6,7,8,9\n", stdin=b"5 5 5 5\n"),
    row("to a file", ["translate.txt", "--points", "points.txt", "-o", "OUT", "--quiet"], 0,
        "", output=TRANSLATED),
    row("-o - is standard output", ["translate.txt", "--points", "points.txt", "-o", "-",
                                    "--quiet"], 0, TRANSLATED),
    row("version", ["--version"], 0, "hypermeridian-affine 1.0.0\n"),

    # Data and collection problems: exit 1, no data, no output file.
    row("points line with three numbers", ["empty.txt", "--points", "three.txt", "-o", "OUT"],
        1, "", "hypermeridian-affine: three.txt:2: expected 4 numbers, found 3\n", False),
    row("hexadecimal point", ["empty.txt", "--points", "hex.txt", "--quiet", "-o", "OUT"], 1,
        "", "hypermeridian-affine: hex.txt:3: '0x1p3' is not a decimal number\n", False),
    row("points on standard input, bad", ["empty.txt", "--points", "-", "--quiet"], 1, "",
        "hypermeridian-affine: standard input:2: 'nan' is not a decimal number\n",
        stdin=b"1 2 3 4\nnan 0 0 0\n"),
    # Past the 90 groups of 90 points of the toolkit's figure record, which once capped the input.
    row("more groups than a figure holds", ["empty.txt", "--points", "MANY_GROUPS", "--quiet",
                                            "-o", "OUT"], 0, "", exact_stderr=""),
    row("more points in a group than a figure holds", ["empty.txt", "--points", "MANY_POINTS",
                                                       "--quiet", "-o", "OUT"], 0, "",
        exact_stderr=""),
    row("points file missing", ["empty.txt", "--points", "absent.txt", "--quiet"], 1, "",
        "hypermeridian-affine: absent.txt: cannot open the points file: No such file or "
        "directory\n"),
    row("points file is a folder", ["empty.txt", "--points", ".", "--quiet"], 1, "",
        "hypermeridian-affine: .: cannot open the points file: Is a directory\n"),
    row("collection missing, quiet", ["absent.txt", "--hypermeridian", "--quiet", "-o", "OUT"],
        1, "", None, False,
        exact_stderr="hypermeridian-affine: absent.txt: cannot open the collection: No such "
        "file or directory\n"),
    row("collection missing, reported", ["absent.txt", "--hypermeridian"], 1, "",
        "Start Read Special Files \nPROBLEM WITH AFFINE FILE!!! absent.txt\n"
        "hypermeridian-affine: absent.txt: cannot open the collection"),
    row("collection ends early", ["truncated.txt", "--hypermeridian", "--quiet", "-o", "OUT"],
        1, "", "hypermeridian-affine: truncated.txt: could not read entry 1 (the file ended); "
        "entry 1 began on line 3 (type 1)\n",
        False),
    row("names are escaped", ["empty.txt", "--points", "bad\x1b[2Jname", "--quiet"], 1, "",
        "hypermeridian-affine: bad\\x1b[2Jname: cannot open the points file"),
    row("a full disk", ["translate.txt", "--points", "points.txt", "--quiet"], 1, None,
        "hypermeridian-affine: standard output: cannot write: No space left on device\n",
        stdout_to="/dev/full"),
    # The loops over a figure mapped whole fail alike: a section, the arcs.
    row("a full disk, a section", ["empty.txt", "--off", "plane.off", "--slice", "0", "0",
                                   "0", "1", "0.5", "--quiet"], 1, None,
        "hypermeridian-affine: standard output: cannot write: No space left on device\n",
        stdout_to="/dev/full"),
    row("a full disk, arcs", ["translate.txt", "--off", "plane.off", "--unit-sphere",
                              "--arcs", "2", "--quiet"], 1, None,
        "hypermeridian-affine: standard output: cannot write: No space left on device\n",
        stdout_to="/dev/full"),
    row("an output folder that is not there",
        ["translate.txt", "--points", "points.txt", "--quiet", "-o", "absent/out.csv"], 1, "",
        "hypermeridian-affine: absent/out.csv: cannot create the output: No such file or "
        "directory\n"),

    # The projections beside --project, worked by hand. sphere.txt under the empty collection:
    # x / (1 - q) and so on; 0.6f / (1 - 0.8f) is 10066330 / 3355443, nearest float 3 + 2^-22,
    # and -0.8f / (1 + 0.6f) is -0.5 exactly (1 + 0.6f is twice 0.8f).
    row("stereographic", ["empty.txt", "--points", "sphere.txt", "--stereographic", "--quiet"],
        0, CSV3 + "0,0,0,0,0,0\n0,0,1,1,0,0\n0,0,2,1,1,1\n0,0,3,0,3.0000002,0\n"
        "0,0,4,0,0,-0.5\n0,0,5,0.5,0,1\n"),
    # square.off moved by (1, 2, 3, 4) has q = 4, 4, 5, 5; from the eye at q = 8 the factors are
    # 8 / 4 = 2 and 8 / 3, whose nearest floats print as 2.6666667 and (twice) 5.3333335.
    row("perspective of an OFF file", ["translate.txt", "--off", "square.off", "--perspective",
                                       "8", "--quiet"], 0,
        CSV3 + "0,0,0,2,4,6\n0,0,1,4,4,6\n0,0,2,5.3333335,5.3333335,8\n"
        "0,0,3,2.6666667,5.3333335,8\n"),
    row("OFF in, CSV out", ["translate.txt", "--off", "square.off", "--quiet"], 0,
        CSV + "0,0,0,1,2,3,4\n0,0,1,2,2,3,4\n0,0,2,2,2,3,5\n0,0,3,1,2,3,5\n"),
    row("OFF in, 4OFF out", ["translate.txt", "--off", "square.off", "--format", "off",
                             "--quiet"], 0,
        "4OFF\n4 1 4\n1 2 3 4\n2 2 3 4\n2 2 3 5\n1 2 3 5\n4 0 1 2 3\n"),
    row("OFF in, projected OFF out", ["translate.txt", "--off", "square.off", "--format", "off",
                                      "--perspective", "8", "--quiet"], 0,
        "OFF\n4 1 4\n2 4 6\n4 4 6\n5.3333335 5.3333335 8\n2.6666667 5.3333335 8\n"
        "4 0 1 2 3\n"),
    row("OFF in, OBJ faces out", ["translate.txt", "--off", "square.off", "--format", "obj",
                                  "--perspective", "8", "--quiet"], 0,
        "# hypermeridian-affine: one object per step, its faces\no step_0\n# step 0\n"
        "v 2 4 6\nv 4 4 6\nv 5.3333335 5.3333335 8\nv 2.6666667 5.3333335 8\nf 1 2 3 4\n"),
    # step_q.txt moves q by the step: q = 0, 0, 1, 1 at step 0 and 1, 1, 2, 2 at step 1, so the
    # factors 8 / (8 - q) are 1, 8/7 and 4/3 (nearest floats 1.1428572 and 1.3333334); the second
    # object's faces number its own vertices, 5 to 8.
    row("OBJ faces over two steps", ["step_q.txt", "--off", "square.off", "--steps", "0", "1",
                                     "2", "--format", "obj", "--perspective", "8", "--quiet"], 0,
        "# hypermeridian-affine: one object per step, its faces\no step_0\n# step 0\n"
        "v 0 0 0\nv 1 0 0\nv 1.1428572 0 0\nv 0 0 0\nf 1 2 3 4\no step_1\n# step 1\n"
        "v 0 0 0\nv 1.1428572 0 0\nv 1.3333334 0 0\nv 0 0 0\nf 5 6 7 8\n"),
    # Along (2, 0, 0, 1): x - 2q.
    row("OFF in, OBJ edges out", ["translate.txt", "--off", "square.off", "--format", "obj",
                                  "--project", "2", "0", "0", "1", "--edges", "--quiet"], 0,
        "# hypermeridian-affine: one object per step, the edges of its faces\no step_0\n"
        "# step 0\nv -7 2 3\nv -6 2 3\nv -8 2 3\nv -9 2 3\nl 1 2\nl 1 4\nl 2 3\nl 3 4\n"),
    row("OFF on standard input", ["empty.txt", "--off", "-", "--quiet"], 0,
        CSV + "0,0,0,1,2,3,4\n", stdin=b"nOFF 4 1 0 0 1 2 3 4\n"),
    # Vertices with no faces are points to OBJ, not a polyline through them.
    row("OFF vertices only, OBJ out", ["empty.txt", "--off", "-", "--format", "obj",
                                       "--perspective", "2", "--quiet"], 0,
        "# hypermeridian-affine: one object per step, its vertices as points\no step_0\n"
        "# step 0\nv 1 2 3\nv 4 4 4\np 1 2\n", stdin=b"4OFF 2 0 0 1 2 3 0 2 2 2 1\n"),

    # The program's CSV read back: translate.txt's output translated again, and step 0.5 of
    # "steps move q" taken out of the three.
    row("own CSV back in", ["translate.txt", "--points", "-", "--quiet"], 0,
        CSV + "0,0,0,2,4,6,8\n0,0,1,3,6,9,12\n0,1,0,1,2,3,4\n", stdin=TRANSLATED.encode()),
    row("a step of a many-step CSV", ["translate.txt", "--points", "-", "--from-step", "0.5",
                                      "--quiet"], 0,
        CSV + "0,0,0,1,2,3,4.5\n0,0,1,2,4,6,8.5\n0,1,0,0,0,0,0.5\n", stdin=STEPS_Q.encode()),
    row("a many-step CSV needs --from-step", ["translate.txt", "--points", "-", "--quiet", "-o",
                                              "OUT"], 1, "",
        "hypermeridian-affine: standard input:5: a second step (0.5, after 0 from line 2) starts "
        "here: choose one with --from-step S\n", False, stdin=STEPS_Q.encode()),
    row("a step the CSV does not hold", ["translate.txt", "--points", "-", "--from-step", "2",
                                         "--quiet"], 1, "",
        "hypermeridian-affine: standard input:10: no rows of step 2\n", stdin=STEPS_Q.encode()),

    # Points that cannot be written: found before their step's first byte; at the first step,
    # before any. (1, 2, 3, 4) slid along a vector whose q is 1e-45 goes past float's range;
    # huge.txt scales x by 9e76.
    row("projected beyond float", ["translate.txt", "--points", "points.txt", "--project", "1",
                                   "2", "3", "1e-45", "-o", "OUT"], 1, "", None, False,
        exact_stderr=TRANSLATE_REPORTS +
        "hypermeridian-affine: step 0 (0), group 0, point 0: mapped to (1, 2, 3, 4), which "
        "slides along (1, 2, 3, 1e-45) to a point beyond the range of a float\n"),
    row("mapped beyond float", ["huge.txt", "--points", "points.txt", "--quiet"], 1, "",
        exact_stderr="hypermeridian-affine: step 0 (0), group 0, point 0: mapped beyond the "
        "range of a float\n"),
    row("in the eye's plane", ["translate.txt", "--points", "points.txt", "--perspective", "4",
                               "--quiet", "-o", "OUT"], 1, "",
        exact_stderr="hypermeridian-affine: step 0 (0), group 0, point 0: mapped to (1, 2, 3, "
        "4), which lies in the eye's plane q = 4 and has no perspective image\n", output=False),
    # At step 1 the first point is the pole (0, 0, 0, 1): step 0 has gone out whole, and only
    # it; into -o OUT nothing at all.
    row("the pole at the second step", ["step_q.txt", "--points", "points.txt", "--steps", "0",
                                        "1", "2", "--stereographic", "--quiet"], 1,
        CSV3 + "0,0,0,0,0,0\n0,0,1,-0.33333334,-0.6666667,-1\n0,1,0,-0.2,-0.4,-0.6\n",
        exact_stderr="hypermeridian-affine: step 1 (1), group 0, point 0: mapped to (0, 0, 0, "
        "1), which lies in the pole's plane q = 1 and has no stereographic image\n"),
    row("the pole at the second step, into a file",
        ["step_q.txt", "--points", "points.txt", "--steps", "0", "1", "2", "--stereographic",
         "--quiet", "-o", "OUT"], 1, "", "step 1 (1), group 0, point 0", False),

    # Bad OFF files, named by file, line and word.
    row("a bad OFF word", ["empty.txt", "--off", "BAD_OFF", "--quiet"], 1, "",
        exact_stderr="hypermeridian-affine: bad.off:3: vertex 0 z 'O' is not a decimal number\n"),
    row("a 3-D OFF file", ["empty.txt", "--off", "-", "--quiet"], 1, "",
        exact_stderr="hypermeridian-affine: standard input:1: 'OFF' is a 3-dimensional OFF "
        "header: only 4-dimensional ones are read (4OFF, or nOFF or 4nOFF then 4; C and N may "
        "come before)\n", stdin=b"OFF\n3 1 3\n"),
    row("OFF file missing", ["empty.txt", "--off", "absent.off", "--quiet"], 1, "",
        exact_stderr="hypermeridian-affine: absent.off: cannot open the OFF file: No such file "
        "or directory\n"),

    # What a collection's problem line names: the line and the word (escaped); a comment is
    # said to be one; the end of the file has neither.
    row("a letter for a digit", ["typo.txt", "--hypermeridian", "--quiet", "-o", "OUT"], 1, "",
        None, False, exact_stderr="hypermeridian-affine: typo.txt:3: could not read entry 1 "
        "(not a number): 'O'\n"),
    row("a comment line", ["comment.txt", "--hypermeridian", "--quiet"], 1, "",
        None, exact_stderr="hypermeridian-affine: comment.txt:1: could not read the projection "
        "vector (not a number): '#' (a collection file has no comments: see "
        "hypermeridian-collection(5))\n"),
    row("a byte-order mark shown", ["bom.txt", "--hypermeridian", "--quiet"], 1, "", None,
        exact_stderr="hypermeridian-affine: bom.txt:1: could not read the projection vector "
        "(not a number): '\\xef\\xbb\\xbf2'\n"),
    row("a byte-order mark in a points file", ["empty.txt", "--points", "bom_points.txt",
                                               "--quiet"], 1, "",
        "hypermeridian-affine: bom_points.txt:1: '\\xef\\xbb\\xbf1' is not a decimal number\n"),
    # Type 7 takes no numbers and stays empty, as the loader has it; the program says so, quiet
    # or not, and goes on: entry 3 translates by (1, 0, 0, 0).
    row("an unknown type is a warning", ["unknown.txt", "--points", "points.txt", "--quiet"], 0,
        CSV + "0,0,0,1,0,0,0\n0,0,1,2,2,3,4\n0,1,0,0,-2,-3,-4\n",
        exact_stderr="hypermeridian-affine: warning: unknown.txt:4: entry 2 has type 7, which is "
        "none of 1 to 6: the entry is left empty and takes no numbers of its own\n"),
    # A count left at 1 under a second entry: the loader reads one entry, as it must, and the
    # program warns, quiet or not; the data is that of the first entry, translate.txt's.
    row("a file going on after its count", ["goes_on.txt", "--points", "points.txt", "--quiet"],
        0, TRANSLATED,
        exact_stderr="hypermeridian-affine: warning: goes_on.txt:4: the file goes on after entry "
        "1, the last its count gives: '2' and what follows are not read, and the count may be "
        "too small\n"),
    row("an unknown type, reported", ["unknown.txt", "--points", "points.txt"], 0, None,
        "----- Affine#2 Type 7----- Affine#3 Type 2 Parameters: 1 1 0 0 0\n"
        "Finish Read Special Files \n"),
    # Names and reads at the edges.
    row("an empty collection name", ["", "--hypermeridian", "--quiet"], 1, "", None,
        exact_stderr="hypermeridian-affine: '': cannot open the collection: No such file or "
        "directory\n"),
    row("an empty points file name", ["empty.txt", "--points", "", "--quiet"], 1, "", None,
        exact_stderr="hypermeridian-affine: '': cannot open the points file: No such file or "
        "directory\n"),
    row("an empty OFF file name", ["empty.txt", "--off", "", "--quiet"], 1, "", None,
        exact_stderr="hypermeridian-affine: '': cannot open the OFF file: No such file or "
        "directory\n"),
    row("a collection that cannot be read", ["/proc/self/mem", "--hypermeridian", "--quiet"], 1,
        "", None, exact_stderr="hypermeridian-affine: /proc/self/mem: could not read the "
        "projection vector (a read error: Input/output error)\n"),
    row("a points file that cannot be read", ["empty.txt", "--points", "/proc/self/mem",
                                              "--quiet"], 1, "", None,
        exact_stderr="hypermeridian-affine: /proc/self/mem: read error: Input/output error\n"),
    # A lone 0x9b is the terminal's command introducer in 8-bit mode.
    row("a lone C1 byte escaped", ["empty.txt", "--points", "bad\udc9bname", "--quiet"], 1, "",
        "hypermeridian-affine: bad\\x9bname: cannot open the points file"),
    row("the C1 control U+009F escaped", ["empty.txt", "--points", "bad\u009fname", "--quiet"],
        1, "", "hypermeridian-affine: bad\\xc2\\x9fname: cannot open the points file"),

    # Usage errors: exit 2 with the usage.
    row("an empty step", ["empty.txt", "--hypermeridian", "--step", ""], 2, "",
        "--step: '' is not a decimal number\n" + USAGE),
    row("an empty from-step", ["empty.txt", "--points", "points.txt", "--from-step", ""], 2, "",
        "--from-step: '' is not a decimal number\n" + USAGE),
    row("obj needs a projection", ["empty.txt", "--hypermeridian", "--format", "obj", "-o",
                                   "OUT"], 2, "",
        "--format obj needs a projection: --project X Y Z Q, --perspective D or --stereographic "
        "(OBJ has no fourth coordinate)\n" + USAGE, False),
    row("unknown format", ["empty.txt", "--hypermeridian", "--format", "ply"], 2, "", USAGE),
    row("count of zero", ["empty.txt", "--hypermeridian", "--steps", "0", "1", "0"], 2, "",
        "--steps COUNT: '0' is not a whole number from 1 to 2147483647\n" + USAGE),
    row("count not a number", ["empty.txt", "--hypermeridian", "--steps", "0", "1", "1.5"], 2,
        "", "--steps COUNT: '1.5' is not a whole number"),
    row("step not a number", ["empty.txt", "--hypermeridian", "--step", "abc"], 2, "",
        "--step: 'abc' is not a decimal number\n" + USAGE),
    row("step infinite", ["empty.txt", "--hypermeridian", "--step", "inf"], 2, "",
        "--step: 'inf' is not a decimal number"),
    row("steps beyond float", ["empty.txt", "--hypermeridian", "--steps", "0", "1e39", "2"], 2,
        "", "--steps TO: '1e39' is beyond the range of a float"),
    row("projection with no q", ["empty.txt", "--hypermeridian", "--project", "1", "2", "3",
                                 "0"], 2, "", "--project Q: must not be 0\n" + USAGE),
    row("projection of three", ["empty.txt", "--hypermeridian", "--project", "1", "2", "3"], 2,
        "", "--project"),
    row("perspective from q = 0", ["empty.txt", "--hypermeridian", "--perspective", "0"], 2, "",
        "--perspective D: must not be 0 (the eye would lie in q = 0)\n" + USAGE),
    row("perspective not a number", ["empty.txt", "--hypermeridian", "--perspective", "inf"], 2,
        "", "--perspective: 'inf' is not a decimal number\n" + USAGE),
    row("two projections", ["empty.txt", "--hypermeridian", "--project", "1", "0", "0", "1",
                            "--stereographic"], 2, "", "excludes"),
    row("perspective and stereographic", ["empty.txt", "--hypermeridian", "--perspective", "2",
                                          "--stereographic"], 2, "", "excludes"),
    # OFF holds faces: a figure of polylines is refused it rather than written as bare points.
    row("polylines as OFF", ["translate.txt", "--points", "points.txt", "--format", "off", "-o",
                             "OUT"], 2, "",
        "hypermeridian-affine: --format off holds faces, not polylines, and the groups of --points "
        "and --hypermeridian are polylines: write them as csv, or as obj with a projection\n"
        + USAGE, False),
    row("the hypermeridian as OFF", ["empty.txt", "--hypermeridian", "--project", "2", "0", "0",
                                     "1", "--format", "off"], 2, "",
        "--format off holds faces, not polylines"),
    row("OFF output of many steps", ["empty.txt", "--off", "square.off", "--format", "off",
                                     "--steps", "0", "1", "2", "-o", "OUT"], 2, "",
        "--format off writes one step (an OFF file holds one object): give --step S\n" + USAGE,
        False),
    row("edges without faces", ["empty.txt", "--points", "points.txt", "--format", "obj",
                                "--stereographic", "--edges"], 2, "",
        "--edges needs a polytope (--off FILE or --polytope DIAGRAM) and --format obj (the "
        "edges are the faces')\n" + USAGE),
    row("from-step without a points file", ["empty.txt", "--hypermeridian", "--from-step", "0"],
        2, "", "--from-step requires --points"),
    row("from-step not a number", ["empty.txt", "--points", "points.txt", "--from-step", "x"],
        2, "", "--from-step: 'x' is not a decimal number\n" + USAGE),
    row("OFF and points", ["empty.txt", "--off", "square.off", "--points", "points.txt"], 2, "",
        "excludes"),
    row("no figure", ["empty.txt"], 2, "",
        "give the figure: --points FILE, --off FILE, --polytope DIAGRAM or --hypermeridian"),
    # --polytope and --cells.
    row("polytope and OFF", ["empty.txt", "--polytope", "tesseract", "--off", "square.off"], 2,
        "", "excludes"),
    row("polytope and points", ["empty.txt", "--polytope", "tesseract", "--points",
                                "points.txt"], 2, "", "excludes"),
    row("arcs of points", ["empty.txt", "--points", "points.txt", "--arcs", "4"], 2, "",
        "--arcs N draws a polytope's edges: give --off FILE or --polytope DIAGRAM\n" + USAGE),
    row("cells of points", ["empty.txt", "--points", "points.txt", "--format", "obj",
                            "--stereographic", "--cells"], 2, "",
        "--cells writes a polytope's cells: give --off FILE or --polytope DIAGRAM\n" + USAGE),
    row("cells as CSV", ["empty.txt", "--polytope", "tesseract", "--cells"], 2, "",
        "--cells writes OFF's cell block or OBJ groups: --format off or obj\n" + USAGE),
    row("cells in a projected OFF", ["empty.txt", "--polytope", "tesseract", "--format", "off",
                                     "--stereographic", "--cells"], 2, "",
        "--cells in OFF writes the 4OFF cell block, which a projected (3-D) OFF has not: drop "
        "the projection, or write obj (each cell a group)\n" + USAGE),
    row("cells of a section", ["empty.txt", "--polytope", "tesseract", "--format", "off",
                               "--slice", "0", "0", "0", "1", "0", "--cells"], 2, "",
        "--cells writes the polytope's own cells, not a section or arcs\n" + USAGE),
    row("cells and edges", ["empty.txt", "--polytope", "tesseract", "--format", "obj",
                            "--stereographic", "--cells", "--edges"], 2, "", "excludes"),
    row("a diagram that is none", ["empty.txt", "--polytope", "x3o3q3o", "-o", "OUT",
                                         "--quiet"], 1, "",
        exact_stderr="hypermeridian-affine: --polytope 'x3o3q3o': 'q' at character 5 is not a "
        "node (x ringed, o unringed, s alternated)\n", output=False),
    row("a diagram's control byte shown escaped", ["empty.txt", "--polytope", "x3\x1bo",
                                                        "--quiet"], 1, "",
        exact_stderr="hypermeridian-affine: --polytope 'x3\\x1bo': '\\x1b' at character 3 is "
        "not a node (x ringed, o unringed, s alternated)\n"),
    row("a star diagram", ["empty.txt", "--polytope", "x5/2o3o3o"], 1, "",
        "the branch 5/2 at character 2 makes a star polytope, which is not convex"),
    row("cells of a flat OFF", ["empty.txt", "--off", "plane.off", "--format", "off", "--cells",
                                "-o", "OUT", "--quiet"], 1, "",
        exact_stderr="hypermeridian-affine: plane.off: --cells finds no cells: the polytope is "
        "flat: it spans 2 dimensions, not 4 (its faces must bound a convex polytope)\n",
        output=False),
    row("two figures", ["empty.txt", "--hypermeridian", "--points", "points.txt"], 2, "",
        "excludes"),
    row("step and steps", ["empty.txt", "--hypermeridian", "--step", "1", "--steps", "0", "1",
                           "2"], 2, "", "excludes"),
    row("a step twice", ["empty.txt", "--hypermeridian", "--step", "1", "--step", "2"], 2, "",
        USAGE),
    row("no collection", ["--hypermeridian"], 2, "", "COLLECTION is required"),
    row("unknown option", ["empty.txt", "--hypermeridian", "--bogus"], 2, "",
        "The following argument was not expected: --bogus"),
]


def run(argv, cwd, stdin=b"", stdout_to=None):
    if stdout_to:
        with open(stdout_to, "wb") as sink:
            result = subprocess.run([PROGRAM] + argv, cwd=cwd, input=stdin, stdout=sink,
                                    stderr=subprocess.PIPE, timeout=TIMEOUT)
        return result.returncode, None, result.stderr.decode("utf-8", "replace")
    result = subprocess.run([PROGRAM] + argv, cwd=cwd, input=stdin, capture_output=True,
                            timeout=TIMEOUT)
    return (result.returncode, result.stdout.decode("utf-8", "replace"),
            result.stderr.decode("utf-8", "replace"))


class Table(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="hm-affine-cli-")
        for name in os.listdir(FIXTURES):
            shutil.copy(os.path.join(FIXTURES, name), self.folder)
        with open(os.path.join(self.folder, "many_groups.txt"), "w") as f:
            f.write("1 2 3 4\n\n" * 91)  # the 91st group starts on line 181
        with open(os.path.join(self.folder, "many_points.txt"), "w") as f:
            f.write("".join("%d 0 0 0\n" % i for i in range(91)))
        with open(os.path.join(self.folder, "bad.off"), "w") as f:
            f.write("4OFF\n1 0 0\n1 2 O 4\n")
        for name, text in COLLECTIONS.items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(text)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_rows(self):
        substitutions = {"OUT": "out.csv", "MANY_GROUPS": "many_groups.txt",
                         "MANY_POINTS": "many_points.txt", "BAD_OFF": "bad.off"}
        for r in ROWS:
            with self.subTest(r["name"]):
                out = os.path.join(self.folder, "out.csv")
                if os.path.exists(out):
                    os.remove(out)
                argv = [substitutions.get(a, a) for a in r["argv"]]
                code, stdout, stderr = run(argv, self.folder, r["stdin"], r["stdout_to"])
                self.assertEqual(code, r["code"], stderr)
                if r["stdout"] is not None:
                    self.assertEqual(stdout, r["stdout"])
                if r["stderr"]:
                    self.assertIn(r["stderr"], stderr)
                if r["exact_stderr"] is not None:
                    self.assertEqual(stderr, r["exact_stderr"])
                self.assertNotIn("\x1b", stderr, "a control byte reached the terminal")
                if r["output"] is False:
                    self.assertFalse(os.path.exists(out), "a failed run left an output file")
                elif r["output"] is not None:
                    with open(out) as f:
                        self.assertEqual(f.read(), r["output"])
                leftovers = [n for n in os.listdir(self.folder) if ".tmp-" in n]
                self.assertEqual(leftovers, [], "temporary files left behind")

    def test_failed_run_keeps_the_old_file(self):
        out = os.path.join(self.folder, "old.csv")
        with open(out, "w") as f:
            f.write("old\n")
        for argv in (["empty.txt", "--points", "three.txt"],
                     ["truncated.txt", "--hypermeridian"],
                     ["empty.txt", "--hypermeridian", "--steps", "0", "1", "0"]):
            with self.subTest(" ".join(argv)):
                code, _, _ = run(argv + ["--quiet", "-o", "old.csv"], self.folder)
                self.assertNotEqual(code, 0)
                with open(out) as f:
                    self.assertEqual(f.read(), "old\n")
        # A good run replaces it whole, with an ordinary file's mode.
        code, _, _ = run(["translate.txt", "--points", "points.txt", "--quiet", "-o", "old.csv"],
                         self.folder)
        self.assertEqual(code, 0)
        with open(out) as f:
            self.assertEqual(f.read(), TRANSLATED)
        self.assertEqual(os.stat(out).st_mode & 0o077, 0o666 & ~current_umask() & 0o077)

    def test_a_closed_pipe_is_an_error(self):
        process = subprocess.Popen([PROGRAM, "empty.txt", "--hypermeridian", "--steps", "0", "1",
                                    "200", "--quiet"], cwd=self.folder, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.stdout.read(100)
        process.stdout.close()
        stderr = process.stderr.read().decode()
        process.stderr.close()
        self.assertEqual(process.wait(timeout=TIMEOUT), 1)
        self.assertIn("standard output: cannot write: Broken pipe", stderr)

    def test_outputs_that_are_not_plain_new_files(self):
        good = ["translate.txt", "--points", "points.txt", "--quiet", "-o"]
        folder = self.folder

        # A link stays a link; the file it names gets the data.
        with open(os.path.join(folder, "real.csv"), "w") as f:
            f.write("old\n")
        os.symlink("real.csv", os.path.join(folder, "link.csv"))
        code, _, stderr = run(good + ["link.csv"], folder)
        self.assertEqual(code, 0, stderr)
        self.assertTrue(os.path.islink(os.path.join(folder, "link.csv")))
        with open(os.path.join(folder, "real.csv")) as f:
            self.assertEqual(f.read(), TRANSLATED)

        # A private file stays private.
        private = os.path.join(folder, "private.csv")
        with open(private, "w") as f:
            f.write("old\n")
        os.chmod(private, 0o600)
        code, _, stderr = run(good + ["private.csv"], folder)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(os.stat(private).st_mode & 0o777, 0o600)

        # A FIFO is written into, not replaced by a file (as /dev/null would have been).
        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        received = []

        def read_fifo():
            with open(fifo) as f:
                received.append(f.read())
        reader = threading.Thread(target=read_fifo)
        reader.start()
        code, _, stderr = run(good + ["fifo"], folder)
        reader.join(TIMEOUT)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(received, [TRANSLATED])
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))

        # A name as long as a folder allows still has room for the temporary file beside it.
        longest = "b" * 255
        code, _, stderr = run(good + [longest], folder)
        self.assertEqual(code, 0, stderr)
        with open(os.path.join(folder, longest)) as f:
            self.assertEqual(f.read(), TRANSLATED)

        # An empty name is a file that cannot be made, found before any data.
        code, stdout, stderr = run(good + [""], folder)
        self.assertEqual((code, stdout), (1, ""))
        self.assertIn("hypermeridian-affine: '': cannot create the output: No such file or "
                      "directory", stderr)

        # Past the file size limit: an error like a full disk, the old file and no temporary
        # file left, where the limit's signal would have killed the run midway.
        with open(os.path.join(folder, "limited.csv"), "w") as f:
            f.write("old\n")
        result = subprocess.run(
            ["sh", "-c", 'ulimit -f 8; exec "$0" empty.txt --hypermeridian --steps 0 1 20 '
             '--quiet -o limited.csv', PROGRAM], cwd=folder, capture_output=True, text=True,
            timeout=TIMEOUT)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("limited.csv: cannot write: File too large", result.stderr)
        with open(os.path.join(folder, "limited.csv")) as f:
            self.assertEqual(f.read(), "old\n")
        self.assertEqual([n for n in os.listdir(folder) if ".tmp-" in n], [])

    def test_a_dangling_link_makes_its_file(self):
        # As a shell's redirection: the link stays, the file it names is created.
        good = ["translate.txt", "--points", "points.txt", "--quiet", "-o"]
        folder = self.folder
        os.mkdir(os.path.join(folder, "sub"))
        links = [
            ("relative", "dangling.csv", "made.csv", "made.csv"),
            ("absolute", "absolute.csv", os.path.join(folder, "abs-made.csv"), "abs-made.csv"),
            ("into a folder", "into.csv", "sub/inner.csv", "sub/inner.csv"),
        ]
        for label, link, target, made in links:
            with self.subTest(label):
                os.symlink(target, os.path.join(folder, link))
                code, _, stderr = run(good + [link], folder)
                self.assertEqual(code, 0, stderr)
                self.assertTrue(os.path.islink(os.path.join(folder, link)))
                self.assertEqual(os.readlink(os.path.join(folder, link)), target)
                with open(os.path.join(folder, made)) as f:
                    self.assertEqual(f.read(), TRANSLATED)
        with self.subTest("a chain, the last link dangling and relative"):
            os.symlink("last.csv", os.path.join(folder, "sub", "second.csv"))
            os.symlink("sub/second.csv", os.path.join(folder, "first.csv"))
            code, _, stderr = run(good + ["first.csv"], folder)
            self.assertEqual(code, 0, stderr)
            self.assertTrue(os.path.islink(os.path.join(folder, "first.csv")))
            self.assertTrue(os.path.islink(os.path.join(folder, "sub", "second.csv")))
            with open(os.path.join(folder, "sub", "last.csv")) as f:
                self.assertEqual(f.read(), TRANSLATED)
        with self.subTest("a link into a folder that is not there"):
            os.symlink("nowhere/x.csv", os.path.join(folder, "lost.csv"))
            code, stdout, stderr = run(good + ["lost.csv"], folder)
            self.assertEqual((code, stdout), (1, ""))
            self.assertIn("hypermeridian-affine: lost.csv: cannot create the output: No such file "
                          "or directory\n", stderr)
            self.assertEqual(os.readlink(os.path.join(folder, "lost.csv")), "nowhere/x.csv")
        with self.subTest("a loop of links"):
            os.symlink("loop-b", os.path.join(folder, "loop-a"))
            os.symlink("loop-a", os.path.join(folder, "loop-b"))
            code, stdout, stderr = run(good + ["loop-a"], folder)
            self.assertEqual((code, stdout), (1, ""))
            self.assertIn("loop-a: cannot create the output: Too many levels of symbolic links",
                          stderr)
        self.assertEqual([n for n in os.listdir(folder) if ".tmp-" in n], [])
        self.assertEqual([n for n in os.listdir(os.path.join(folder, "sub")) if ".tmp-" in n], [])

    def test_an_output_that_is_an_input_is_refused(self):
        # Through any name: as given, through a link, another hard link, /dev/fd, standard
        # input; refused before anything is read (no loader line) or written (the file keeps
        # its bytes).
        folder = self.folder
        os.symlink("translate.txt", os.path.join(folder, "via-link.txt"))
        os.link(os.path.join(folder, "points.txt"), os.path.join(folder, "hard.txt"))
        cases = [
            ("the collection", ["translate.txt", "--points", "points.txt", "-o",
                                "translate.txt"], b"",
             "translate.txt: the output is the collection file translate.txt; refused before "
             "anything was read or written"),
            ("the collection through a link", ["translate.txt", "--points", "points.txt", "-o",
                                               "via-link.txt"], b"",
             "via-link.txt: the output is the collection file translate.txt"),
            ("the points file through a hard link", ["translate.txt", "--points", "points.txt",
                                                     "-o", "./hard.txt"], b"",
             "./hard.txt: the output is the points file points.txt"),
            ("the OFF file", ["empty.txt", "--off", "plane.off", "--format", "off", "-o",
                              os.path.join(folder, "plane.off")], b"",
             os.path.join(folder, "plane.off") + ": the output is the OFF file plane.off"),
            ("standard input", ["translate.txt", "--points", "-", "-o", "/dev/stdin"], None,
             "/dev/stdin: the output is the points file standard input"),
        ]
        for label, argv, stdin, message in cases:
            with self.subTest(label):
                before = {}
                for name in ("translate.txt", "points.txt", "plane.off"):
                    with open(os.path.join(folder, name), "rb") as f:
                        before[name] = f.read()
                if stdin is None:
                    with open(os.path.join(folder, "points.txt"), "rb") as given:
                        result = subprocess.run([PROGRAM] + argv, cwd=folder, stdin=given,
                                                capture_output=True, timeout=TIMEOUT)
                else:
                    result = subprocess.run([PROGRAM] + argv, cwd=folder, input=stdin,
                                            capture_output=True, timeout=TIMEOUT)
                stderr = result.stderr.decode()
                self.assertEqual((result.returncode, result.stdout), (1, b""), stderr)
                self.assertIn("hypermeridian-affine: " + message, stderr)
                self.assertNotIn("Start Read Special Files", stderr)
                for name, data in before.items():
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(f.read(), data, name)
        with self.subTest("standard output appending to the points file"):
            result = subprocess.run(["sh", "-c", '"$0" translate.txt --points points.txt '
                                     '>>points.txt', PROGRAM], cwd=folder,
                                    capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn("hypermeridian-affine: standard output: the output is the points file "
                          "points.txt", result.stderr)
            with open(os.path.join(folder, "points.txt"), "rb") as f:
                self.assertEqual(f.read(), before["points.txt"])
        with self.subTest("a copy is not the file"):
            shutil.copy(os.path.join(folder, "points.txt"), os.path.join(folder, "copy.txt"))
            code, _, stderr = run(["translate.txt", "--points", "points.txt", "--quiet", "-o",
                                   "copy.txt"], folder)
            self.assertEqual(code, 0, stderr)

    def test_fifos_are_read_to_their_end(self):
        # The writer opens after the program has started and writes in pieces: everything it
        # writes is read, and it is never left blocked.
        folder = self.folder
        with open(os.path.join(folder, "points.txt"), "rb") as f:
            points = f.read()
        with open(os.path.join(folder, "translate.txt"), "rb") as f:
            collection = f.read()
        for label, fifo_arg in (("points", 2), ("collection", 0)):
            with self.subTest(label):
                fifo = os.path.join(folder, "fifo-" + label)
                os.mkfifo(fifo)
                argv = ["translate.txt", "--points", "points.txt", "--quiet"]
                argv[fifo_arg] = fifo
                data = points if label == "points" else collection
                process = subprocess.Popen([PROGRAM] + argv, cwd=folder, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                done = []

                def write():
                    time.sleep(0.3)
                    with open(fifo, "wb") as f:
                        for i in range(0, len(data), 5):
                            f.write(data[i:i + 5])
                            f.flush()
                            time.sleep(0.01)
                    done.append(True)
                writer = threading.Thread(target=write)
                writer.start()
                stdout, stderr = process.communicate(timeout=TIMEOUT)
                writer.join(TIMEOUT)
                self.assertEqual(done, [True], "the writer was left blocked")
                self.assertEqual((process.returncode, stdout.decode()), (0, TRANSLATED),
                                 stderr.decode())
        with self.subTest("a writer come and gone"):
            # The state a race leaves between the program's opens: the points written and the
            # writer gone before the program waits for one (a reader of the test's own keeps the
            # FIFO's data). They are read, not waited on for ever.
            fifo = os.path.join(folder, "fifo-gone")
            os.mkfifo(fifo)
            keeper = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
            try:
                writer = os.open(fifo, os.O_WRONLY)
                os.write(writer, points)
                os.close(writer)
                code, stdout, stderr = run(["translate.txt", "--points", fifo, "--quiet"],
                                           folder)
            finally:
                os.close(keeper)
            self.assertEqual((code, stdout), (0, TRANSLATED), stderr)
        with self.subTest("process substitution"):
            result = subprocess.run(
                ["bash", "-c", '"$0" <(sleep 0.3; cat translate.txt) --points '
                 '<(sleep 0.5; cat points.txt) --quiet', PROGRAM], cwd=folder,
                capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual((result.returncode, result.stdout), (0, TRANSLATED), result.stderr)

    def test_signals_caught_from_the_start(self):
        folder = self.folder

        def caught_and_ignored(pid):
            masks = {}
            with open("/proc/%d/status" % pid) as f:
                for line in f:
                    key, _, value = line.partition(":")
                    if key in ("SigCgt", "SigIgn"):
                        masks[key] = int(value, 16)
            bit = lambda number, key: bool(masks[key] >> (number - 1) & 1)  # noqa: E731
            return ({n for n in SIGNALS if bit(n, "SigCgt")},
                    {n for n in SIGNALS if bit(n, "SigIgn")})

        def defaults_then(ignored):
            def setup():
                for number in SIGNALS:
                    signal.signal(number, signal.SIG_IGN if number in ignored else signal.SIG_DFL)
            return setup

        with self.subTest("while the input is read"):
            fifo = os.path.join(folder, "collection.fifo")
            os.mkfifo(fifo)
            process = subprocess.Popen([PROGRAM, fifo, "--points", "points.txt", "--quiet"],
                                       cwd=folder, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, preexec_fn=defaults_then(()))
            time.sleep(0.3)  # waiting for the FIFO's writer
            self.assertEqual(caught_and_ignored(process.pid), (set(SIGNALS), set()))
            process.send_signal(signal.SIGTERM)
            self.assertEqual(process.wait(TIMEOUT), -signal.SIGTERM)
        for number in (signal.SIGINT, signal.SIGHUP):
            with self.subTest("SIG%s ignored" % signal.Signals(number).name[3:]):
                fifo = os.path.join(folder, "out-%d.fifo" % number)
                os.mkfifo(fifo)
                process = subprocess.Popen([PROGRAM, "translate.txt", "--points", "points.txt",
                                            "--quiet", "-o", fifo], cwd=folder,
                                           stderr=subprocess.PIPE,
                                           preexec_fn=defaults_then({number}))
                time.sleep(0.3)  # its input read, waiting for the FIFO's reader
                self.assertEqual(caught_and_ignored(process.pid),
                                 (set(SIGNALS) - {number}, {number}))
                process.send_signal(number)
                time.sleep(0.1)
                self.assertIsNone(process.poll(), "the ignored signal ended the run")
                with open(fifo) as f:
                    self.assertEqual(f.read(), TRANSLATED)
                _, stderr = process.communicate(timeout=TIMEOUT)
                self.assertEqual(process.returncode, 0, stderr)

    def test_a_closed_standard_output_is_an_error(self):
        # The program finds /dev/null on descriptor 1; data meant for it must not vanish there.
        for label, args, code in (
                ("data", "translate.txt --points points.txt --quiet", 1),
                ("data, -o -", "translate.txt --points points.txt --quiet -o -", 1),
                ("help", "--help", 1),
                ("version", "--version", 1),
                ("data into a file", "translate.txt --points points.txt --quiet -o file.csv",
                 0)):
            with self.subTest(label):
                result = subprocess.run(["sh", "-c", '"$0" %s >&-' % args, PROGRAM],
                                        cwd=self.folder, capture_output=True, text=True,
                                        timeout=TIMEOUT)
                self.assertEqual(result.returncode, code, result.stderr)
                if code:
                    self.assertEqual(result.stderr, "hypermeridian-affine: standard output: "
                                     "cannot write: Bad file descriptor\n")
        with open(os.path.join(self.folder, "file.csv")) as f:
            self.assertEqual(f.read(), TRANSLATED)

    def stopped_at(self, moment, preload=()):
        """Starts a long run with -o big.csv that stops itself (SIGSTOP, from STOP_ON_OUTPUT) at
        moment ("made", "written"); returns once it has stopped, with the process and what its
        output descriptor names."""
        env = preloaded(*preload, STOP_ON_OUTPUT)
        env["HM_STOP_AT"] = moment
        process = subprocess.Popen([PROGRAM, "empty.txt", "--hypermeridian", "--steps", "0", "1",
                                    "3000", "--quiet", "-o", "big.csv"], cwd=self.folder,
                                   env=env)
        _, status = os.waitpid(process.pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            self.fail("the run ended (status %d) before it stopped at %s" % (status, moment))
        fds = "/proc/%d/fd" % process.pid
        for fd in os.listdir(fds):
            target = os.readlink(os.path.join(fds, fd))
            # The output, whatever it is called: not one of the inputs.
            if target.startswith(self.folder + "/") and not target.endswith(".txt"):
                return process, target
        process.kill()
        process.wait(TIMEOUT)
        self.fail("stopped at %s with no output open" % moment)

    def named_leftovers(self):
        return [n for n in os.listdir(self.folder) if n.startswith(".") or n == "big.csv"]

    def test_no_named_temporary_file_while_writing(self):
        # Stopped once its first data has gone into -o FILE, the run has no file of any name in
        # the folder (its data is in a file with no name yet); killed there, it leaves nothing.
        process, writing = self.stopped_at("written")
        try:
            self.assertEqual(self.named_leftovers(), [], "a named file while writing")
            self.assertTrue(writing.endswith("(deleted)"), writing)
        finally:
            process.kill()
            process.wait(TIMEOUT)
        self.assertEqual(self.named_leftovers(), [])

    def test_without_o_tmpfile_a_named_temporary_file_is_removed(self):
        # Where the file system cannot make a file without a name, the data goes to a named
        # temporary file beside FILE: renamed into place when complete, removed on a signal
        # that can be caught. Stopped the moment the name is made, and sent SIGTERM there, the
        # run must still remove it: no signal can land between making the name and the
        # handler's knowing it.
        process, writing = self.stopped_at("made", [NO_TMPFILE])
        env = preloaded(NO_TMPFILE)
        try:
            self.assertIn("/.hypermeridian-affine.tmp-", writing)
            self.assertEqual(len(self.named_leftovers()), 1)
            process.send_signal(signal.SIGTERM)
            os.kill(process.pid, signal.SIGCONT)
            self.assertEqual(process.wait(TIMEOUT), -signal.SIGTERM)
        finally:
            process.kill()
            process.wait(TIMEOUT)
        self.assertEqual(self.named_leftovers(), [])
        for label, existing in (("a new file", False), ("over an old file", True)):
            with self.subTest(label):
                out = os.path.join(self.folder, "fallback.csv")
                if existing:
                    with open(out, "w") as f:
                        f.write("old\n")
                    os.chmod(out, 0o640)
                elif os.path.exists(out):
                    os.remove(out)
                result = subprocess.run([PROGRAM, "translate.txt", "--points", "points.txt",
                                         "--quiet", "-o", "fallback.csv"], cwd=self.folder,
                                        env=env, capture_output=True, text=True,
                                        timeout=TIMEOUT)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(out) as f:
                    self.assertEqual(f.read(), TRANSLATED)
                self.assertEqual(os.stat(out).st_mode & 0o777,
                                 0o640 if existing else 0o666 & ~current_umask())
                self.assertEqual([n for n in os.listdir(self.folder) if n.startswith(".")], [])

    def test_a_signal_once_a_name_is_given_up(self):
        # Stopped the moment a temporary name has been renamed into place or removed, another
        # file put at that name (someone else's, made there meanwhile) and SIGTERM sent: the
        # handler must already have forgotten the name, so that file survives and the run's
        # output is whole or the old file as it was. Each row is one of the windows in which
        # the signals are held while the name and the handler's knowledge of it change.
        translate = ["translate.txt", "--points", "points.txt", "--quiet", "-o", "out.csv"]
        long_run = ["empty.txt", "--hypermeridian", "--steps", "0", "1", "3000", "--quiet", "-o",
                    "out.csv"]

        def limited():
            # 8 KiB: the long run's writes fail (EFBIG) and its temporary file is removed.
            resource.setrlimit(resource.RLIMIT_FSIZE, (8192, 8192))
        for label, preload, old, argv, moment, limit, kept in (
                ("renamed over an old file (written unnamed)", [], True, translate, "renamed",
                 None, TRANSLATED),
                ("renamed into place (a named temporary file)", [NO_TMPFILE], False, translate,
                 "renamed", None, TRANSLATED),
                ("removed after a failed write", [NO_TMPFILE], True, long_run, "removed",
                 limited, "old\n")):
            with self.subTest(label):
                out = os.path.join(self.folder, "out.csv")
                if old:
                    with open(out, "w") as f:
                        f.write("old\n")
                elif os.path.exists(out):
                    os.remove(out)
                note = os.path.join(self.folder, "note")
                env = preloaded(*preload, STOP_ON_OUTPUT)
                env.update(HM_STOP_AT=moment, HM_STOP_NOTE=note)
                process = subprocess.Popen([PROGRAM] + argv, cwd=self.folder, env=env,
                                           stderr=subprocess.DEVNULL, preexec_fn=limit)
                try:
                    _, status = os.waitpid(process.pid, os.WUNTRACED)
                    self.assertTrue(os.WIFSTOPPED(status), "ended (%d) before %s" % (status,
                                                                                  moment))
                    with open(note) as f:
                        given_up = os.path.join(self.folder, f.read())
                    os.remove(note)
                    self.assertIn("/.hypermeridian-affine.tmp-", given_up)
                    self.assertFalse(os.path.exists(given_up), given_up)
                    with open(given_up, "w") as f:
                        f.write("someone else's\n")
                    process.send_signal(signal.SIGTERM)
                    os.kill(process.pid, signal.SIGCONT)
                    self.assertEqual(process.wait(TIMEOUT), -signal.SIGTERM)
                finally:
                    process.kill()
                    process.wait(TIMEOUT)
                self.assertTrue(os.path.exists(given_up), "the handler removed another's file")
                with open(given_up) as f:
                    self.assertEqual(f.read(), "someone else's\n")
                os.remove(given_up)
                with open(out) as f:
                    self.assertEqual(f.read(), kept)
                self.assertEqual(self.named_leftovers(), [])

    def test_a_file_a_shell_could_not_write_is_refused(self):
        # Mode 0444: a user's shell redirection refuses it, so does -o, though the folder would
        # let a new file take its place. Root may write any file; the test runs the program as
        # the user nobody when it is root.
        folder = self.folder
        os.chmod(folder, 0o777)
        locked = os.path.join(folder, "locked.csv")
        with open(locked, "w") as f:
            f.write("old\n")
        os.chmod(locked, 0o444)
        command = [PROGRAM, "translate.txt", "--points", "points.txt", "--quiet", "-o",
                   "locked.csv"]
        if os.geteuid() == 0:
            # A copy of the program in the open folder: the build tree may lie where nobody
            # cannot reach it (a clone under /root).
            program = os.path.join(folder, "hypermeridian-affine")
            shutil.copy(PROGRAM, program)
            command = (["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program]
                       + command[1:])
        result = subprocess.run(command, cwd=folder, capture_output=True, text=True,
                                timeout=TIMEOUT)
        self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
        self.assertEqual(result.stderr, "hypermeridian-affine: locked.csv: cannot create the "
                         "output: Permission denied\n")
        with open(locked) as f:
            self.assertEqual(f.read(), "old\n")
        self.assertEqual(os.stat(locked).st_mode & 0o777, 0o444)
        self.assertEqual([n for n in os.listdir(folder) if n.startswith(".")], [])

    def test_closed_standard_streams_keep_the_reports_out_of_the_data(self):
        # With descriptor 2 closed the output file would be opened on it, and the reports
        # written to standard error would land in the data.
        for closed in ("2>&-", "2>&- 0<&-", "1>&- 2>&-"):
            with self.subTest(closed):
                out = os.path.join(self.folder, "closed.csv")
                command = '"$0" translate.txt --points points.txt -o closed.csv %s' % closed
                result = subprocess.run(["sh", "-c", command, PROGRAM], cwd=self.folder,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        timeout=TIMEOUT)
                self.assertEqual(result.returncode, 0)
                with open(out) as f:
                    self.assertEqual(f.read(), TRANSLATED)
                os.remove(out)


def preloaded(*libraries):
    """The environment with libraries preloaded. A sanitizer build wants its runtime first among
    the preloaded libraries; these only stand in front of a few calls of the C library."""
    return dict(os.environ, LD_PRELOAD=" ".join(libraries),
                ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                    "verify_asan_link_order=0"])))


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def assimp_info(path):
    result = subprocess.run(["assimp", "info", path, "-r"], capture_output=True, timeout=TIMEOUT)
    text = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0:
        raise AssertionError("assimp could not read %s:\n%s%s" % (path, text,
                                                                   result.stderr.decode()))
    def number(label):
        return int(re.search(r"^%s:\s+(\d+)" % label, text, re.M).group(1))
    meshes = re.findall(r"^\s+\d+ \((\w*)\): \[(\d+) / \d+ / (\d+) \| ([\w ]+)\]", text, re.M)
    return number("Vertices"), number("Faces"), meshes


class ObjReadBack(unittest.TestCase):
    """assimp splits each polyline of n vertices into n - 1 two-vertex line faces and keeps the
    point elements as faces of one vertex; in a raw import every face has vertices of its own.
    Without assimp these fail: a check that cannot run has not passed."""

    def setUp(self):
        self.assertIsNotNone(shutil.which("assimp"), "assimp is missing: install assimp-utils "
                             "(scripts/install-deps does)")

    def test_hypermeridian_at_three_steps(self):
        with tempfile.TemporaryDirectory() as folder:
            obj = os.path.join(folder, "h.obj")
            code, _, stderr = run([os.path.join(FIXTURES, "empty.txt"), "--hypermeridian",
                                   "--steps", "0", "1", "3", "--project", "2", "0", "0", "1",
                                   "--format", "obj", "-o", obj, "--quiet"], folder)
            self.assertEqual(code, 0, stderr)
            with open(obj) as f:
                lines = f.read().splitlines()
            self.assertEqual(sum(l.startswith("v ") for l in lines), 3 * 41 * 21)
            self.assertEqual(sum(l.startswith("l ") for l in lines), 3 * 41)
            vertices, faces, meshes = assimp_info(obj)
            self.assertEqual(faces, 3 * 41 * 20)
            self.assertEqual(vertices, 2 * faces)
            self.assertEqual([(m[0], m[3]) for m in meshes],
                             [("step_0", "line"), ("step_1", "line"), ("step_2", "line")])

    def test_points_and_lines(self):
        with tempfile.TemporaryDirectory() as folder:
            obj = os.path.join(folder, "p.obj")
            code, _, stderr = run(["step_q.txt", "--points", "points.txt", "--steps", "0", "1",
                                   "2", "--project", "0", "0", "1", "2", "--format", "obj", "-o",
                                   obj, "--quiet"], FIXTURES)
            self.assertEqual(code, 0, stderr)
            vertices, faces, meshes = assimp_info(obj)
            self.assertEqual((vertices, faces), (6, 4))
            # One object a step, each a polyline of two vertices and a lone point.
            self.assertEqual([(m[0], m[3], int(m[1]), int(m[2])) for m in meshes],
                             [("step_0", "point line", 3, 2), ("step_1", "point line", 3, 2)])


class PolytopeReadBack(unittest.TestCase):
    """The tesseract example through the program: the 4OFF it writes read by the reader above,
    the OFF and OBJ with faces by assimp."""

    TESSERACT = os.path.join(os.path.dirname(FIXTURES), "..", "..", "hypermeridian-affine",
                             "examples", "tesseract.off")

    def setUp(self):
        self.assertIsNotNone(shutil.which("assimp"), "assimp is missing: install assimp-utils "
                             "(scripts/install-deps does)")

    def test_tesseract(self):
        with tempfile.TemporaryDirectory() as folder:
            four = os.path.join(folder, "t4.off")
            code, _, stderr = run(["empty.txt", "--off", self.TESSERACT, "--format", "off", "-o",
                                   four, "--quiet"], FIXTURES)
            self.assertEqual(code, 0, stderr)
            with open(four) as f:
                vertices, faces, edges = read_off(f.read(), "4OFF", 4)
            # The 16 sign patterns, and 24 squares: each the four vertices that agree in two
            # coordinates, going round (one coordinate changes from one corner to the next).
            self.assertEqual(sorted(vertices), sorted(
                (a, b, c, d) for a in (-1, 1) for b in (-1, 1) for c in (-1, 1) for d in (-1, 1)))
            self.assertEqual(len(faces), 24)
            self.assertEqual(edges, 32)
            for face in faces:
                corners = [vertices[i] for i in face]
                fixed = [k for k in range(4) if len({c[k] for c in corners}) == 1]
                self.assertEqual(len(fixed), 2, face)
                for i in range(4):
                    a, b = corners[i], corners[(i + 1) % 4]
                    self.assertEqual(sum(x != y for x, y in zip(a, b)), 1, face)

            # assimp's OFF reader shares the 16 vertices among the faces; its raw OBJ import gives
            # each of the 24 quads vertices of its own.
            for fmt, name, count in (("off", "t3.off", 16), ("obj", "t3.obj", 96)):
                with self.subTest(fmt):
                    out = os.path.join(folder, name)
                    code, _, stderr = run(["turn.txt", "--off", self.TESSERACT, "--step", "0.25",
                                           "--perspective", "4", "--format", fmt, "-o", out,
                                           "--quiet"],
                                          os.path.join(os.path.dirname(self.TESSERACT)))
                    self.assertEqual(code, 0, stderr)
                    vertices, faces, meshes = assimp_info(out)
                    self.assertEqual((vertices, faces), (count, 24))
                    self.assertEqual([m[3] for m in meshes], ["polygon"])

            out = os.path.join(folder, "edges.obj")
            code, _, stderr = run(["empty.txt", "--off", self.TESSERACT, "--stereographic",
                                   "--format", "obj", "--edges", "-o", out, "--quiet"], FIXTURES)
            # The vertices with q = 1 lie in the pole's plane: refused, nothing written.
            self.assertEqual(code, 1)
            self.assertIn("group 0, point 1: mapped to (-1, -1, -1, 1), which lies in the pole's "
                          "plane q = 1", stderr)
            self.assertFalse(os.path.exists(out))
            code, _, stderr = run(["empty.txt", "--off", self.TESSERACT, "--perspective", "3",
                                   "--format", "obj", "--edges", "-o", out, "--quiet"], FIXTURES)
            self.assertEqual(code, 0, stderr)
            vertices, faces, meshes = assimp_info(out)
            self.assertEqual((vertices, faces), (64, 32))
            self.assertEqual([m[3] for m in meshes], ["line"])


class AnySize(unittest.TestCase):
    """No cap on the input: a million points in one run give the same numbers as the same
    points in runs of 8,100 (90 groups of 90, the toolkit's figure), at each of two steps of a
    collection that moves with the step."""

    def test_a_million_points_in_one_run_and_in_pieces(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "moving.txt"), "w") as f:
                f.write("2 0 0 1\n3\n6 30 1 0 0.5 0 0.25 0\n5 1 0.1 0 0 1\n"
                        "1 1 1.5 1.5 1.5 1.5\n")
            total = 1000000
            rng = __import__("random").Random(23)
            points = ["%d.%03d %d.%02d -%d.%d %de-2" % (rng.randrange(100), rng.randrange(1000),
                                                        rng.randrange(10), rng.randrange(100),
                                                        rng.randrange(5), rng.randrange(10),
                                                        rng.randrange(1000))
                      for _ in range(total)]
            lines, size, at = [], 1, 0
            while at < total:  # groups of 1 to 200 points
                lines.extend(points[at:at + size])
                lines.append("")
                at += size
                size = size % 200 + 1
            with open(os.path.join(folder, "million.txt"), "w") as f:
                f.write("\n".join(lines))
            pieces = []
            for first in range(0, total, 8100):
                name = "piece%d.txt" % len(pieces)
                with open(os.path.join(folder, name), "w") as f:
                    chunk = points[first:first + 8100]
                    f.write("\n\n".join("\n".join(chunk[g:g + 90])
                                        for g in range(0, len(chunk), 90)))
                pieces.append(name)
            self.assertEqual(len(pieces), 124)
            steps = ["--steps", "0", "1", "2", "--quiet"]

            def values(name):
                """The x, y, z, q text of every row, step by step, and the rows' keys."""
                result = subprocess.run([PROGRAM, "moving.txt", "--points", name] + steps,
                                        cwd=folder, capture_output=True, timeout=TIMEOUT)
                self.assertEqual(result.returncode, 0, result.stderr)
                rows = result.stdout.split(b"\n")[1:-1]
                by_step = {}
                for r in rows:
                    step, group, point, rest = r.split(b",", 3)
                    by_step.setdefault(step, []).append(rest)
                return by_step, rows

            whole, rows = values("million.txt")
            self.assertEqual(len(rows), 2 * total)
            parts = {}
            for name in pieces:
                by_step, _ = values(name)
                for step, rest in by_step.items():
                    parts.setdefault(step, []).extend(rest)
            self.assertEqual(sorted(whole), [b"0", b"1"])
            for step in whole:
                with self.subTest(step=step):
                    self.assertEqual(len(whole[step]), total)
                    self.assertTrue(whole[step] == parts[step], "the pieces differ")
            # The groups are numbered as the file has them.
            groups = sum(1 for line in lines if line == "")
            self.assertEqual(int(rows[-1].split(b",")[1]), groups - 1)

    def test_in_little_memory(self):
        # The figure lives on the heap: in little more address space than the program needs to
        # start, the run still works. (A sanitizer build reserves terabytes of shadow memory and
        # cannot start so; the release build runs this.)
        linked = subprocess.run(["ldd", PROGRAM], capture_output=True, text=True).stdout
        if "libasan" in linked:
            self.skipTest("a sanitizer build cannot start in a few MB of address space")
        # The limit is the least address space in which --version runs (the program, its
        # libraries and CLI11's parse), which grows with the program, and 512 KB for the run's
        # buffers (the output's 256 KB, the reader's 64 KB).
        def runs(kib, *args):
            return subprocess.run(["sh", "-c", 'ulimit -v %d; exec "$0" "$@"' % kib, PROGRAM]
                                  + list(args), cwd=FIXTURES, capture_output=True, text=True,
                                  timeout=TIMEOUT)
        low, high = 1024, 65536  # KiB: too little to start, and plenty
        while high - low > 16:
            middle = (low + high) // 2
            low, high = (low, middle) if runs(middle, "--version").returncode == 0 else (middle,
                                                                                         high)
        limit = high + 512
        result = runs(limit, "translate.txt", "--points", "points.txt", "--quiet")
        self.assertEqual((result.returncode, result.stdout), (0, TRANSLATED), result.stderr)
        # The hypermeridian's figures take more; if they do not fit, that is said, and -o FILE is
        # left as it was, with no temporary file beside it.
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "old.csv")
            with open(out, "w") as f:
                f.write("old\n")
            result = subprocess.run(
                ["sh", "-c", 'ulimit -v %d; exec "$0" "$1" --hypermeridian --quiet -o old.csv'
                 % limit,
                 PROGRAM, os.path.join(FIXTURES, "translate.txt")], cwd=folder,
                capture_output=True, text=True, timeout=TIMEOUT)
            self.assertIn(result.returncode, (0, 1), result.stderr)
            if result.returncode == 1:
                self.assertEqual(result.stderr, "hypermeridian-affine: out of memory\n")
                with open(out) as f:
                    self.assertEqual(f.read(), "old\n")
            self.assertEqual(os.listdir(folder), ["old.csv"])


# The paragraphs of --help that describe the formats, each the opening paragraph of a section of
# the manual page.
FORMAT_SECTIONS = {"Points file:": "POINTS FILE", "OFF file (--off):": "OFF FILE",
                   "Diagrams (--polytope DIAGRAM):": "DIAGRAMS", "Output:": "OUTPUT",
                   "Solids (--format stl or glb, one step):": "SOLIDS"}


def words(text):
    return " ".join(text.split())


class Manual(unittest.TestCase):
    def test_formats_in_the_manual_page_are_those_of_help(self):
        code, stdout, _ = run(["--help"], FIXTURES)
        self.assertEqual(code, 0)
        page = os.path.join(os.path.dirname(PAGE), os.pardir, "hypermeridian-affine",
                            "hypermeridian-affine.1")
        # Rendered by groff as man shows it, on lines long enough and without hyphenation, so
        # that only the layout differs from --help's.
        rendered = subprocess.run(
            ["groff", "-man", "-Tascii", "-P-cbou", "-rLL=1000n", "-rHY=0", page],
            capture_output=True, text=True, check=True).stdout
        sections = dict(re.findall(r"^([A-Z][A-Z ]+)\n(.*?)(?=^[A-Z]|\Z)", rendered,
                                   re.MULTILINE | re.DOTALL))
        paragraphs = stdout.split("\n\n")
        for label, section in FORMAT_SECTIONS.items():
            with self.subTest(section=section):
                found = [p for p in paragraphs if p.startswith(label)]
                self.assertEqual(len(found), 1, label)
                described = words(found[0][len(label):])
                opening = words(sections[section].split("\n\n")[0])
                self.assertEqual(opening, described[0].upper() + described[1:])

    def test_help_is_on_its_page(self):
        code, stdout, _ = run(["--help"], FIXTURES)
        self.assertEqual(code, 0)
        with open(PAGE) as f:
            page = f.read()
        self.assertIn("```text\n" + stdout + "```", page,
                      "the page's copy of --help differs from the program's")


if __name__ == "__main__":
    short_names.main()
