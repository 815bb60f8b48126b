"""The web pages' benchmarks, as rows of scripts/bench's table. The pages and their baseline, a
hello-world WebGL page (bench/web_hello/hello.cpp: a context, the canvas cleared at the first
animation frame and one line written), are built together by the web-bench preset with the same
options:
  - each page's size against the hello page's, and what it holds beyond it, part by part: the
    runtime (emscripten's JavaScript), the program (the WebAssembly, as base64 in the file), of
    which the font (the 8x13 glyph table as the build generates it, found in the program glyph
    by glyph; the viewer draws no text and links none), the page around the canvas (HTML,
    style, page script, key table), and any further copy of the runtime and program the file
    holds;
  - start to first frame in headless chromium: from opening the page in a new tab to its first
    frame's last console line (the net window: its first status line), against the same for the
    hello page's line, alternating, the median of five each;
  - 200 frames in each engine (chromium; firefox-esr and WebKit under Xvfb, as the browser tests
    drive them): the page's display callback called 200 times in the page and a WebGL finish,
    timed in the page, against the native viewer's frame_window drawing 200 frames under Xvfb
    less the same program drawing none, the median of five each;
  - the viewer page in chromium under a 1000 Hz pointer: a left drag given 2,000 positions at one
    a millisecond, sent whether or not the page keeps up, as a fast mouse does; the page's
    animation frames a second while it lasts against the same page idle, and the positions that
    reached the program (frames traced) a second against the 1,000 sent.
Wall-clock times on a shared machine: compare the ratios."""

import base64
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402
import engines  # noqa: E402
import harness  # noqa: E402

RUNS = 5
FRAMES = 200
BUILD = os.path.join(ROOT, "build", "web-bench")
VIEWER = os.path.join(BUILD, "hypermeridian.html")
NET = os.path.join(BUILD, "hypermeridian-net.html")
HELLO = os.path.join(BUILD, "web_hello.html")
FONT_TABLE = os.path.join(BUILD, "web", "gl", "font_8x13.cpp")
BURST_POSITIONS = 2000
BURST_HZ = 1000.0
ENGINE_NAMES = {"chromium": "chromium", "firefox": "firefox-esr", "webkit": "WebKit"}
NET_START = "figure net, angle 180.0 degrees"
WASM = re.compile(rb"data:application/octet-stream;base64,([A-Za-z0-9+/=]{100,})")


def build():
    for command in (["cmake", "--preset", "web-bench"],
                    ["cmake", "--build", "--preset", "web-bench", "-j",
                     str(min(8, os.cpu_count() or 1))]):
        subprocess.run(command, cwd=ROOT, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)


# What a page holds ----------------------------------------------------------------------------
def font_bytes():
    """The glyph table as it lies in the program's memory (web/gl/bitmap_text.h's Glyph: advance,
    left and bottom as signed bytes, width and height, 16 rows), read from the generated source."""
    table = bytearray()
    with open(FONT_TABLE) as f:
        for line in f:
            m = re.match(r"\s*\{(-?\d+), (-?\d+), (-?\d+), (\d+), (\d+), \{([^}]*)\}\}", line)
            if m:
                table += bytes(int(v) & 0xFF for v in m.groups()[:5])
                rows = [int(v, 16) for v in m.group(6).split(",") if v.strip()]
                table += bytes(rows + [0] * (16 - len(rows)))
    if len(table) != 256 * 21:
        raise RuntimeError("%s: %d bytes of glyphs, not 256 x 21" % (FONT_TABLE, len(table)))
    return bytes(table)


def page_parts(path):
    """Bytes of the file: the runtime, the program and the page around them for the live copy
    (the last, which runs), and every earlier copy of runtime and program as one figure."""
    with open(path, "rb") as f:
        data = f.read()
    copies = []
    for m in WASM.finditer(data):
        start = data.rfind(b"<script", 0, m.start())
        end = data.find(b"</script>", m.end()) + len(b"</script>")
        copies.append((end - start, m.end(1) - m.start(1), m.group(1)))
    if not copies:
        raise RuntimeError("%s holds no WebAssembly" % path)
    script, program, wasm = copies[-1]
    extra = sum(c[0] for c in copies[:-1])
    return {"size": len(data), "runtime": script - program, "program": program,
            "page": len(data) - script - extra, "copies": extra,
            "wasm": base64.b64decode(wasm)}


