#!/usr/bin/python3
"""End to end: the Debian packages. scripts/package builds the source package and its three
binary packages with dpkg-buildpackage twice, side by side, each in a folder of its own, as a
build daemon does (env -i, the unit tests in dh_auto_test): both give the same bytes, lintian
finds nothing to say on the .changes, and debian/rules clean leaves the tree as git has it. The
autopkgtests run against the packages, each in a minimal Debian root of its own
(autopkgtests.py), while the checks here run: the three are
installed together by dpkg into a root of their own and the build is deleted, so what runs
afterwards can only come from the packages. Every program has its manual page, compressed, and
every page renders with man; the copyright file is Debian's machine-readable format naming each
licence that reaches a binary, ours with the text of LICENSE; the changelog names the version;
the README's pages and pictures are beside it and the command-line tool's examples run from the
installed doc folder with the installed programs, printing what they show; the dependencies
name Debian packages installed here; the viewer opens its window under Xvfb, draws the start frame, answers a key and
ends with status 0 when its window is closed; the net window writes its status line; the render
tool takes a shot; the module imports and projects; the three pages, opened where the package puts
them in headless chromium, write their programs' first lines. Purging the three leaves nothing.

The checks take the root the packages were installed into, so debian/tests/installed runs them
against the packages installed on the machine (root /) for autopkgtest."""

import glob
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time

import autopkgtests  # noqa: E402
import browser  # noqa: E402
import first_frame  # noqa: E402
import harness  # noqa: E402
import readme_examples  # noqa: E402
import tree  # noqa: E402

PACKAGES = ["hypermeridian", "python3-hypermeridian", "hypermeridian-web"]

# Each group: one of these packages must be a dependency (Debian 12 names first).
REQUIRED_DEPENDENCIES = {
    "hypermeridian": [("libc6",), ("libglut3.12", "freeglut3"), ("libglx0", "libgl1"),
                      ("libglu1-mesa", "libglu1")],
    "python3-hypermeridian": [("libc6",), ("python3-numpy",), ("python3",)],
    "hypermeridian-web": [],
}

# What the render tool runs beside Python, which the package recommends (apt installs them).
RECOMMENDED = ["python3", "python3-pil", "xvfb", "xdotool", "x11-apps", "imagemagick", "ffmpeg"]

# The pages whose examples run from the installed doc folder.
INSTALLED_EXAMPLES = [os.path.join("docs", "affine.md")]

DOC = os.path.join("usr", "share", "doc", "hypermeridian")
MACHINE_READABLE = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# The licences of what the binaries take in from elsewhere, by what brings it: CLI11 into
# hypermeridian-affine, emscripten's runtime and the X font's glyphs into the pages.
EMBEDDED_LICENCES = {"CLI11": "BSD-3-clause", "emscripten's runtime": "(Expat or NCSA)",
                     "the glyphs of xfonts-base's 8x13": "public-domain"}

VIEWER_PAGE_WORDS = ["Velmora XYQZ. Meridian#1.", "projection vector", "Start Draw",
                     "GLOBAL STEP", "left drag", "middle drag", "right drag", "Ctrl-C",
                     "reads no files", "EXIT STATUS"]


def run(command, log, timeout, env=None):
    """Runs a command with its output appended to the log; its exit code."""
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(command) + "\n").encode())
        out.flush()
        try:
            return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, timeout=timeout, env=env,
                                  check=False).returncode
        except subprocess.TimeoutExpired:
            raise harness.HarnessError("%s took more than %d s (see %s)"
                                       % (command[0], timeout, log))


def output_of(command, timeout=30, env=None):
    try:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout, env=env, check=False)
    except subprocess.TimeoutExpired:
        raise harness.HarnessError("%s took more than %d s" % (" ".join(command), timeout))
    return result.returncode, result.stdout.decode(errors="replace"), \
        result.stderr.decode(errors="replace")


def package_names(field):
    """The package names of a Depends-style field, grouped by alternatives, versions dropped."""
    groups = []
    for group in field.split(","):
        names = [re.sub(r"\s*\(.*\)", "", alt).strip() for alt in group.split("|")]
        names = [n.split(":")[0] for n in names if n]
        if names:
            groups.append(names)
    return groups


def installed(name):
    """Whether an installed package is name or provides it (python3-numpy-abi9 is
    python3-numpy's)."""
    code, out, _ = output_of(["dpkg-query", "-W", "-f=${Status}\t${Package}\t${Provides}\n"])
    for line in out.splitlines():
        status, package, provides = (line.split("\t") + ["", ""])[:3]
        if status.endswith("install ok installed") and (
                package == name or name in [n for group in package_names(provides)
                                            for n in group]):
            return True
    return False


