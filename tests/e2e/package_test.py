#!/usr/bin/python3
"""End to end: the Debian package. scripts/package builds it in a folder of its own; it is
unpacked with dpkg-deb into a temporary root and the build is deleted, so what runs afterwards can
only come from the package. lintian finds nothing to say (no tag of any level, pedantic ones
included, beyond the overrides the package ships with their reasons); every program has its
manual page, compressed, and every page renders with man; the copyright file is Debian's
machine-readable format with the licence's own text, the changelog names the package's version;
the README's pictures are beside it and its command-line examples run from the installed doc
folder with the unpacked programs, printing what it shows; the dependencies name Debian packages
that exist; the unpacked viewer opens its window under Xvfb, draws the start frame, answers a key
and ends with status 0 when its window is closed; the two web pages, opened where the package puts
them in headless chromium, write their programs' first lines."""

import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(2, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web"))
import browser  # noqa: E402
import first_frame  # noqa: E402
import harness  # noqa: E402
import readme_examples  # noqa: E402

# Each group: one of these packages must be a dependency (Debian 12 names first).
REQUIRED_DEPENDENCIES = [("libc6",), ("libglut3.12", "freeglut3"),
                         ("libglx0", "libgl1"), ("libglu1-mesa", "libglu1"), ("python3-numpy",),
                         ("python3",)]

# What the render tool runs beside Python, which the package recommends (apt installs them).
RECOMMENDED = ["python3", "python3-pil", "xvfb", "xdotool", "x11-apps", "imagemagick", "ffmpeg"]

# The README sections whose examples run from the installed doc folder.
INSTALLED_EXAMPLES = ["Points from the command line"]

DOC = os.path.join("usr", "share", "doc", "hypermeridian")
MACHINE_READABLE = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"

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
    code, out, _ = output_of(["dpkg-query", "-W", "-f=${Status}", name])
    return code == 0 and out.endswith("install ok installed")


def check_files(root, source):
    problems = []
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), root)
            if not path.startswith("usr" + os.sep):
                problems.append("package installs %s outside /usr" % path)
    programs = sorted(os.listdir(os.path.join(root, "usr", "bin")))
    pages = sorted(os.path.basename(p)[:-len(".1.gz")]
                   for p in glob.glob(os.path.join(root, "usr", "share", "man", "man1", "*.1.gz")))
    for path in glob.glob(os.path.join(root, "usr", "share", "man", "*", "*")):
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
    with open(os.path.join(source, "README.md")) as f:
        readme = f.read()
    # What the README shows or names beside it must be there: its pictures and links, the render
    # scripts it names, the examples it works through.
    shown = re.findall(r"!?\[[^]]*\]\(([^)#]+)\)", readme)
    named = re.findall(r"`(docs/[\w.-]+\.render)`", readme)
    examples = [os.path.relpath(p, source) for p in
                glob.glob(os.path.join(source, "hypermeridian-affine", "examples", "*"))]
    wanted = sorted(set(["README.md", "LICENSE"] + [p for p in shown if "://" not in p] + named
                        + examples))
    for name in wanted:
        installed_copy = os.path.join(doc, name)
        if not os.path.isfile(installed_copy):
            problems.append("no usr/share/doc/hypermeridian/%s" % name)
            continue
        with open(installed_copy, "rb") as a, open(os.path.join(source, name), "rb") as b:
            if a.read() != b.read():
                problems.append("usr/share/doc/hypermeridian/%s differs from the source" % name)
    return programs, problems


def check_pages(root, artifacts):
    problems = []
    env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("MANPAGER", None)
    env.pop("PAGER", None)
    for path in sorted(glob.glob(os.path.join(root, "usr", "share", "man", "man*", "*.gz"))):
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
    """share/doc/hypermeridian/copyright in the machine-readable format, read here apart from
    the CMake code that writes it: one Files paragraph for everything, under the licence whose
    paragraph holds LICENSE's own text and holder."""
    path = os.path.join(root, DOC, "copyright")
    try:
        with open(path) as f:
            found = [dict(p) for p in paragraphs(f.read())]
    except (OSError, ValueError) as e:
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
    if [p.get("Files") for p in files] != ["*"]:
        problems.append("copyright: Files paragraphs %r, expected one for *"
                        % [p.get("Files") for p in files])
    elif files[0].get("Copyright") != holder:
        problems.append("copyright: Copyright %r, LICENSE says %r"
                        % (files[0].get("Copyright"), holder))
    else:
        name = files[0].get("License", "")
        stand_alone = [p["License"] for p in found if "License" in p and "Files" not in p
                       and p["License"].split("\n")[0] == name]
        if name != "Expat" or len(stand_alone) != 1:
            problems.append("copyright: licence %r with %d paragraphs of its text"
                            % (name, len(stand_alone)))
        else:
            body = stand_alone[0].split("\n")[1:]
            got = "\n".join("" if line == " ." else line[1:] for line in body)
            if got != text:
                problems.append("copyright: the licence text differs from LICENSE")
    return problems


