"""The source tree as git has it, for the tests that build or run from a copy of it: the files git
tracks, as they are in the tree (edits not yet committed included), and nothing else lying there
(build folders, caches, logs)."""

import os
import subprocess


def tracked_files(source):
    """The tracked files that exist in the tree, as paths relative to it."""
    listing = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached"],
                             capture_output=True, check=True, stdin=subprocess.DEVNULL,
                             timeout=60).stdout
    return [name for name in listing.decode().split("\0")
            if name and os.path.lexists(os.path.join(source, name))]


def copy_tracked(source, destination):
    """Copies the tracked files into destination (made if missing), modes kept."""
    os.makedirs(destination, exist_ok=True)
    names = "\0".join(tracked_files(source)).encode()
    pack = subprocess.Popen(["tar", "--null", "-T", "-", "-cf", "-"], cwd=source,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    unpack = subprocess.Popen(["tar", "-xf", "-", "-C", destination], stdin=pack.stdout)
    pack.stdout.close()
    pack.stdin.write(names)
    pack.stdin.close()
    if pack.wait(timeout=300) != 0 or unpack.wait(timeout=300) != 0:
        raise RuntimeError("copying the tracked files of %s into %s failed"
                           % (source, destination))