def package_files(debs):
    """The paths the packages hold, files and folders, from their archives."""
    found = set()
    for deb in debs:
        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                                 stdin=subprocess.DEVNULL, timeout=60, check=True).stdout
        for line in listing.splitlines():
            # "mode owner size date time ./path[ -> target]"
            path = os.path.normpath(line.split(None, 5)[5].split(" -> ")[0])
            if path != ".":
                found.add(path)
    return sorted(found)


def check_files(root, source, files):
    problems = []
    for path in files:
        if not path.startswith("usr" + os.sep) and path != "usr":
            problems.append("the packages install %s outside /usr" % path)
    programs = sorted(os.path.basename(p) for p in files
                      if os.path.dirname(p) == os.path.join("usr", "bin"))
    pages = sorted(os.path.basename(p)[:-len(".1.gz")] for p in files
                   if re.match(r"usr/share/man/man1/[^/]+\.1\.gz$", p))
    for path in [os.path.join(root, p) for p in files
                 if re.match(r"usr/share/man/[^/]+/[^/]+$", p)]:
        name = os.path.relpath(path, root)
        if not re.search(r"/man(\d)/[^/]+\.\1\.gz$", name):
            problems.append("%s is not a compressed page of its section" % name)
            continue
        try:
            with gzip.open(path) as f:
                f.read()
        except (OSError, EOFError) as e:
            problems.append("%s does not decompress: %s" % (name, e))
    if "hypermeridian" not in programs:
        problems.append("no usr/bin/hypermeridian in the package")
    for program in programs:
        if not os.access(os.path.join(root, "usr", "bin", program), os.X_OK):
            problems.append("usr/bin/%s is not executable" % program)
        if program not in pages:
            problems.append("usr/bin/%s has no manual page" % program)
    for page in pages:
        if page not in programs:
            problems.append("manual page %s.1 belongs to no program in usr/bin" % page)
    doc = os.path.join(root, DOC)
    # What the README and its pages show or name beside them must be there: their pictures and
    # links, the render scripts they name, the examples they work through.
    shown, named = [], []
    for page in ["README.md"] + sorted(os.path.relpath(p, source) for p in
                                       glob.glob(os.path.join(source, "docs", "*.md"))):
        with open(os.path.join(source, page)) as f:
            text = f.read()
        shown += [os.path.normpath(os.path.join(os.path.dirname(page), link)) for link in
                  re.findall(r"!?\[[^]]*\]\(([^)#]+)\)", text) if "://" not in link]
        named += re.findall(r"`(docs/[\w.-]+\.render)`", text)
    examples = [os.path.relpath(p, source) for p in
                glob.glob(os.path.join(source, "hypermeridian-affine", "examples", "*"))]
    wanted = sorted(set(["README.md", "LICENSE"] + shown + named + examples))
    for name in wanted:
        installed_copy = os.path.join(doc, name)
        if not os.path.isfile(installed_copy):
            problems.append("no usr/share/doc/hypermeridian/%s" % name)
            continue
        with open(installed_copy, "rb") as a, open(os.path.join(source, name), "rb") as b:
            if a.read() != b.read():
                problems.append("usr/share/doc/hypermeridian/%s differs from the source" % name)
    # The Python module's examples beside its own copyright.
    for example in sorted(os.listdir(os.path.join(source, "examples"))):
        path = os.path.join("usr", "share", "doc", "python3-hypermeridian", "examples", example)
        if not os.path.isfile(os.path.join(root, path)):
            problems.append("no %s" % path)
    return programs, problems


def check_pages(root, artifacts, files):
    problems = []
    env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("MANPAGER", None)
    env.pop("PAGER", None)
    for path in [os.path.join(root, p) for p in files
                 if re.match(r"usr/share/man/man[^/]+/[^/]+\.gz$", p)]:
        page = os.path.basename(path)[:-len(".gz")]
        program, section = page.rsplit(".", 1)
        code, text, errors = output_of(["man", "--warnings", "-l", path], env=env)
        with open(os.path.join(artifacts, page + ".txt"), "w") as f:
            f.write(text + errors)
        if code != 0:
            problems.append("man -l %s exited with %d: %s" % (page, code, errors.strip()))
            continue
        if errors.strip():
            problems.append("man -l %s warns: %s" % (page, errors.strip()[:300]))
        words = " ".join(text.split())
        # A file format's page (section 5) has no command line to show.
        headings = ("NAME", "SYNOPSIS", "DESCRIPTION") if section == "1" else ("NAME",
                                                                             "DESCRIPTION")
        for heading in headings:
            if heading not in text.splitlines():
                problems.append("%s has no %s section" % (page, heading))
        if not re.search(r"NAME %s - \S" % re.escape(program), words):
            problems.append("%s: its NAME line does not name %s" % (page, program))
        wide = [line for line in text.splitlines() if len(line) > 80]
        if wide:
            problems.append("%s: %d lines wider than 80 columns, first %r"
                            % (page, len(wide), wide[0]))
        if program == "hypermeridian":
            for word in VIEWER_PAGE_WORDS:
                if word not in words:
                    problems.append("hypermeridian.1 does not say %r" % word)
    return problems


