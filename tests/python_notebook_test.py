#!/usr/bin/python3
"""The example notebook, examples/hypermeridian.ipynb, executed as its users run it from a venv
that holds the package: the venv's own kernel registered (ipykernel install --sys-prefix, as the
Python page says; Debian's kernel would start /usr/bin/python3, which does not see the venv),
then nbconvert by the venv's Python (Debian's, which stops at a cell's error),
and the executed notebook opened in headless chromium: the viewer that show() put inline, a page
in an iframe's srcdoc, writes its first frame's trace, the README's start trace line for line,
and the polytope window's page shows the polytope show() asked for.
show() where no page was built says how to build one.

Usage: python_notebook_test.py MODULE_DIR NOTEBOOK ARTIFACTS"""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
import browser  # noqa: E402
import short_names  # noqa: E402

MODULE_DIR, NOTEBOOK, ARTIFACTS = (os.path.abspath(a) for a in sys.argv[1:4])
README = os.path.join(HERE, os.pardir, "README.md")


# The venv's commands as the Python page gives them, with the venv's Python in front.
REGISTER = ["-m", "ipykernel", "install", "--sys-prefix"]
NBCONVERT = ["-m", "nbconvert", "--to", "html", "--execute"]
VENV = tempfile.mkdtemp(prefix="hm-notebook-venv-")


def make_venv():
    """A venv that sees Debian's NumPy and Jupyter, the build's package in it through a .pth
    file (the pip install itself is python.package's), and its own kernel registered."""
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", VENV],
                   check=True, stdin=subprocess.DEVNULL, timeout=120)
    site = subprocess.run([os.path.join(VENV, "bin", "python"), "-c",
                           "import sysconfig; print(sysconfig.get_path('purelib'))"],
                          capture_output=True, text=True, check=True, timeout=60).stdout.strip()
    with open(os.path.join(site, "hypermeridian-build.pth"), "w") as f:
        f.write(MODULE_DIR + "\n")
    subprocess.run([os.path.join(VENV, "bin", "python")] + REGISTER, check=True,
                   capture_output=True, stdin=subprocess.DEVNULL, timeout=120)


def execute(notebook, out_dir):
    env = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    env["PYDEVD_DISABLE_FILE_VALIDATION"] = "1"
    return subprocess.run([os.path.join(VENV, "bin", "python")] + NBCONVERT
                          + [notebook, "--output-dir", out_dir], capture_output=True, text=True,
                          env=env, timeout=300, stdin=subprocess.DEVNULL)


def start_trace():
    """The start frame as the README shows it under "What the viewer shows"."""
    with open(README) as f:
        readme = f.read()
    block = re.search(r"```text\n( +Start Draw +\n.*?)```", readme, re.S).group(1)
    return block.splitlines()


