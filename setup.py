"""The build of the Python package for pip and `python3 -m build` (pyproject.toml names
setuptools as the backend): the compiled hypermeridian._core comes from the project's own CMake
build, configured for the Python that runs this file, so it gets the flags every other target
gets (no contraction, no link-time optimisation); the rest of the package is python/hypermeridian/
as it stands. The web pages go inside the package where scripts/web has built them, so that
show() finds them in an installed wheel too."""

import glob
import importlib.util
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
# setuptools' own folders under build/, beside the CMake presets' and out of the source tree.
WORK = os.path.join("build", "python-package")
os.makedirs(os.path.join(ROOT, WORK), exist_ok=True)
PAGES = ("hypermeridian.html", "hypermeridian-net.html", "hypermeridian-polytope.html")


def check_interpreter():
    """Stops a build with a Python that lacks NumPy (or wheel, for a wheel) at once, naming
    Debian's: another interpreter first on PATH, or a venv made without Debian's site packages,
    would otherwise fail deep in the build with a message that names neither."""
    # pip's metadata for a wheel (dist_info) already needs wheel.
    wheel = {"bdist_wheel", "dist_info"} & set(sys.argv)
    if not wheel and not {"build_ext", "install", "develop", "editable_wheel"} & set(sys.argv):
        return
    wanted = [("numpy", "NumPy")] + ([("wheel", "wheel")] if wheel else [])
    missing = [name for module, name in wanted if importlib.util.find_spec(module) is None]
    if missing:
        sys.exit("setup.py: this Python (%s) has no %s, which building the module needs.\n"
                 "Debian's /usr/bin/python3 has them (python3-numpy, python3-wheel; "
                 "scripts/install-deps python installs them): make the venv with it,\n"
                 "  /usr/bin/python3 -m venv --system-site-packages VENV\n"
                 % (sys.executable, " and no ".join(missing)))


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(hypermeridian VERSION ([0-9.]+)", f.read(), re.M)
    if not found:
        raise RuntimeError("CMakeLists.txt names no 'project(hypermeridian VERSION X.Y.Z'")
    return found.group(1)


class CMakeBuild(build_ext):
    """Builds the CMake target hypermeridian_python in a build folder of its own and puts the
    module where setuptools packs it."""

    def build_extension(self, ext):
        target = os.path.abspath(self.get_ext_fullpath(ext.name))
        folder = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(8, os.cpu_count() or 1)))
        pages = os.environ.get("HM_WEB_PAGE_DIR", os.path.join(ROOT, "build", "web"))
        configure = ["cmake", "-S", ROOT, "-B", folder, "-DCMAKE_BUILD_TYPE=Release",
                     "-DHM_BUILD_TESTS=OFF", "-DHM_BUILD_BENCH=OFF",
                     "-DHM_PYTHON=" + sys.executable, "-DHM_WEB_PAGE_DIR=" + pages]
        # pybind11's CMake files: a distribution's (Debian's pybind11-dev) are found by CMake
        # itself; pybind11 installed by pip says where its own are.
        try:
            import pybind11
            configure.append("-Dpybind11_DIR=" + pybind11.get_cmake_dir())
        except ImportError:
            pass
        subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", folder, "--target", "hypermeridian_python", "-j",
                        jobs], check=True)
        built = glob.glob(os.path.join(folder, "python", "hypermeridian", "_core*.so"))
        if len(built) != 1:
            raise RuntimeError("the CMake build made %s, not one _core module" % built)
        package = os.path.dirname(target)
        os.makedirs(package, exist_ok=True)
        shutil.copyfile(built[0], target)
        found = [name for name in PAGES if os.path.isfile(os.path.join(pages, name))]
        if found:
            os.makedirs(os.path.join(package, "web"), exist_ok=True)
            for name in found:
                shutil.copyfile(os.path.join(pages, name), os.path.join(package, "web", name))
        else:
            sys.stderr.write("setup.py: no web pages in %s (scripts/web builds them): "
                             "hypermeridian.show() will say so\n" % pages)


check_interpreter()
setup(
    version=project_version(),
    packages=["hypermeridian"],
    package_dir={"": "python"},
    package_data={"hypermeridian": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("hypermeridian._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    options={"build": {"build_base": WORK}, "egg_info": {"egg_base": WORK}},
)