def paragraphs(text):
    """The paragraphs of a Debian control-style file: lists of (field, value), a continuation
    line (starting with a space) kept in its field's value with its newline."""
    found, fields = [], []
    for line in text.split("\n"):
        if not line.strip():
            if fields:
                found.append(fields)
            fields = []
        elif line[0] in " \t":
            if not fields:
                raise ValueError("a continuation line opens a paragraph: %r" % line)
            fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
        else:
            field, colon, value = line.partition(":")
            if not colon:
                raise ValueError("a line with no field name: %r" % line)
            fields.append((field, value.strip()))
    if fields:
        found.append(fields)
    return found


def check_copyright(root, source):
    """Each package's copyright file in the machine-readable format, read here apart from
    debian/copyright's own syntax checks in lintian: the paragraph for every file holds LICENSE's
    holder and text, and the licences of what the binaries take in are named, each with a
    paragraph of its text."""
    texts = set()
    for package in PACKAGES:
        path = os.path.join(root, "usr", "share", "doc", package, "copyright")
        try:
            with open(path) as f:
                texts.add(f.read())
        except OSError as e:
            return ["copyright of %s: %s" % (package, e)]
    if len(texts) != 1:
        return ["the three packages' copyright files differ"]
    try:
        found = [dict(p) for p in paragraphs(texts.pop())]
    except ValueError as e:
        return ["copyright: %s" % e]
    with open(os.path.join(source, "LICENSE")) as f:
        licence = f.read().split("\n")
    holder = next((line[len("Copyright (c) "):] for line in licence
                   if line.startswith("Copyright (c) ")), None)
    # The text proper: from the line after the empty one that follows the copyright line.
    start = next(i for i, line in enumerate(licence) if line.startswith("Copyright (c) ")) + 2
    text = "\n".join(licence[start:]).strip("\n")
    problems = []
    if not found or found[0].get("Format") != MACHINE_READABLE:
        problems.append("copyright: its first paragraph does not name the format %s"
                        % MACHINE_READABLE)
    files = [p for p in found if "Files" in p]
    standalone = {p["License"].split("\n")[0]: p["License"] for p in found
                  if "License" in p and "Files" not in p}
    if not files or files[0].get("Files") != "*":
        return problems + ["copyright: the first Files paragraph is not the one for *"]
    if files[0].get("Copyright") != holder or files[0].get("License") != "Expat":
        problems.append("copyright: Files * is %r under %r, LICENSE says %r under Expat"
                        % (files[0].get("Copyright"), files[0].get("License"), holder))
    body = standalone.get("Expat", "").split("\n")[1:]
    if "\n".join("" if line == " ." else line[1:] for line in body) != text:
        problems.append("copyright: the Expat paragraph's text differs from LICENSE")
    # A holder other than ours must be named in a file the paragraph is about.
    for paragraph in files:
        holders = [h.strip() for h in paragraph.get("Copyright", "").split("\n") if h.strip()]
        problems += ["copyright: %s is named as a holder of %s, and none of those files names it"
                     % (h, paragraph["Files"]) for h in holders
                     if h != holder and not names_holder(source, paragraph["Files"], h)]
    # The licences of the whole (the header's) and of each file.
    named = " and ".join([found[0].get("License", "").split("\n")[0]]
                         + [p.get("License", "") for p in files])
    for what, name in sorted(EMBEDDED_LICENCES.items()):
        if name not in named:
            problems.append("copyright: %s's licence %s is not named" % (what, name))
    for name in set(re.findall(r"[\w.+-]+(?: with [\w ]+? exception)?",
                               named.replace("(", " ").replace(")", " "))) - {"and", "or"}:
        if len(standalone.get(name, "").split("\n")) < 2:
            problems.append("copyright: licence %s has no paragraph with its text" % name)
    return problems


def names_holder(source, patterns, holder):
    """Whether a file of the source matched by the Files patterns names the holder (its name
    without the years before it)."""
    name = re.sub(r"^[0-9, -]+", "", holder).split(",")[0].strip()
    for pattern in patterns.split():
        for path in glob.glob(os.path.join(source, pattern), recursive=True):
            for folder, _, files in os.walk(path) if os.path.isdir(path) else [("", [], [path])]:
                for file in files:
                    try:
                        with open(os.path.join(folder, file), errors="replace") as f:
                            if name in f.read():
                                return True
                    except OSError:
                        pass
    return False


def check_changelog(root, deb):
    """The changelog opens with an entry for the package's own version."""
    code, version, errors = output_of(["dpkg-deb", "-f", deb, "Version"])
    if code != 0:
        return ["dpkg-deb -f Version failed: " + errors.strip()]
    path = os.path.join(root, DOC, "changelog.gz")
    try:
        with gzip.open(path, "rt") as f:
            head = f.readline()
    except (OSError, EOFError) as e:
        return ["changelog.gz: %s" % e]
    if not head.startswith("hypermeridian (%s) " % version.strip()):
        return ["changelog.gz opens with %r, not version %s" % (head, version.strip())]
    return []


