#!/usr/bin/python3
"""The include rules of the layers: each subsystem folder includes only from itself and the
folders below it ("..." or <...>), and no program other than the viewer includes the viewer's own
folder. The link lines enforce the same for symbols; this catches a header-only include that runs
upward. Each folder's CMakeLists.txt gives sources and include folders only to the targets it
makes itself: a folder that pushed files into another folder's target would be an arrow the link
lines do not show. And the programs call only the GLUT functions of the platform contract
(shell/glut_contract.h), every one of which the web platform defines.

Usage: layering_check.py [ROOT]"""

import os
import re
import shutil
import sys
import tempfile
import unittest

import short_names

# Folder -> the folders its files may include from (itself included).
BELOW = {
    "common": {"common"},
    # The browser's GL (web/gl) is the web platform's GL, below everything as the system's GL is
    # natively; the shell's web side stands on it. The pages in web/ hold no C++.
    "web": {"common", "web"},
    "shell": {"common", "shell", "web"},
    "view": {"common", "view"},
    "hyper": {"common", "hyper"},
    "affine": {"common", "affine"},
    "figures": {"common", "figures"},
    "polytope": {"common", "polytope"},
    "solid": {"common", "solid"},
    "figure_input": {"common", "affine", "polytope", "figure_input"},
    "app": {"common", "shell", "view", "hyper", "affine", "figures", "app"},
}
# Folders that are not shipped code: tests, benchmarks and the recording GL see everything.
FREE = {"tests", "bench", "testing", "build", "scripts", "docs", ".git"}
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">/]+)/')


ROOT = None


def shipped_folders(root):
    """The top folders of shipped code: every folder of the tree but those that are not."""
    return [top for top in sorted(os.listdir(root))
            if top not in FREE and os.path.isdir(os.path.join(root, top))]


def sources(root, top):
    """The C++ files below root/top, as (path, lines)."""
    for base, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(base, name)
                with open(path, errors="replace") as f:
                    yield path, f.read().splitlines()


def upward_includes(root):
    problems = []
    folders = set(shipped_folders(root))
    for top in sorted(folders):
        # A companion program may use every subsystem but the viewer's application.
        allowed = BELOW.get(top, set(BELOW) - {"app", "web"} | {top})
        for path, lines in sources(root, top):
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                # <...> names one of ours when its first part is a folder of the tree.
                if match and match.group(1) in folders and match.group(1) not in allowed:
                    problems.append("%s:%d includes %s/, above its layer"
                                    % (os.path.relpath(path, root), number, match.group(1)))
    return problems


CONTRACT = os.path.join("shell", "glut_contract.h")
CONTRACT_GROUP = re.compile(r"#define (HM_GLUT_\w+)\(X\)((?:.*\\\n)*.*)")
CALL = re.compile(r"\b(glut[A-Z]\w*)\s*\(")
# A glut name at the start of a line, after a type: the program's own function, not GLUT's.
OWN = re.compile(r"^[A-Za-z][\w:<>*& ]*[\s*&](glut[A-Z]\w*)\s*\(")
# Where the web platform defines GLUT's functions: its window and events, and its GL.
WEB_GLUT = [os.path.join("shell", "web"), os.path.join("web", "gl")]


def contract(root):
    """{group: [function, ...]} of the contract header."""
    with open(os.path.join(root, CONTRACT)) as f:
        text = f.read()
    return {group: re.findall(r"X\((\w+)\)", body)
            for group, body in CONTRACT_GROUP.findall(text)}


def calls_outside_contract(root):
    """Calls of GLUT functions the contract does not name: the shell (its platform sides) may
    call every one, the programs and the libraries below them all but the window's."""
    groups = contract(root)
    every = {name for names in groups.values() for name in names}
    programs = every - set(groups.get("HM_GLUT_WINDOW", []))
    problems = []
    for top in shipped_folders(root):
        if top == "web":
            continue  # the web platform's GL, which implements GLUT's drawing
        allowed = every if top == "shell" else programs
        files = [(p, lines) for p, lines in sources(root, top)
                 if not p.startswith(os.path.join(root, "shell", "web") + os.sep)]
        own = {m.group(1) for _, lines in files for line in lines for m in [OWN.match(line)] if m}
        for path, lines in files:
            for number, line in enumerate(lines, 1):
                code = line.split("//", 1)[0]
                for name in CALL.findall(code):
                    if name not in allowed and name not in own:
                        problems.append("%s:%d calls %s, %s" % (
                            os.path.relpath(path, root), number, name,
                            "outside the platform contract (%s)" % CONTRACT if name not in every
                            else "the window's, which only the shell opens"))
    return problems