def font_in_file(wasm):
    """The glyph table's bytes in the file (as base64) when the program links it, else 0. The
    linker leaves its runs of zeros out of the file, so the table is looked for glyph by glyph:
    linked when the printable ASCII glyphs are there, and counted whole."""
    font = font_bytes()
    printable = range(33, 127)
    found = sum(1 for c in printable if font[21 * c:21 * (c + 1)] in wasm)
    # A glyph with a long run of zeros (a dot, a dash) is split in the file; by chance a few
    # glyphs' bytes may stand elsewhere: most or hardly any are found.
    if found >= len(printable) * 3 // 4:
        return len(font) * 4.0 / 3.0
    if found > len(printable) // 4:
        raise RuntimeError("only %d of the %d printable glyphs in the program"
                           % (found, len(printable)))
    return 0.0


def size_rows(label, parts, hello):
    kib = 1024.0
    rows = [
        ("%s size (KiB)" % label, parts["size"] / kib, hello["size"] / kib,
         "hello-world WebGL page, same build options", "%.0f", None),
        ("%s: runtime, emscripten's JavaScript (KiB)" % label, parts["runtime"] / kib,
         hello["runtime"] / kib, "the hello page's runtime", "%.1f", None),
        ("%s: program, WebAssembly as base64 (KiB)" % label, parts["program"] / kib,
         hello["program"] / kib, "the hello page's program", "%.1f", None),
        ("%s: font in the program, 8x13 glyphs (KiB)" % label,
         font_in_file(parts["wasm"]) / kib,
         parts["program"] / kib, "the page's program", "%.1f", None),
        ("%s: the page around the canvas, text and script (KiB)" % label, parts["page"] / kib,
         hello["page"] / kib, "the hello page's", "%.1f", None),
    ]
    if parts["copies"]:
        rows.append(("%s: a second copy of runtime and program (KiB)" % label,
                     parts["copies"] / kib, parts["size"] / kib, "the whole page", "%.1f", None))
    return rows


# Start to first frame -------------------------------------------------------------------------
def starts(pages, folder):
    """Median milliseconds from opening each page in a new tab to its first line, the pages
    taken in turn so that the machine's load falls on all alike."""
    times = {path: [] for path, _ in pages}
    with browser.Browser(folder) as chromium:
        for _ in range(RUNS):
            for path, line in pages:
                started = time.monotonic()
                page = chromium.open(path)
                page.wait_for(lambda lines: line in lines, 60, "the first frame of " + path)
                times[path].append(1000 * (time.monotonic() - started))
                chromium.send("Target.closeTarget", {"targetId": page.target})
    return {path: statistics.median(t) for path, t in times.items()}


# 200 frames -----------------------------------------------------------------------------------
DRAW = ("var gl = document.getElementById('canvas').getContext('webgl');"
        "var t = performance.now(); for (var i = 0; i < %d; i++) Module._hmWebFrame();"
        "gl.finish(); return performance.now() - t;" % FRAMES)


def page_frames(name, folder):
    """Median milliseconds of 200 of the viewer's frames in the engine, or None when the engine
    is not installed."""
    engine_class = engines.ENGINES[name]
    if engine_class.missing():
        return None
    with engine_class(os.path.join(folder, name)) as engine:
        engine.open(VIEWER)
        engine.wait_for(lambda lines: browser.FRAME_END in lines, 60, "the first frame")
        engine.settle(quiet=0.3)
        times = [engine.run(DRAW) for _ in range(RUNS)]
        engine.settle(quiet=0.3)
        drawn = len(browser.cut_frames(engine.console()))
        if drawn < 1 + RUNS * FRAMES:
            raise browser.BrowserError("%s: the page drew %d frames, not %d"
                                       % (name, drawn, 1 + RUNS * FRAMES))
    return statistics.median(times)


def native_frames(frame_window, env):
    def run(frames):
        started = time.monotonic()
        subprocess.run([frame_window, "viewer", str(frames)], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600,
                       check=True)
        return 1000 * (time.monotonic() - started)
    return statistics.median(run(FRAMES) - run(0) for _ in range(RUNS))