def check_lintian(build):
    """scripts/package ran lintian -EvIL +pedantic on the .changes (the source package and the
    binaries): nothing at any level, pedantic and experimental tags included. What the packages
    mean to do anyway is overridden in debian/, each with its reason, and an override that no
    longer matches is itself a tag."""
    try:
        with open(os.path.join(build, "lintian.txt")) as f:
            out = f.read()
    except OSError as e:
        return ["no lintian output: %s" % e]
    return ["lintian: " + tag for tag in out.splitlines() if re.match(r"[EWIPXO]: ", tag)]


def check_overrides(source):
    """Each lintian override in debian/ follows a comment with its reason, and the Installing
    section of the packaging page names every overridden tag."""
    with open(os.path.join(source, "docs", "packaging.md")) as f:
        page = f.read()
    section = page[page.index("## Installing"):].split("\n## ", 1)[0]
    named = set(re.findall(r"`([a-z0-9-]+)`", section))
    problems = []
    files = sorted(glob.glob(os.path.join(source, "debian", "*lintian-overrides"))
                   + [os.path.join(source, "debian", "source", "lintian-overrides")])
    for path in files:
        reason = False
        with open(path) as f:
            for number, line in enumerate(f, 1):
                words = line.split("[")[0].split()
                if line.startswith("#"):
                    reason = True
                elif not words:
                    reason = False
                else:
                    # "[package: ]tag [context]"
                    tag = words[1] if words[0].endswith(":") else words[0]
                    where = "%s:%d" % (os.path.relpath(path, source), number)
                    if not reason:
                        problems.append("%s: override of %s without its reason" % (where, tag))
                    if tag not in named:
                        problems.append("%s: the Installing section of docs/packaging.md does "
                                        "not name %s" % (where, tag))
    return problems


def check_recommends(deb):
    code, field, errors = output_of(["dpkg-deb", "-f", deb, "Recommends"])
    if code != 0:
        return ["dpkg-deb -f Recommends failed: " + errors.strip()]
    named = {name for group in package_names(field) for name in group}
    return ["Recommends (%s) does not name %s" % (field.strip(), name)
            for name in RECOMMENDED if name not in named]


def check_examples(root, source):
    """The manual's command-line examples from the installed doc folder, with the installed
    programs first on PATH: the output the pages show, nothing written there."""
    env = dict(os.environ, PATH=os.path.join(root, "usr", "bin") + os.pathsep
               + os.environ.get("PATH", ""))
    problems = []
    for page in INSTALLED_EXAMPLES:
        problems += ["installed %s: %s" % (page, p) for p in
                     readme_examples.check(os.path.join(root, DOC, page), os.path.join(root, DOC),
                                           env)]
    return problems


def check_dependencies(deb, package):
    problems = []
    code, depends, errors = output_of(["dpkg-deb", "-f", deb, "Depends"])
    if code != 0:
        return ["dpkg-deb -f failed: " + errors.strip()]
    groups = package_names(depends)
    named = {name for group in groups for name in group}
    for wanted in REQUIRED_DEPENDENCIES[package]:
        if not named.intersection(wanted):
            problems.append("%s: Depends (%s) names none of %s"
                            % (package, depends.strip(), " ".join(wanted)))
    # This machine runs the programs, so each dependency must be met here by a real package.
    for group in groups:
        if not any(installed(name) for name in group):
            problems.append("%s: dependency %s is not an installed Debian package"
                            % (package, " | ".join(group)))
    return problems


# The test runs in a mount namespace of its own (see the end of this file): the packages are
# installed by dpkg in a chroot onto an overlay of this machine's root, so their dependencies are
# this machine's packages and their maintainer scripts run as on a real install, while every byte
# written lands in the overlay's upper folder and the machine itself is never touched.
class Overlay:
    """This machine's root seen through an overlay at work/root (the packages' root for the
    checks), with /dev and /proc inside for the maintainer scripts."""

    def __init__(self, work, log):
        self.root = os.path.join(work, "root")
        self.upper = os.path.join(work, "upper")
        self.log = log
        self.mounted = []
        for folder in (self.root, self.upper, os.path.join(work, "overlay-work")):
            os.makedirs(folder)
        self.mount(["-t", "overlay", "overlay", "-o", "lowerdir=/,upperdir=%s,workdir=%s"
                    % (self.upper, os.path.join(work, "overlay-work")), self.root], self.root)
        for system in ("dev", "proc"):
            self.mount(["--rbind", "/" + system, os.path.join(self.root, system)],
                       os.path.join(self.root, system))

    def mount(self, args, target):
        if run(["mount"] + args, self.log, 30) != 0:
            raise harness.HarnessError("mount %s failed (see %s)" % (" ".join(args), self.log))
        self.mounted.append(target)

    def dpkg(self, args, timeout=300):
        # The maintainer scripts (py3compile, py3clean) as on a user's machine: without the
        # tests' Python paths and byte-code folder.
        env = {k: v for k, v in os.environ.items()
               if k not in ("PYTHONPATH", "PYTHONPYCACHEPREFIX", "PYTHONDONTWRITEBYTECODE")}
        return run(["chroot", self.root, "dpkg"] + args, self.log, timeout,
                   env=dict(env, DEBIAN_FRONTEND="noninteractive"))

    def close(self):
        # Lazily: detached at once, so nothing below the folder is the machine's any more.
        while self.mounted:
            run(["umount", "--recursive", "--lazy", self.mounted.pop()], self.log, 30)


