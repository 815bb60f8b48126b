"""The web pages' benchmarks, as rows of scripts/bench's table, each beside the native viewer
under Xvfb:
  - the viewer page's size against the native viewer's program file;
  - start to first frame: from opening the page in headless chromium (a new tab, Page.navigate) to
    the first frame's last console line, against starting the native viewer under Xvfb to the
    first frame's last trace line, the median of five each;
  - 200 frames: the page's own display callback called 200 times in the page, then a WebGL
    finish, timed in the page, against the native frame_window drawing 200 frames through
    onDisplay, less the same program drawing none, the median of five each.
Wall-clock times on a shared machine: compare the ratios."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402
import harness  # noqa: E402

RUNS = 5
FRAMES = 200
PAGE = os.path.join(ROOT, "build", "web", "hypermeridian.html")


def _page_figures():
    with tempfile.TemporaryDirectory() as folder, browser.Browser(folder) as chromium:
        starts = []
        for _ in range(RUNS):
            started = time.monotonic()
            page = chromium.open(PAGE)
            page.wait_for(lambda lines: browser.FRAME_END in lines, 60, "the first frame")
            starts.append(1000 * (time.monotonic() - started))
        page.settle(quiet=0.3)
        # The program's display callback, as frame_window calls onDisplay, then a finish so
        # the GPU side of every frame is in the time.
        draw = ("(function(){var gl=document.getElementById('canvas').getContext('webgl');"
                "var t=performance.now();for(var i=0;i<%d;i++)Module._hmWebFrame();"
                "gl.finish();return performance.now()-t;})()" % FRAMES)
        frames = [page.evaluate(draw) for _ in range(RUNS)]
        page.settle(quiet=0.3)
        if len(browser.cut_frames(page.console())) < 1 + RUNS * FRAMES:
            raise browser.BrowserError("the page drew %d frames, not %d"
                                       % (len(browser.cut_frames(page.console())),
                                          1 + RUNS * FRAMES))
    return statistics.median(starts), statistics.median(frames)


def _native_start(viewer, env):
    started = time.monotonic()
    process = subprocess.Popen([viewer], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        for line in process.stdout:
            if line.rstrip(b"\n").decode() == browser.FRAME_END:
                return 1000 * (time.monotonic() - started)
        raise RuntimeError("the native viewer wrote no frame")
    finally:
        process.kill()
        process.wait()


def _native_frames(frame_window, env, frames):
    started = time.monotonic()
    subprocess.run([frame_window, "viewer", str(frames)], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600, check=True)
    return 1000 * (time.monotonic() - started)


def rows(bench_dir):
    subprocess.run([os.path.join(ROOT, "scripts", "web")], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL)
    viewer = os.path.join(bench_dir, os.pardir, "app", "hypermeridian")
    frame_window = os.path.join(bench_dir, "frame_window")
    page_start, page_frames = _page_figures()
    with tempfile.TemporaryDirectory() as folder, harness.Xvfb(folder) as xvfb:
        env = xvfb.env()
        native_start = statistics.median(_native_start(viewer, env) for _ in range(RUNS))
        native_frames = statistics.median(
            _native_frames(frame_window, env, FRAMES) - _native_frames(frame_window, env, 0)
            for _ in range(RUNS))
    return [
        ("viewer web page size (KiB)", os.path.getsize(PAGE) / 1024.0,
         os.path.getsize(viewer) / 1024.0, "the native viewer's program file", "%.0f", None),
        ("viewer start to first frame (ms)", page_start, native_start,
         "native viewer under Xvfb (llvmpipe)", "%.0f", None),
        ("viewer, 200 frames (ms)", page_frames, native_frames,
         "native viewer under Xvfb (llvmpipe), frame_window", "%.1f", None),
    ]
