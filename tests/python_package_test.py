#!/usr/bin/python3
"""The Python package as its users install it: `cmake --install` into a prefix (the package in
PREFIX/lib/python3.X/site-packages, which is the user site when the prefix is Python's user base,
the web pages in PREFIX/share/hypermeridian/web), imported from there and type-checked by mypy;
and `pip install --no-build-isolation` in a venv made with --system-site-packages, and a wheel
built by `python3 -m build`, each imported from another folder.

Usage: python_package_test.py SOURCE_ROOT BUILD_DIR PAGE_DIR"""

import glob
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import textwrap
import unittest
import zipfile

import short_names

ROOT, BUILD, PAGES = sys.argv[1:4]
PYTHON = sys.executable
SITE = "lib/python%d.%d/site-packages" % sys.version_info[:2]
PAGE_NAMES = ("hypermeridian.html", "hypermeridian-net.html", "hypermeridian-polytope.html")


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"^project\(hypermeridian VERSION (\S+)", f.read(), re.M).group(1)


def clean_env(**extra):
    """The environment without anything that points Python at the build tree."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    env.update(extra)
    return env


def run(command, timeout=300, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                          stdin=subprocess.DEVNULL, **kwargs)


# What an installed package must answer from a folder that is not the source tree: where it was
# imported from, its version, a sample projected as the viewer's second vertex (the viewer's
# OBJ has -0.057341605 0 0.98768836), and where show() found the viewer's page.
PROBE = textwrap.dedent("""\
    import hypermeridian as hm
    print(hm.__file__)
    print(hm.__version__)
    print(*hm.project(hm.hypermeridian_points()[0], (2, 0, 0, 1))[1])
    try:
        print(hm.show("viewer").path)
    except FileNotFoundError as e:
        print("no page:", e)
    """)


def pages_built():
    return all(os.path.isfile(os.path.join(PAGES, name)) for name in PAGE_NAMES)


class CMakeInstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.folder.name, "prefix")
        cls.elsewhere = os.path.join(cls.folder.name, "elsewhere")
        os.mkdir(cls.elsewhere)
        cls.install = run(["cmake", "--install", BUILD, "--prefix", cls.prefix])
        cls.package = os.path.join(cls.prefix, SITE, "hypermeridian")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def user_python(self, args, **kwargs):
        # The prefix as Python's user base: its user site is PREFIX/lib/python3.X/site-packages,
        # as ~/.local's is.
        return run([PYTHON] + args, cwd=self.elsewhere,
                   env=clean_env(PYTHONUSERBASE=self.prefix), **kwargs)

    def test_installed_where_python_looks(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)
        for name in ("__init__.py", "__init__.pyi", "py.typed"):
            with self.subTest(name):
                self.assertTrue(os.path.isfile(os.path.join(self.package, name)))
        self.assertEqual(len(glob.glob(os.path.join(self.package, "_core.cpython-*.so"))), 1)
        result = self.user_python(["-c", PROBE])
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], os.path.join(self.package, "__init__.py"))
        self.assertEqual(lines[1], project_version())
        self.assertEqual(lines[2], "-0.057341605 0.0 0.98768836")

    def test_web_pages(self):
        installed = os.path.join(self.prefix, "share", "hypermeridian", "web")
        result = self.user_python(["-c", PROBE])
        shown = result.stdout.splitlines()[3]
        if not pages_built():
            # Nothing to install: the install says so and show() names scripts/web.
            self.assertIn("run scripts/web", self.install.stdout)
            self.assertTrue(shown.startswith("no page:"), shown)
            self.assertIn("scripts/web", shown)
            self.skipTest("no web pages in %s (scripts/web builds them)" % PAGES)
        for name in PAGE_NAMES:
            with self.subTest(name):
                with open(os.path.join(PAGES, name), "rb") as built, \
                        open(os.path.join(installed, name), "rb") as copy:
                    self.assertEqual(built.read(), copy.read())
        self.assertEqual(shown, os.path.join(installed, "hypermeridian.html"))

    def test_types(self):
        """mypy reads the installed package's hints: a typed use passes, and wrong uses are
        caught with the types the hints give (which they would not be, were the package Any)."""
        good = textwrap.dedent("""\
            import numpy as np
            import numpy.typing as npt
            import hypermeridian as hm

            c: hm.Collection = hm.read_collection("move.txt")
            moved: npt.NDArray[np.float32] = c.map(hm.hypermeridian_points(), step=0.5)
            flat: npt.NDArray[np.float32] = hm.project(moved, c.vector)
            faces: npt.NDArray[np.float64] = hm.net_faces(90.0, figure="cube")
            version: str = hm.__version__
            page: hm.Page = hm.show("net")
            html: str = page._repr_html_()
            turned: hm.Page = hm.show("polytope", polytope="24-cell")
            """)
        bad = textwrap.dedent("""\
            import hypermeridian as hm

            count: int = hm.__version__
            hm.net_faces("ninety")
            hm.show("window")
            """)
        cache = os.path.join(self.folder.name, "mypy-cache")
        for name, text, code, wanted in (
                ("a typed use", good, 0, []),
                ("wrong uses", bad, 1, ['bad.py:3: error: Incompatible types in assignment '
                                        '(expression has type "str", variable has type "int")',
                                        'bad.py:4: error: Argument 1 to "net_faces" has '
                                        'incompatible type "str"; expected "float"',
                                        'bad.py:5: error: Argument 1 to "show" has incompatible '
                                        'type "Literal[\'window\']"'])):
            with self.subTest(name):
                path = os.path.join(self.elsewhere, "good.py" if code == 0 else "bad.py")
                with open(path, "w") as f:
                    f.write(text)
                result = self.user_python(["-m", "mypy", "--python-executable", PYTHON,
                                           "--cache-dir", cache, os.path.basename(path)])
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                for line in wanted:
                    self.assertIn(line, result.stdout)


def build_files(root):
    """What the CMake build reads from the source tree, by its own words: the CMakeLists.txt of
    every folder add_subdirectory() adds, from the top one down, and every file include()d by
    a path inside the tree."""
    found, folders = set(), [""]
    while folders:
        folder = folders.pop()
        listing = os.path.join(folder, "CMakeLists.txt")
        found.add(listing)
        with open(os.path.join(root, listing)) as f:
            text = re.sub(r"#.*", "", f.read())
        for added in re.findall(r"add_subdirectory\(\s*([^\s)]+)", text):
            folders.append(os.path.normpath(os.path.join(folder, added)))
        for included in re.findall(r"\binclude\(\s*([^\s)]+\.cmake)", text):
            found.add(os.path.normpath(os.path.join(folder, included)))
    return sorted(found)


class Sdist(unittest.TestCase):
    """The source distribution: `python3 -m build` makes it and the wheel from it, and the sdist
    holds every file the build reads, so that pip builds and installs it in a fresh venv."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.dist = os.path.join(cls.folder.name, "dist")
        # As the packaging page has it, from the tree's top folder: -P keeps the tree's build/
        # folder from being imported as the package build.
        cls.built = run([PYTHON, "-P", "-m", "build", "--no-isolation", "--outdir", cls.dist],
                        cwd=ROOT, timeout=900, env=clean_env(HM_WEB_PAGE_DIR=PAGES))
        found = glob.glob(os.path.join(cls.dist, "*.tar.gz"))
        cls.sdist = found[0] if len(found) == 1 else None

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_sdist_holds_every_file_the_build_reads(self):
        self.assertIsNotNone(self.sdist, self.built.stdout[-3000:] + self.built.stderr[-3000:])
        prefix = "hypermeridian-%s/" % project_version()
        with tarfile.open(self.sdist) as tar:
            names = {n[len(prefix):] for n in tar.getnames() if n.startswith(prefix)}
        wanted = build_files(ROOT)
        self.assertIn("polytope/CMakeLists.txt", wanted)
        for name in wanted:
            with self.subTest(name):
                self.assertTrue(name in names,
                                "the sdist has no %s: MANIFEST.in leaves it out" % name)

    def test_wheel_built_from_the_sdist(self):
        self.assertEqual(self.built.returncode, 0,
                         self.built.stdout[-3000:] + self.built.stderr[-3000:])
        self.assertEqual(len(glob.glob(os.path.join(self.dist, "*.whl"))), 1,
                         os.listdir(self.dist))

    def test_sdist_installs_into_a_fresh_venv(self):
        self.assertIsNotNone(self.sdist, self.built.stderr[-3000:])
        venv = os.path.join(self.folder.name, "venv")
        elsewhere = os.path.join(self.folder.name, "elsewhere")
        os.mkdir(elsewhere)
        subprocess.run([PYTHON, "-m", "venv", "--system-site-packages", venv], check=True,
                       stdin=subprocess.DEVNULL, timeout=120)
        python = os.path.join(venv, "bin", "python")
        result = run([python, "-m", "pip", "install", "--no-build-isolation", self.sdist],
                     cwd=elsewhere, timeout=900, env=clean_env(PIP_NO_INDEX="1"))
        self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr[-3000:])
        result = run([python, "-c", PROBE], cwd=elsewhere, env=clean_env())
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], os.path.join(venv, SITE, "hypermeridian", "__init__.py"))
        self.assertEqual(lines[1:3], [project_version(), "-0.057341605 0.0 0.98768836"])