def install(overlay, debs):
    """The three installed together by dpkg, their dependencies met by this machine's packages."""
    inside = os.path.join("var", "tmp", "hm-package-debs")
    os.makedirs(os.path.join(overlay.root, inside))
    names = []
    for deb in debs:
        shutil.copy(deb, os.path.join(overlay.root, inside))
        names.append("/" + os.path.join(inside, os.path.basename(deb)))
    code = overlay.dpkg(["--install"] + names)
    shutil.rmtree(os.path.join(overlay.root, inside))
    return code


# What any install and removal writes beside the packages' own files: dpkg's database and log,
# and man-db's index of the manual pages, which its trigger brings up to date.
DPKG_OWN = [os.path.join("var", "lib", "dpkg"), os.path.join("var", "log"),
            os.path.join("var", "cache", "debconf"), os.path.join("var", "cache", "man"),
            os.path.join("var", "tmp")]


def purge(overlay):
    """Purging the three leaves nothing behind: every file or folder the install made is gone
    and no file of the machine's own was removed (what the overlay's upper folder still holds
    is dpkg's records, and the folders of the machine that files were made in), and dpkg's
    database records none of them."""
    code = overlay.dpkg(["--purge"] + PACKAGES)
    if code != 0:
        return ["dpkg --purge exited with %d (see %s)" % (code, overlay.log)]
    problems = []
    for folder, folders, files in os.walk(overlay.upper):
        for name in folders + files:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, overlay.upper)
            if any(relative == own or relative.startswith(own + os.sep) for own in DPKG_OWN):
                continue
            info = os.lstat(path)
            if stat.S_ISCHR(info.st_mode) and info.st_rdev == 0:
                problems.append("the packages removed the machine's /%s" % relative)
            elif not (stat.S_ISDIR(info.st_mode) and os.path.isdir("/" + relative)):
                problems.append("left after purging: /%s" % relative)
    code, out, _ = output_of(["chroot", overlay.root, "dpkg-query", "-W", "-f=${Package}\n"]
                             + PACKAGES)
    if out.strip():
        problems.append("dpkg still records %s" % ", ".join(out.split()))
    return problems


def check_net_window(binary, artifacts):
    """The net window's status line at start, and after a fold key."""
    problems = []
    title = harness.WINDOWS["hypermeridian-net"]["title"]
    with harness.Xvfb(artifacts) as xvfb, \
            harness.Viewer(binary, xvfb, artifacts, name="net", title=title) as net:
        for key, line in ((None, "figure net, angle 180.0 degrees"),
                          ("minus", "figure net, angle 175.0 degrees")):
            if key:
                net.key(key)
            deadline = time.monotonic() + 15
            while line not in net.trace_lines() and net.alive() and time.monotonic() < deadline:
                time.sleep(0.02)
            if line not in net.trace_lines():
                problems.append("net window: no line %r; its last: %r"
                                % (line, net.trace_lines()[-3:]))
                break
    return problems


def check_polytope_window(binary, source, artifacts):
    """The polytope window's start frame as its manual page shows it, a turn key's frame, and
    the 600-cell made by name."""
    problems = []
    title = harness.WINDOWS["hypermeridian-polytope"]["title"]
    with harness.Xvfb(artifacts) as xvfb:
        with harness.Viewer(binary, xvfb, artifacts, name="polytope", title=title) as window:
            frames = window.wait_for_frames(1, timeout=30)
            problems += harness.compare_lines(frames[0], harness.polytope_start_frame(source),
                                              "installed polytope window, first frame")
            window.key("j")
            frames = window.wait_for_frames(2, timeout=30)
            turned = "Rotation row 1 (x,y,z,q) (0.996195 , 0 , 0 , -0.0871557)"
            if frames[1][2] != turned:
                problems.append("installed polytope window: after j %r, not %r"
                                % (frames[1][2], turned))
        with harness.Viewer(binary, xvfb, artifacts, name="600-cell", title=title,
                            args=["--polytope", "600-cell"]) as window:
            frames = window.wait_for_frames(1, timeout=30)
            made = "Polytope 600-cell: 120 vertices, 720 edges, 1200 faces, 600 cells"
            if frames[0][1] != made:
                problems.append("installed polytope window: %r, not %r" % (frames[0][1], made))
    return problems


