"""The programs the tool can drive: where each is found and how its window is known. The
windows' titles, places and sizes come from windows.py, which the build writes into this
package from the numbers the programs themselves are built with."""

import os
import shutil

from .common import SetupError
from .trace import FRAME_END
from .windows import WINDOWS


class ProgramInfo:
    """Where a program is found and how its window is known."""

    def __init__(self, name, build_path, title, window=None, frame_end=FRAME_END,
                 every_key_draws=True):
        self.name = name
        self.build_path = build_path  # relative to the top of a build tree
        self.title = title            # the start of its window title
        self.window = window          # (x, y, width, height) where it opens, when known
        self.frame_end = frame_end    # the trace line that ends a frame; None if it has none
        # Whether every key that types a character draws a frame, so that a key line's frames
        # can be counted; where not, the tool waits for the program to answer its keys.
        self.every_key_draws = every_key_draws


def _info(name, build_path, **kwargs):
    window = WINDOWS[name]
    return ProgramInfo(name, build_path, window["title"],
                       (window["x"], window["y"], window["width"], window["height"]), **kwargs)


PROGRAMS = {
    "hypermeridian": _info("hypermeridian", "app/hypermeridian"),
    # The net window writes a status line when figure or angle change, not a trace per frame.
    "hypermeridian-net": _info("hypermeridian-net", "hypermeridian-net/hypermeridian-net",
                               frame_end=None),
    # The polytope window traces every frame, but draws none for a key it does not take.
    "hypermeridian-polytope": _info("hypermeridian-polytope",
                                    "hypermeridian-polytope/hypermeridian-polytope",
                                    every_key_draws=False),
}


def find_program(info, here):
    """The program's binary: installed beside this tool, in the build tree this tool sits in, in
    the build tree of the source tree it sits in, or on PATH."""
    candidates = [os.path.join(here, info.name),
                  os.path.join(here, os.pardir, info.build_path),
                  os.path.join(here, os.pardir, "build", "release", info.build_path)]
    for path in candidates:
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return os.path.normpath(path)
    found = shutil.which(info.name)
    if found:
        return found
    raise SetupError("no %s program found (looked in %s and on PATH); build it or name it with "
                     "--binary" % (info.name, ", ".join(os.path.normpath(c) for c in candidates)))
