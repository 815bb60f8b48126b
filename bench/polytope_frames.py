"""The polytope window's benchmarks, as rows of scripts/bench's table, all of the 120-cell turning
steadily in x-q with its section by q = 0.1 shown, every frame a turn, a scene computed, drawn
and traced:
  - instructions per frame in the real renderer (callgrind, llvmpipe under Xvfb, the difference
    of N and 2N frames) against a floor program with the same clear, camera, overlay, finish and
    trace that replays the same frame's scene from an array (polytope_calls writes it): what our
    turning, projecting, cutting and colouring cost beyond the GL calls they make;
  - frames a second of the same frames in llvmpipe (Mesa's threads as users have them), timed,
    against the 60 a second of a display;
  - frames a second in each browser engine's page (chromium's SwiftShader; firefox-esr's and
    WebKit's llvmpipe under Xvfb) while its steady turn runs (space), counted in its trace over
    three seconds, against the 62.5 a second of its timer's 16 ms steps: the share of them the
    page keeps.
Wall-clock rates on a shared machine vary; the goal is the display's rate."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import callgrind

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402
import engines  # noqa: E402
import harness  # noqa: E402

TIMED = 200
RUNS = 5
DISPLAY = 60.0
PAGE = os.path.join(ROOT, "build", "web-bench", "hypermeridian-polytope.html")
ENGINE_NAMES = {"chromium": "chromium (SwiftShader)", "firefox": "firefox-esr (llvmpipe)",
                "webkit": "WebKit (llvmpipe)"}
# The steady turn's timer steps a second (its 16 ms).
STEPS = 1000.0 / 16
SECONDS = 3.0
CHOOSE = ("document.getElementById('chooser-name').value = '120-cell';"
          "document.getElementById('chooser-show').click(); return 1;")


def _seconds(command, env):
    started = time.monotonic()
    subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600, check=True)
    return time.monotonic() - started


def native_rows(bench_dir, folder):
    window = os.path.join(bench_dir, "polytope_frame_window")
    calls = os.path.join(folder, "polytope_calls.txt")
    with open(calls, "wb") as f:
        subprocess.run([os.path.join(bench_dir, "polytope_calls")], stdout=f,
                       stdin=subprocess.DEVNULL, timeout=60, check=True)
    with harness.Xvfb(folder) as xvfb:
        env = xvfb.env()
        rate = statistics.median(
            TIMED / (_seconds([window, "polytope", str(2 * TIMED)], env) -
                     _seconds([window, "polytope", str(TIMED)], env)) for _ in range(RUNS))
        per_frame = callgrind.per_frame(window, (("polytope", []), ("replay", [calls])), env,
                                        folder)
    return [
        ("polytope window frame, 120-cell turning with its section (instructions)",
         per_frame["polytope"], per_frame["replay"],
         "floor program: the same frame's scene replayed from an array", "%.0f", 1.15),
        ("polytope window, 120-cell turning with its section, llvmpipe (frames a second)",
         rate, DISPLAY, "a display's 60 frames a second", "%.0f", ("at least", 1.0)),
    ]


def _read_for(engine, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        engine.console()
        time.sleep(0.02)


def page_rate(name, folder):
    """Frames a second of the polytope page's steady turn in the engine, or None when the engine
    is not installed."""
    engine_class = engines.ENGINES[name]
    if engine_class.missing():
        return None
    with engine_class(os.path.join(folder, name)) as engine:
        engine.open(PAGE)
        engine.wait_for(lambda lines: browser.FRAME_END in lines, 60, "the first frame")
        engine.run(CHOOSE)
        engine.key("s", code="KeyS", key_code=83)
        engine.wait_for(lambda lines: len(browser.cut_frames(lines)) >= 3, 60,
                        "the 120-cell's section")
        engine.key(" ", code="Space", key_code=32)
        # The console is read all along: a driver whose pipe fills would hold the page back.
        _read_for(engine, 0.5)
        started, before = time.monotonic(), len(browser.cut_frames(engine.console()))
        _read_for(engine, SECONDS)
        drawn = len(browser.cut_frames(engine.console())) - before
        elapsed = time.monotonic() - started
        engine.key(" ", code="Space", key_code=32)
    return drawn / elapsed


def rows(bench_dir):
    """The rows; the pages' need the web-bench build (scripts/bench makes it for web.py)."""
    with tempfile.TemporaryDirectory() as folder:
        result = native_rows(bench_dir, folder)
        browser.require_page(PAGE)
        for name, title in ENGINE_NAMES.items():
            rate = page_rate(name, folder)
            if rate is None:
                print("bench: %s is not installed: no polytope page row for it" % title,
                      file=sys.stderr)
                continue
            result.append(("polytope page, 120-cell turning with its section, %s (frames a "
                           "second)" % title, rate, STEPS, "its timer's steps, 16 ms each",
                           "%.1f", ("at least", 0.9)))
    return result


if __name__ == "__main__":
    for row in rows(os.path.join(ROOT, "build", "bench", "bench")):
        print(row)