def check_python_module(root):
    """The package in Debian's dist-packages, imported by Debian's Python 3 from the installed
    tree, with its type hints for type checkers (__init__.pyi and the py.typed marker)."""
    folder = os.path.join(root, "usr", "lib", "python3", "dist-packages")
    package = os.path.join(folder, "hypermeridian")
    problems = []
    if not glob.glob(os.path.join(package, "_core.cpython-*.so")):
        problems.append("no usr/lib/python3/dist-packages/hypermeridian/_core.cpython-*.so")
    for name in ("__init__.py", "__init__.pyi", "py.typed"):
        if not os.path.isfile(os.path.join(package, name)):
            problems.append("no usr/lib/python3/dist-packages/hypermeridian/" + name)
    code, out, errors = output_of(
        ["/usr/bin/python3", "-c", "import hypermeridian as hm; print(hm.__file__); "
         "print(*hm.project(hm.hypermeridian_points()[0], (2, 0, 0, 1))[1])"],
        env=dict(os.environ, PYTHONPATH=folder))
    lines = out.splitlines()
    if code != 0 or len(lines) != 2 or not lines[0].startswith(folder):
        problems.append("the installed module does not import: %s%s" % (out, errors))
    elif lines[1] != "-0.057341605 0.0 0.98768836":  # the second vertex of the viewer's OBJ
        problems.append("the installed module projects the second sample to %s" % lines[1])
    return problems


def check_viewer(binary, artifacts):
    problems = []
    code, out, _ = output_of(["ldd", binary])
    if code != 0 or "not found" in out:
        problems.append("the installed viewer's libraries do not resolve:\n" + out)
    code, out, _ = output_of(["readelf", "-d", binary])
    if "RPATH" in out or "RUNPATH" in out:
        problems.append("the installed viewer keeps a library search path into the build")
    with harness.Xvfb(artifacts) as xvfb, harness.Viewer(binary, xvfb, artifacts) as viewer:
        frames = viewer.wait_for_frames(1, timeout=30)
        viewer.settle(quiet=0.3)
        problems += harness.compare_lines(frames[0], first_frame.START_FRAME,
                                          "installed viewer, first frame")
        viewer.key("q")
        frames = viewer.wait_for_frames(2, timeout=10)
        expected = "Projection Vector (x,y,z,q) (2.09 , 0 , 0 , 1)"
        if frames[1][1] != expected:
            problems.append("after q: got %r, expected %r" % (frames[1][1], expected))
        harness.close_window(xvfb.display, int(viewer.window))
        deadline = time.monotonic() + 10
        while viewer.alive() and time.monotonic() < deadline:
            time.sleep(0.05)
        if viewer.alive():
            problems.append("the viewer did not end when its window was closed")
        elif viewer.process.returncode != 0:
            problems.append("closing the window ended the viewer with status %d"
                            % viewer.process.returncode)
    return problems


def check_render_tool(root, artifacts):
    """The installed render tool finds its module under share and the installed viewer beside
    it, and takes a shot of the start view."""
    tool = os.path.join(root, "usr", "bin", "hypermeridian-render")
    script = os.path.join(artifacts, "one.render")
    with open(script, "w") as f:
        f.write("shot start\n")
    out = os.path.join(artifacts, "render")
    shutil.rmtree(out, ignore_errors=True)
    code, stdout, stderr = output_of([tool, script, out], timeout=120,
                                     env=dict(os.environ, PATH="/usr/bin:/bin"))
    if code != 0:
        return ["the installed render tool exited with %d: %s" % (code, stderr.strip()[-400:])]
    problems = harness.check_start_picture(harness.Image.open(os.path.join(out, "start.png")))
    return ["installed render tool: " + p for p in problems]


def check_web_pages(root, source, artifacts):
    """The web pages where the package puts them, each opened from there in headless chromium:
    the viewer's and the polytope window's first frame trace, the net window's start line, no
    script error."""
    folder = os.path.join(root, "usr", "share", "hypermeridian", "web")
    starts = {"hypermeridian.html": first_frame.START_FRAME,
              "hypermeridian-net.html": ["figure net, angle 180.0 degrees"],
              "hypermeridian-polytope.html": harness.polytope_start_frame(source)}
    problems = []
    with browser.Browser(os.path.join(artifacts, "web")) as chromium:
        for name, start in sorted(starts.items()):
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                problems.append("no usr/share/hypermeridian/web/%s in the package" % name)
                continue
            page = chromium.open(path)
            lines = page.wait_for(lambda lines: len(lines) >= len(start), 60, "the first lines")
            problems += harness.compare_lines(lines[:len(start)], start, "installed " + name)
            problems += ["installed %s: %s" % (name, e) for e in page.errors()]
    return problems


