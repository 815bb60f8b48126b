"""The autopkgtests (debian/tests/control) against the packages a build made, each in a minimal
Debian root of its own (tests/e2e/fresh_root.py) through autopkgtest's chroot runner: autopkgtest
installs the packages and the test's Depends there from the archive, and nothing else is there,
so a tool a test runs without naming it in its Depends is missing. The tests run side by side,
each root entered in namespaces of its own; the root and what autopkgtest installed go with it.
run() returns each test's problems; the testbeds' output goes to the artifacts folder."""

import os
import re
import shutil
import threading
import time

import fresh_root


def test_names(control):
    """The test names of debian/tests/control that autopkgtest runs (those restricted to a hint
    of triggers are lists of packages, not tests)."""
    names = []
    with open(control) as f:
        for stanza in re.split(r"\n\s*\n", f.read()):
            fields = dict(re.findall(r"^([\w-]+):[ \t]*(.*)$", stanza, re.M))
            name = re.search(r"test-name=([^\s,]+)", fields.get("Features", ""))
            if name and "hint-testsuite-triggers" not in fields.get("Restrictions", ""):
                names.append(name.group(1))
    return names


def run_one(name, lower, proxy, source, debs, artifacts, results):
    """One test in a root of its own; its problems and how long it took go into results."""
    started = time.monotonic()
    log = os.path.join(artifacts, name + ".log")
    output = os.path.join(artifacts, name)
    shutil.rmtree(output, ignore_errors=True)
    problems = []
    try:
        with fresh_root.Root(lower, proxy, log, prefix="hm-autopkgtest-") as machine:
            code, _ = machine.run(["apt-get", "update"], timeout=300)
            if code != 0:
                raise RuntimeError("apt-get update in the testbed failed (see %s)" % log)
            # autopkgtest runs here, in the root's namespaces; its testbed is the root.
            code, _ = machine.run_outside(
                ["autopkgtest", "--test-name", name, "--output-dir", output] + debs
                + [source, "--", "chroot", machine.root], timeout=900)
            summary = os.path.join(output, "summary")
            said = ""
            if os.path.exists(summary):
                with open(summary) as f:
                    said = f.read()
            # 2: another stanza (a hint) was skipped.
            if code not in (0, 2) or not re.search(r"^%s\s+PASS" % re.escape(name), said,
                                                  re.M):
                problems.append("autopkgtest %s exited with %d: %s(see %s and %s)"
                                % (name, code, said.strip() + " " if said.strip() else "",
                                   log, output))
    except (OSError, RuntimeError) as e:
        problems.append("autopkgtest %s: %s" % (name, e))
    results[name] = (problems, time.monotonic() - started)


def run(source, debs, artifacts, log):
    """Every test of source's debian/tests/control against the .deb files, side by side; the
    problems, and a line saying what ran, what was downloaded and how long it took."""
    os.makedirs(artifacts, exist_ok=True)
    started = time.monotonic()
    # The tree as autopkgtest takes a built one (debian/files, which the build wrote and its clean
    # removed, marks it so): it then copies it into the testbed as it is, where for a tree not
    # built it would install dpkg-dev there to unpack it, and with it binutils, perl and make,
    # which a test could then run without naming them.
    open(os.path.join(source, "debian", "files"), "a").close()
    lower, made = fresh_root.cached_root(log)
    proxy = fresh_root.Proxy(log)
    results = {}
    names = test_names(os.path.join(source, "debian", "tests", "control"))
    threads = [threading.Thread(target=run_one,
                                args=(name, lower, proxy, source, debs, artifacts, results))
               for name in names]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    problems = [p for name in names for p in results[name][0]]
    line = ("autopkgtests %s in minimal roots, side by side, in %.0f s (%s)%s; %s"
            % (", ".join("%s %.0f s" % (n, results[n][1]) for n in names),
               time.monotonic() - started,
               "passed" if not problems else "%d failed" % len(problems),
               "; the cached root made by debootstrap in %.0f s (%s)"
               % (made[1], fresh_root.size_text(made[0])) if made else "", proxy.summary()))
    return problems, line