class Notebook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(ARTIFACTS, exist_ok=True)
        make_venv()
        cls.result = execute(NOTEBOOK, ARTIFACTS)
        cls.html = os.path.join(ARTIFACTS, "hypermeridian.html")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(VENV, ignore_errors=True)

    def test_the_python_page_gives_these_commands(self):
        with open(os.path.join(HERE, os.pardir, "docs", "python.md")) as f:
            page = f.read()
        for command in (REGISTER, NBCONVERT):
            with self.subTest(" ".join(command)):
                self.assertIn("~/hm-venv/bin/python " + " ".join(command), page)

    def test_every_cell_runs(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr[-4000:])
        with open(self.html) as f:
            page = f.read()
        # The collection's file as to_text() wrote it, and the three pages inline.
        self.assertIn("2 0 0 1\n2\n6 90 0 0 1 0 0 0\n2 1 0 0 0 0.25\n", page)
        self.assertEqual(page.count("<iframe srcdoc="), 3)

    def test_a_cell_error_fails_the_run(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(NOTEBOOK) as f:
                notebook = json.load(f)
            notebook["cells"].insert(2, {"cell_type": "code", "execution_count": None,
                                         "metadata": {}, "outputs": [],
                                         "source": "hm.read_collection('no such file.txt')"})
            broken = os.path.join(folder, "broken.ipynb")
            with open(broken, "w") as f:
                json.dump(notebook, f)
            result = execute(broken, folder)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("FileNotFoundError", result.stderr)

    def test_the_inline_viewer_draws_its_start_frame(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr[-4000:])
        want = start_trace()
        with browser.Browser(os.path.join(ARTIFACTS, "chromium")) as chromium:
            page = chromium.open(self.html)
            # The inline pages write to the one console, the net window's line and the polytope
            # window's frames (which start as the viewer's do) among the viewer's: the viewer's
            # frame is the run of lines from its first "Start Draw" that its second line follows.
            def first_frame(logs):
                starts = [i for i, line in enumerate(logs[:-1])
                          if line == want[0] and logs[i + 1] == want[1]]
                return logs[starts[0]:starts[0] + len(want)] if starts else []

            lines = page.wait_for(lambda logs: len(first_frame(logs)) == len(want), 60,
                                  "the inline viewer's first frame")
            # The page's own document is the notebook; the frames come from its iframes.
            self.assertEqual(page.evaluate("document.querySelectorAll('iframe[srcdoc]').length"),
                             3)
            shown = "Polytope 600-cell: 120 vertices, 720 edges, 1200 faces, 600 cells"
            page.wait_for(lambda logs: shown in logs, 60, "the inline polytope window's 600-cell")
            shot = page.send("Page.captureScreenshot", {"format": "png"})["data"]
            with open(os.path.join(ARTIFACTS, "notebook.png"), "wb") as f:
                f.write(base64.b64decode(shot))
        self.assertEqual(first_frame(lines), want)


class ShowPolytope(unittest.TestCase):
    def test_the_polytope_asked_for_goes_into_the_page(self):
        code = ("import hypermeridian as hm\n"
                "print(hm.show('polytope', polytope='x5o x6o</script>').html.count("
                "'var HM_START = {\"polytope\": \"x5o x6o<\\\\/script>\"};'))\n"
                "print(hm.show('polytope').html.count('var HM_START = {};'))\n"
                "for program, polytope in (('net', '24-cell'), ('polytope', 24)):\n"
                "    try:\n        hm.show(program, polytope=polytope)\n"
                "    except (ValueError, TypeError) as e:\n        print(type(e).__name__, e)\n")
        result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                                timeout=60, stdin=subprocess.DEVNULL,
                                env=dict(os.environ, PYTHONPATH=MODULE_DIR))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            "1", "1", "ValueError polytope is for the program 'polytope', not 'net'",
            "TypeError polytope must be a name or a diagram (str), not int"])


class ShowWithoutPages(unittest.TestCase):
    def test_names_scripts_web(self):
        """A package whose pages were never built: show() says where it looked and what to run."""
        with tempfile.TemporaryDirectory() as folder:
            package = os.path.join(folder, "hypermeridian")
            shutil.copytree(os.path.join(MODULE_DIR, "hypermeridian"), package)
            with open(os.path.join(package, "_pages.py"), "w") as f:
                f.write("FOLDERS = [%r]\n" % os.path.join(folder, "nowhere"))
            code = ("import sys; sys.path.insert(0, %r); import hypermeridian as hm\n"
                    "try:\n    hm.show('net')\nexcept FileNotFoundError as e:\n    print(e)\n"
                    "try:\n    hm.show('window')\nexcept ValueError as e:\n    print(e)\n"
                    % folder)
            result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                                    timeout=60, stdin=subprocess.DEVNULL)
            missing, other = result.stdout.splitlines()
            self.assertIn("hypermeridian-net.html", missing)
            self.assertIn(os.path.join(folder, "nowhere"), missing)
            self.assertIn("scripts/web", missing)
            self.assertEqual(other,
                             "program must be 'viewer', 'net' or 'polytope', not 'window'")


if __name__ == "__main__":
    short_names.main()