class WrongInterpreter(unittest.TestCase):
    """pip in a venv whose Python has neither NumPy nor wheel (one made without Debian's site
    packages, as another interpreter would be): setup.py says so and names Debian's."""

    def test_says_what_is_missing(self):
        with tempfile.TemporaryDirectory() as folder:
            venv = os.path.join(folder, "bare")
            subprocess.run([PYTHON, "-m", "venv", venv], check=True, stdin=subprocess.DEVNULL,
                           timeout=120)
            result = run([os.path.join(venv, "bin", "python"), "-m", "pip", "install",
                          "--no-build-isolation", ROOT], cwd=folder, timeout=300,
                         env=clean_env(PIP_NO_INDEX="1"))
        self.assertNotEqual(result.returncode, 0)
        output = result.stdout + result.stderr
        for words in ("has no NumPy", "/usr/bin/python3 -m venv --system-site-packages"):
            with self.subTest(words):
                self.assertIn(words, output)


class PipAndWheel(unittest.TestCase):
    """A venv that sees Debian's NumPy, the package installed into it by pip from the source
    tree with the backend Debian has, and a wheel."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.venv = os.path.join(cls.folder.name, "venv")
        cls.elsewhere = os.path.join(cls.folder.name, "elsewhere")
        os.mkdir(cls.elsewhere)
        subprocess.run([PYTHON, "-m", "venv", "--system-site-packages", cls.venv], check=True,
                       stdin=subprocess.DEVNULL, timeout=120)
        cls.python = os.path.join(cls.venv, "bin", "python")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def venv_run(self, args, timeout=600):
        return run([self.python] + args, cwd=self.elsewhere, timeout=timeout,
                   env=clean_env(HM_WEB_PAGE_DIR=PAGES, PIP_NO_INDEX="1"))

    def test_pip_install_then_wheel(self):
        result = self.venv_run(["-m", "pip", "install", "--no-build-isolation", ROOT])
        self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr[-3000:])
        result = self.venv_run(["-c", PROBE])
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        site = os.path.join(self.venv, SITE, "hypermeridian")
        self.assertEqual(lines[0], os.path.join(site, "__init__.py"))
        self.assertEqual(lines[1:3], [project_version(), "-0.057341605 0.0 0.98768836"])
        if pages_built():
            self.assertEqual(lines[3], os.path.join(site, "web", "hypermeridian.html"))

        dist = os.path.join(self.folder.name, "dist")
        result = run([self.python, "-m", "build", "--wheel", "--no-isolation", "--outdir", dist,
                      ROOT], cwd=self.elsewhere, timeout=600,
                     env=clean_env(HM_WEB_PAGE_DIR=PAGES))
        self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr[-3000:])
        wheels = os.listdir(dist)
        self.assertEqual(len(wheels), 1, wheels)
        self.assertTrue(wheels[0].startswith("hypermeridian-%s-cp%d%d-" % (
            (project_version(),) + sys.version_info[:2])), wheels[0])
        with zipfile.ZipFile(os.path.join(dist, wheels[0])) as wheel:
            names = wheel.namelist()
            metadata = wheel.read("hypermeridian-%s.dist-info/METADATA"
                                  % project_version()).decode()
        wanted = ["hypermeridian/__init__.py", "hypermeridian/__init__.pyi",
                  "hypermeridian/py.typed"]
        if pages_built():
            wanted += ["hypermeridian/web/" + name for name in PAGE_NAMES]
        for name in wanted:
            with self.subTest(name):
                self.assertIn(name, names)
        self.assertEqual(len([n for n in names if re.match(r"hypermeridian/_core\..*\.so$", n)]),
                         1)
        self.assertIn("Requires-Dist: numpy", metadata)


if __name__ == "__main__":
    short_names.main()