class PackageTest(harness.TestCase):
    """The packages as a user gets them."""
    maxDiff = None

    def test_install_run_and_purge(self):
        source, artifacts = self.source, self.artifacts
        log = os.path.join(artifacts, "package.log")
        if os.path.exists(log):
            os.remove(log)
        harness.require_tools("dpkg-buildpackage", "dpkg-deb", "dpkg", "man", "readelf",
                              "lintian", "mount", "chroot")
        work = tempfile.mkdtemp(prefix="hm-package-")
        overlay = None
        try:
            started = time.monotonic()
            build, other = build_twice(source, work, artifacts)
            built = time.monotonic() - started
            for name in ("build.log", "lintian.txt"):
                shutil.copy(os.path.join(build, name), artifacts)
            with self.subTest("lintian"):
                self.assertNoProblems(check_lintian(build))
            with self.subTest("the same bytes from both builds"):
                self.assertNoProblems(compare_builds(build, other))
            tree_copy = os.path.join(build, "hypermeridian-" + version_of(source))
            with self.subTest("debian/rules clean leaves the tree as git has it"):
                self.assertNoProblems(check_clean(tree_copy, source, log))
            # The autopkgtests, each in a minimal root of its own, while the checks below run,
            # on the cleaned tree and copies of the packages kept apart from the build.
            tested = os.path.join(work, "autopkgtest")
            os.makedirs(tested)
            shutil.move(tree_copy, tested)
            for package in PACKAGES:
                for deb in glob.glob(os.path.join(build, "%s_*.deb" % package)):
                    shutil.copy(deb, tested)
            tests = {}
            autopkgtest_run = threading.Thread(target=lambda: tests.update(result=autopkgtests.run(
                os.path.join(tested, os.path.basename(tree_copy)),
                sorted(glob.glob(os.path.join(tested, "*.deb"))),
                os.path.join(artifacts, "autopkgtest"), log)))
            autopkgtest_run.start()
            with self.subTest("overrides"):
                self.assertNoProblems(check_overrides(source))
            debs = {}
            for package in PACKAGES:
                found = glob.glob(os.path.join(build, "%s_*.deb" % package))
                self.assertEqual(len(found), 1, "expected one %s .deb, found %s"
                                 % (package, found))
                debs[package] = os.path.join(work, os.path.basename(found[0]))
                shutil.move(found[0], debs[package])
            for name in glob.glob(os.path.join(build, "*.dsc")):
                shutil.copy(name, artifacts)
            # Nothing from the build may be left for the installed programs to lean on.
            shutil.rmtree(build)
            overlay = Overlay(work, log)
            root = overlay.root
            self.assertEqual(install(overlay, [debs[p] for p in PACKAGES]), 0,
                             "dpkg --install failed (see %s)" % log)
            files = package_files(debs.values())
            programs, found = check_files(root, source, files)
            with self.subTest("files"):
                self.assertNoProblems(found)
            with self.subTest("manual pages"):
                self.assertNoProblems(check_pages(root, artifacts, files))
            for package in PACKAGES:
                with self.subTest("dependencies of " + package):
                    self.assertNoProblems(check_dependencies(debs[package], package))
            with self.subTest("recommends"):
                self.assertNoProblems(check_recommends(debs["hypermeridian"]))
            with self.subTest("copyright"):
                self.assertNoProblems(check_copyright(root, source))
            with self.subTest("changelog"):
                self.assertNoProblems(check_changelog(root, debs["hypermeridian"]))
            with self.subTest("python module"):
                self.assertNoProblems(check_python_module(root))
            with self.subTest("examples"):
                self.assertNoProblems(check_examples(root, source))
            with self.subTest("viewer"):
                self.assertNoProblems(check_viewer(os.path.join(root, "usr", "bin",
                                                                "hypermeridian"), artifacts))
            with self.subTest("net window"):
                self.assertNoProblems(check_net_window(
                    os.path.join(root, "usr", "bin", "hypermeridian-net"), artifacts))
            with self.subTest("polytope window"):
                self.assertNoProblems(check_polytope_window(
                    os.path.join(root, "usr", "bin", "hypermeridian-polytope"), source,
                    artifacts))
            with self.subTest("render tool"):
                self.assertNoProblems(check_render_tool(root, artifacts))
            with self.subTest("web pages"):
                self.assertNoProblems(check_web_pages(root, source, artifacts))
            with self.subTest("purge"):
                self.assertNoProblems(purge(overlay))
            overlay.close()
            autopkgtest_run.join()
            with self.subTest("autopkgtests"):
                problems, said = tests.get("result", (["the autopkgtests did not run"], ""))
                print(said)
                self.assertNoProblems(problems)
            print("packages: %s built twice side by side in %.0f s; lintian silent; programs %s"
                  % (" ".join(os.path.basename(d) for d in debs.values()), built,
                     " ".join(programs)))
        finally:
            if overlay:
                overlay.close()
            # Never into a folder still mounted: /dev and the machine's root are seen there.
            if not mounted_below(work):
                shutil.rmtree(work, ignore_errors=True)