# The 1000 Hz pointer --------------------------------------------------------------------------
TICKS = ("window.hmTicks = []; (function tick(now) { hmTicks.push(now); "
         "requestAnimationFrame(tick); })(performance.now()); 0")


def frame_rate(page, begin, end):
    ticks = page.evaluate("hmTicks.filter(function(t) { return t >= %r && t <= %r; }).length"
                          % (begin, end))
    return ticks / ((end - begin) / 1000.0)


def burst(folder):
    """(animation frames a second under the burst, the same idle, frames traced a second)."""
    with browser.Browser(folder) as chromium:
        page = chromium.open(VIEWER)
        page.wait_for(lambda lines: browser.FRAME_END in lines, 60, "the first frame")
        page.settle(quiet=0.3)
        page.evaluate(TICKS)
        begin = page.evaluate("performance.now()")
        time.sleep(BURST_POSITIONS / BURST_HZ)
        idle = frame_rate(page, begin, page.evaluate("performance.now()"))

        left, top = page.canvas_origin()[:2]
        at = lambda i: {"x": left + 100 + i % 600, "y": top + 300 + (i // 600) % 2}  # noqa: E731
        before = len(browser.cut_frames(page.console()))
        page.send("Input.dispatchMouseEvent", dict(type="mouseMoved", buttons=0, **at(0)))
        page.send("Input.dispatchMouseEvent", dict(type="mousePressed", button="left",
                                                   buttons=1, clickCount=1, **at(0)))
        begin = page.evaluate("performance.now()")
        started = time.monotonic()
        sent = []
        for i in range(1, BURST_POSITIONS + 1):
            delay = started + i / BURST_HZ - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            sent.append(chromium.post("Input.dispatchMouseEvent",
                                      dict(type="mouseMoved", button="left", buttons=1, **at(i)),
                                      session=page.session))
            while chromium._read(0):  # keep the answers flowing
                pass
        for ident in sent:
            chromium.answer(ident, "a pointer move", timeout=300)
        end = page.evaluate("performance.now()")
        busy = frame_rate(page, begin, end)
        page.send("Input.dispatchMouseEvent", dict(type="mouseReleased", button="left",
                                                   buttons=0, clickCount=1,
                                                   **at(BURST_POSITIONS)))
        page.settle(quiet=0.5, timeout=300)
        traced = len(browser.cut_frames(page.console())) - before
    return busy, idle, traced / ((end - begin) / 1000.0)


def rows(bench_dir):
    build()
    hello = page_parts(HELLO)
    result = size_rows("viewer web page", page_parts(VIEWER), hello)
    result += size_rows("net web page", page_parts(NET), hello)
    with tempfile.TemporaryDirectory() as folder:
        start = starts([(HELLO, "hello, WebGL"), (VIEWER, browser.FRAME_END), (NET, NET_START)],
                       folder)
        frames = {name: page_frames(name, folder) for name in ENGINE_NAMES}
        busy, idle, traced = burst(folder)
        with harness.Xvfb(folder) as xvfb:
            native = native_frames(os.path.join(bench_dir, "frame_window"), xvfb.env())
    for label, path in (("viewer", VIEWER), ("net window", NET)):
        result.append(("%s page start to first frame, chromium (ms)" % label, start[path],
                       start[HELLO], "hello-world WebGL page", "%.0f", 1.3))
    for name, title in ENGINE_NAMES.items():
        if frames[name] is None:
            print("bench: %s is not installed: no 200-frame row for it" % title, file=sys.stderr)
            continue
        result.append(("viewer page, 200 frames in %s (ms)" % title, frames[name], native,
                       "native viewer under Xvfb (llvmpipe), frame_window", "%.1f", None))
    result += [
        ("viewer page under a 1000 Hz pointer, chromium (frames a second)", busy, idle,
         "the same page idle", "%.1f", ("at least", 0.5)),
        ("positions reaching the viewer under a 1000 Hz pointer (a second)", traced, BURST_HZ,
         "positions the pointer gives", "%.0f", None),
    ]
    return result


if __name__ == "__main__":
    # On its own: the rows beside the native viewer of the bench build (scripts/bench builds it).
    for row in rows(os.path.join(ROOT, "build", "bench", "bench")):
        print(row)
