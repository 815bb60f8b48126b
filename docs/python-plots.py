#!/usr/bin/python3
"""Makes docs/python.png, the README's picture of the Python module, by running the example
examples/plot_hypermeridian.py with the module of the release build (scripts/docs-pictures runs
this after building).
Usage: docs/python-plots.py [MODULE_FOLDER [PICTURE]] (build/release/python, docs/python.png)."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main(argv):
    if len(argv) > 2:
        sys.stderr.write(__doc__.split("\n")[-1] + "\n")
        return 2
    module = argv[0] if argv else os.path.join(ROOT, "build", "release", "python")
    target = argv[1] if len(argv) > 1 else os.path.join(ROOT, "docs", "python.png")
    env = dict(os.environ, PYTHONPATH=os.path.abspath(module))
    subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "examples", "plot_hypermeridian.py"),
                    target, "--dpi", "80"], env=env, check=True, stdin=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