def undefined_on_the_web(root):
    """The contract's functions that the web platform does not define."""
    defined = set()
    for folder in WEB_GLUT:
        for _, lines in sources(root, folder):
            defined |= {m.group(1) for line in lines for m in [OWN.match(line)] if m}
    return ["%s names %s, which the web platform (%s) does not define"
            % (CONTRACT, name, ", ".join(WEB_GLUT))
            for names in contract(root).values() for name in names if name not in defined]


MADE = re.compile(r'\badd_(?:library|executable)\s*\(\s*([\w:.-]+)')
GIVEN = re.compile(r'\btarget_(?:sources|include_directories)\s*\(\s*([\w:.-]+)')


def foreign_targets(root):
    problems = []
    for base, folders, files in os.walk(root):
        folders[:] = [f for f in folders
                      if os.path.relpath(os.path.join(base, f), root) not in FREE]
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(base, "CMakeLists.txt")
        with open(path) as f:
            text = f.read()
        made = set(MADE.findall(text))
        for number, line in enumerate(text.splitlines(), 1):
            match = GIVEN.search(line.split("#", 1)[0])
            if match and match.group(1) not in made:
                problems.append("%s:%d gives files to %s, a target made elsewhere"
                                % (os.path.relpath(path, root), number, match.group(1)))
    return problems


class Layering(unittest.TestCase):

    def test_no_include_runs_upward(self):
        self.assertEqual(upward_includes(ROOT), [])

    def test_no_folder_fills_another_folders_target(self):
        self.assertEqual(foreign_targets(ROOT), [])

    def test_programs_call_only_the_contracts_glut(self):
        self.assertEqual(calls_outside_contract(ROOT), [])

    def test_the_web_platform_defines_the_contract(self):
        self.assertEqual(undefined_on_the_web(ROOT), [])


class PlantedTree(unittest.TestCase):
    """The checks on a small tree written here, with the faults they must find planted in it."""

    FILES = {
        CONTRACT: "#define HM_GLUT_WINDOW(X) \\\n    X(glutInit)\n"
                  "#define HM_GLUT_EVENTS(X) \\\n    X(glutMainLoop) \\\n    X(glutSwapBuffers)\n",
        "shell/window.cpp": "void open() {\n    glutInit(0, 0);\n}\n",
        "shell/web/glut_window.cpp": "void glutInit(int*, char**) {}\nvoid glutMainLoop() {}\n",
        "common/geometry.h": '#include <vector>\n#include <GL/gl.h>\n#include "common/x.h"\n',
        "app/main.cpp": "int main() {\n    glutMainLoop(); // glutIdleFunc(f) said here\n}\n",
        "hypermeridian-new/options.cpp": "bool glutFlag(const char* word) {\n"
                                         "    return glutFlag(word);\n}\n",
    }

    def tree(self, extra):
        root = tempfile.mkdtemp(prefix="hm-layering-")
        self.addCleanup(shutil.rmtree, root)
        for name, text in dict(self.FILES, **extra).items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        return root

    def test_a_sound_tree_passes(self):
        root = self.tree({})
        self.assertEqual(upward_includes(root), [])
        self.assertEqual(calls_outside_contract(root), [])
        self.assertEqual(undefined_on_the_web(root), ["%s names glutSwapBuffers, which the web "
                                                      "platform (shell/web, web/gl) does not "
                                                      "define" % CONTRACT])

    def test_an_upward_include_in_angle_brackets(self):
        root = self.tree({"polytope/hull.h": "", "common/bad.h": "#include <polytope/hull.h>\n"})
        self.assertEqual(upward_includes(root),
                         ["common/bad.h:1 includes polytope/, above its layer"])

    def test_an_upward_include_in_quotes(self):
        root = self.tree({"common/bad.h": '#include "app/state.h"\n'})
        self.assertEqual(upward_includes(root), ["common/bad.h:1 includes app/, above its layer"])

    def test_a_call_outside_the_contract_in_any_program_folder(self):
        root = self.tree({"hypermeridian-new/window.cpp": "void f() {\n    glutIdleFunc(f);\n}\n"})
        self.assertEqual(calls_outside_contract(root), [
            "hypermeridian-new/window.cpp:2 calls glutIdleFunc, outside the platform contract "
            "(%s)" % CONTRACT])

    def test_a_window_call_outside_the_shell(self):
        root = self.tree({"view/v.cpp": "void f() {\n    glutInit(0, 0);\n}\n"})
        self.assertEqual(calls_outside_contract(root), [
            "view/v.cpp:2 calls glutInit, the window's, which only the shell opens"])


if __name__ == "__main__":
    ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    short_names.main()