def version_of(source):
    code, out, errors = output_of(["dpkg-parsechangelog", "-l",
                                   os.path.join(source, "debian", "changelog"), "-S", "Version"])
    if code != 0:
        raise harness.HarnessError("dpkg-parsechangelog failed: " + errors)
    return out.strip()


def build_twice(source, work, artifacts):
    """scripts/package twice side by side, each into a folder of its own, as a build daemon
    builds: dpkg-buildpackage under env -i (scripts/package gives it PATH, HOME and LANG alone),
    HOME a folder that does not exist, as sbuild's, and no DEB_BUILD_OPTIONS, so that
    dh_auto_test runs the unit tests. The two folders."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DEB_BUILD_OPTIONS", "DEB_BUILD_PROFILES")}
    env["HOME"] = "/nonexistent/hm-package-home"
    folders = [os.path.join(work, "build"), os.path.join(work, "second-build")]
    logs = [os.path.join(artifacts, "scripts-package-%s.log" % n) for n in ("first", "second")]
    threads = [threading.Thread(target=run, args=([os.path.join(source, "scripts", "package"),
                                                   folder], log, 1200, env))
               for folder, log in zip(folders, logs)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    # Built when the .changes is there; what lintian said is checked apart.
    for folder, log in zip(folders, logs):
        if not glob.glob(os.path.join(folder, "*.changes")):
            raise AssertionError("scripts/package %s failed (see %s)" % (folder, log))
    return folders


def compare_builds(first, second):
    """The two builds made the same files, byte for byte: the binary packages and the source
    package."""
    def made(folder):
        return sorted(n for n in os.listdir(folder) if n.endswith((".deb", ".dsc", ".tar.xz")))
    names = made(first)
    if names != made(second):
        return ["the builds made different files: %s and %s" % (names, made(second))]
    problems = []
    for name in names:
        with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name),
                                                              "rb") as b:
            if a.read() != b.read():
                problems.append("%s differs between the two builds" % name)
    return problems


def check_clean(copy, source, log):
    """debian/rules clean (under env -i, as dpkg-buildpackage runs it) on the tree the build
    used leaves it as git has it: every tracked file as it is in the source, nothing else."""
    code = run(["env", "-i", "-C", copy, "PATH=/usr/bin:/bin",
                "HOME=/nonexistent/hm-package-home", "LANG=C.UTF-8", "debian/rules", "clean"],
               log, timeout=300)
    if code != 0:
        return ["debian/rules clean in %s failed with %d (see %s)" % (copy, code, log)]
    tracked = set(tree.tracked_files(source))
    folders = set()
    for name in tracked:
        while os.path.dirname(name):
            name = os.path.dirname(name)
            folders.add(name)
    problems, seen = [], set()
    for folder, dirs, files in os.walk(copy):
        relative = os.path.relpath(folder, copy)
        for name in dirs:
            path = os.path.normpath(os.path.join(relative, name))
            if path not in folders and not os.path.islink(os.path.join(folder, name)):
                problems.append("left after debian/rules clean: folder %s" % path)
        for name in files:
            path = os.path.normpath(os.path.join(relative, name))
            seen.add(path)
            if path not in tracked:
                problems.append("left after debian/rules clean: %s" % path)
            else:
                with open(os.path.join(folder, name), "rb") as a, \
                        open(os.path.join(source, path), "rb") as b:
                    if a.read() != b.read():
                        problems.append("debian/rules clean leaves %s changed" % path)
    problems += ["removed by the build or debian/rules clean: %s" % path
                 for path in sorted(tracked - seen)
                 if not os.path.islink(os.path.join(source, path))]
    return sorted(problems)


def mounted_below(folder):
    """Whether anything is mounted at or below folder (in this mount namespace)."""
    with open("/proc/self/mounts") as f:
        targets = [line.split()[1].encode().decode("unicode_escape") for line in f]
    return any(t == folder or t.startswith(folder + os.sep) for t in targets)


if __name__ == "__main__":
    # Again in a mount namespace of its own, whose mounts (the overlay) no other process sees and
    # which ends with the test.
    if os.environ.get("HM_PACKAGE_TEST_NAMESPACE") != "1":
        os.environ["HM_PACKAGE_TEST_NAMESPACE"] = "1"
        try:
            os.execvp("unshare", ["unshare", "--mount", "--propagation", "private",
                                  sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
        except OSError as e:
            sys.exit("package_test: cannot start in a mount namespace of its own: %s" % e)
    harness.main(["source", "artifacts"])