def check_changelog(root, deb):
    """changelog.Debian.gz opens with an entry for the package's own version."""
    code, version, errors = output_of(["dpkg-deb", "-f", deb, "Version"])
    if code != 0:
        return ["dpkg-deb -f Version failed: " + errors.strip()]
    path = os.path.join(root, DOC, "changelog.Debian.gz")
    try:
        with gzip.open(path, "rt") as f:
            head = f.readline()
    except (OSError, EOFError) as e:
        return ["changelog.Debian.gz: %s" % e]
    if not head.startswith("hypermeridian (%s) " % version.strip()):
        return ["changelog.Debian.gz opens with %r, not version %s" % (head, version.strip())]
    return []


def check_lintian(deb, artifacts):
    """Nothing at any level: errors, warnings, and the informational, pedantic and experimental
    tags too. What the package means to do anyway is overridden in the package itself, each
    with its reason (cmake/debian/lintian-overrides), and an override that no longer matches is
    itself a tag."""
    code, out, errors = output_of(["lintian", "-EvIL", "+pedantic", deb], timeout=300)
    with open(os.path.join(artifacts, "lintian.txt"), "w") as f:
        f.write(out + errors)
    tags = [line for line in out.splitlines() if re.match(r"[EWIPXO]: ", line)]
    problems = ["lintian: " + tag for tag in tags]
    if code != 0 and not tags:
        problems.append("lintian exited with %d: %s" % (code, errors.strip()[-300:]))
    return problems


def check_recommends(deb):
    code, field, errors = output_of(["dpkg-deb", "-f", deb, "Recommends"])
    if code != 0:
        return ["dpkg-deb -f Recommends failed: " + errors.strip()]
    named = {name for group in package_names(field) for name in group}
    return ["Recommends (%s) does not name %s" % (field.strip(), name)
            for name in RECOMMENDED if name not in named]


def check_examples(root, source):
    """The README's command-line examples from the installed doc folder, with the unpacked
    programs first on PATH: the output the README shows, nothing written there."""
    env = dict(os.environ, PATH=os.path.join(root, "usr", "bin") + os.pathsep
               + os.environ.get("PATH", ""))
    return ["installed README: " + p for p in
            readme_examples.check(os.path.join(root, DOC, "README.md"), os.path.join(root, DOC),
                                  INSTALLED_EXAMPLES, env)]


def check_dependencies(deb):
    problems = []
    code, depends, errors = output_of(["dpkg-deb", "-f", deb, "Depends"])
    if code != 0:
        return ["dpkg-deb -f failed: " + errors.strip()]
    groups = package_names(depends)
    named = {name for group in groups for name in group}
    for wanted in REQUIRED_DEPENDENCIES:
        if not named.intersection(wanted):
            problems.append("Depends (%s) names none of %s" % (depends.strip(), " ".join(wanted)))
    # This machine runs the programs, so each dependency must be met here by a real package.
    for group in groups:
        if not any(installed(name) for name in group):
            problems.append("dependency %s is not an installed Debian package" % " | ".join(group))
    return problems


def check_python_module(root):
    """The package in Debian's dist-packages, imported by Debian's Python 3 from the unpacked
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
        problems.append("the unpacked module does not import: %s%s" % (out, errors))
    elif lines[1] != "-0.057341605 0.0 0.98768836":  # the second vertex of the viewer's OBJ
        problems.append("the unpacked module projects the second sample to %s" % lines[1])
    return problems


def check_viewer(binary, artifacts):
    problems = []
    code, out, _ = output_of(["ldd", binary])
    if code != 0 or "not found" in out:
        problems.append("the unpacked viewer's libraries do not resolve:\n" + out)
    code, out, _ = output_of(["readelf", "-d", binary])
    if "RPATH" in out or "RUNPATH" in out:
        problems.append("the unpacked viewer keeps a library search path into the build")
    with harness.Xvfb(artifacts) as xvfb, harness.Viewer(binary, xvfb, artifacts) as viewer:
        frames = viewer.wait_for_frames(1, timeout=30)
        viewer.settle(quiet=0.3)
        problems += harness.compare_lines(frames[0], first_frame.START_FRAME,
                                          "unpacked viewer, first frame")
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
    """The unpacked render tool finds its module under share and the unpacked viewer beside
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
        return ["the unpacked render tool exited with %d: %s" % (code, stderr.strip()[-400:])]
    problems = harness.check_start_picture(harness.Image.open(os.path.join(out, "start.png")))
    return ["unpacked render tool: " + p for p in problems]


def check_web_pages(root, artifacts):
    """The two web pages where the package puts them, each opened from there in headless chromium:
    the viewer's first frame trace, the net window's start line, no script error."""
    folder = os.path.join(root, "usr", "share", "hypermeridian", "web")
    starts = {"hypermeridian.html": first_frame.START_FRAME,
              "hypermeridian-net.html": ["figure net, angle 180.0 degrees"]}
    problems = []
    with browser.Browser(os.path.join(artifacts, "web")) as chromium:
        for name, start in sorted(starts.items()):
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                problems.append("no usr/share/hypermeridian/web/%s in the package" % name)
                continue
            page = chromium.open(path)
            lines = page.wait_for(lambda lines: len(lines) >= len(start), 60, "the first lines")
            problems += harness.compare_lines(lines[:len(start)], start, "unpacked " + name)
            problems += ["unpacked %s: %s" % (name, e) for e in page.errors()]
    return problems


class PackageTest(harness.TestCase):
    """The package as a user gets it."""

    def test_the_package_installs_runs_and_documents_itself(self):
        source, artifacts = self.source, self.artifacts
        log = os.path.join(artifacts, "package.log")
        if os.path.exists(log):
            os.remove(log)
        harness.require_tools("dpkg-deb", "dpkg-shlibdeps", "cpack", "man", "readelf",
                              "lintian")
        work = tempfile.mkdtemp(prefix="hm-package-")
        try:
            build, root = os.path.join(work, "build"), os.path.join(work, "root")
            started = time.monotonic()
            self.assertEqual(run([os.path.join(source, "scripts", "package"), build], log,
                                 timeout=900), 0, "scripts/package failed (see %s)" % log)
            built = time.monotonic() - started
            debs = glob.glob(os.path.join(build, "*.deb"))
            self.assertEqual(len(debs), 1, "expected one .deb, found %s" % debs)
            deb = os.path.join(work, os.path.basename(debs[0]))
            shutil.move(debs[0], deb)
            shutil.copy(deb, artifacts)
            # Nothing from the build may be left for the unpacked programs to lean on.
            shutil.rmtree(build)
            self.assertEqual(run(["dpkg-deb", "-x", deb, root], log, timeout=60), 0,
                             "dpkg-deb -x failed (see %s)" % log)
            programs, found = check_files(root, source)
            with self.subTest("files"):
                self.assertNoProblems(found)
            with self.subTest("manual pages"):
                self.assertNoProblems(check_pages(root, artifacts))
            with self.subTest("dependencies"):
                self.assertNoProblems(check_dependencies(deb))
            with self.subTest("python module"):
                self.assertNoProblems(check_python_module(root))
            with self.subTest("recommends"):
                self.assertNoProblems(check_recommends(deb))
            with self.subTest("copyright"):
                self.assertNoProblems(check_copyright(root, source))
            with self.subTest("changelog"):
                self.assertNoProblems(check_changelog(root, deb))
            with self.subTest("lintian"):
                self.assertNoProblems(check_lintian(deb, artifacts))
            with self.subTest("examples"):
                self.assertNoProblems(check_examples(root, source))
            with self.subTest("viewer"):
                self.assertNoProblems(check_viewer(os.path.join(root, "usr", "bin",
                                                                "hypermeridian"), artifacts))
            with self.subTest("render tool"):
                self.assertNoProblems(check_render_tool(root, artifacts))
            with self.subTest("web pages"):
                self.assertNoProblems(check_web_pages(root, artifacts))
            print("package: %s built in %.0f s; lintian silent; programs %s" % (
                os.path.basename(deb), built, " ".join(programs)))
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    harness.main(["source", "artifacts"])
