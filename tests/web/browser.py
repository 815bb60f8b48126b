"""Headless chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe: commands
on descriptor 3, answers on 4, each a NUL-terminated JSON text), with Python's standard library
only. A Page is one tab with a page opened from file://: its console lines in order, real key and
mouse events through the browser's input pipeline, and pictures of the canvas as the browser
composites them."""

import base64
import io
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

from PIL import Image as PILImage


# DevTools' modifier bits, which every engine's driver takes for its keys and drags.
ALT, CTRL, META, SHIFT = 1, 2, 4, 8


class BrowserError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("no chromium on PATH (scripts/install-deps installs it)")


class Browser:
    """A chromium of our own: its profile in a temporary folder, its log in the artifacts."""

    def __init__(self, artifacts, extra_flags=()):
        self.artifacts = artifacts
        self.extra_flags = list(extra_flags)
        self.process = None
        self.profile = None
        self.next_id = 0
        self.buffer = b""
        self.answers = {}
        self.events = []  # (sessionId, method, params), in arrival order

    def __enter__(self):
        os.makedirs(self.artifacts, exist_ok=True)
        self.profile = tempfile.mkdtemp(prefix="hm-chromium-")
        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                 "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--mute-audio", "--hide-scrollbars",
                 # A page in a background tab or an occluded window still runs its frames.
                 "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                 "--disable-backgrounding-occluded-windows", "--window-size=1400,1000"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium refuses to run as root with its sandbox
        flags += self.extra_flags
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        self.log = open(os.path.join(self.artifacts, "chromium.log"), "ab")
        # The browser wants the pipe on descriptors 3 and 4 exactly; a shell puts them there:
        # bash, whose redirections take any descriptor (dash's stop at 9, which a test with
        # many files open goes past).
        command = ["bash", "-c", 'exec "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w), "bash",
                   find_chromium()] + flags + ["about:blank"]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log, pass_fds=(to_browser_r, from_browser_w))
        os.close(to_browser_r)
        os.close(from_browser_w)
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self.process is not None:
            try:
                self.send("Browser.close", timeout=5)
            except BrowserError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None
            for fd in (self.to_browser, self.from_browser):
                try:
                    os.close(fd)
                except OSError:
                    pass
            self.log.close()
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None

    # The protocol ---------------------------------------------------------------------------
    def _read(self, timeout):
        """Reads what the browser has sent within the timeout; False when nothing came."""
        ready, _, _ = select.select([self.from_browser], [], [], max(timeout, 0))
        if not ready:
            return False
        chunk = os.read(self.from_browser, 1 << 20)
        if not chunk:
            raise BrowserError("chromium closed the pipe (exit status %s; see chromium.log)"
                               % self.process.poll())
        self.buffer += chunk
        while b"\0" in self.buffer:
            text, self.buffer = self.buffer.split(b"\0", 1)
            message = json.loads(text)
            if "id" in message:
                self.answers[message["id"]] = message
            else:
                self.events.append((message.get("sessionId"), message["method"],
                                    message.get("params", {})))
        return True

    def send(self, method, params=None, session=None, timeout=30):
        return self.answer(self.post(method, params, session), method, timeout)

    def answer(self, ident, method="a command", timeout=30):
        deadline = time.monotonic() + timeout
        while ident not in self.answers:
            if self.process.poll() is not None:
                raise BrowserError("chromium exited with status %s (see chromium.log)"
                                   % self.process.returncode)
            if not self._read(deadline - time.monotonic()) and time.monotonic() > deadline:
                raise BrowserError("no answer to %s within %d s" % (method, timeout))
        answer = self.answers.pop(ident)
        if "error" in answer:
            raise BrowserError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def post(self, method, params=None, session=None):
        """Sends a command without waiting for its answer, as a device sends events whether or
        not the page keeps up; answer() or wait_answers() takes the answer by the id this
        returns."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        while data:
            written = os.write(self.to_browser, data)
            data = data[written:]
        self._read(0)  # the answers must not fill the pipe
        return self.next_id

    def wait_answers(self, idents, timeout=30):
        deadline = time.monotonic() + timeout
        for ident in idents:
            while ident not in self.answers:
                if not self._read(deadline - time.monotonic()) and time.monotonic() > deadline:
                    raise BrowserError("no answer to a command within %d s" % timeout)
            answer = self.answers.pop(ident)
            if "error" in answer:
                raise BrowserError(answer["error"].get("message"))

    def send_all(self, commands, session=None, timeout=30):
        """Sends every (method, params) at once, without waiting for an answer in between, then
        waits for all the answers: input events this way reach the page faster than its frames,
        as from a 1000 Hz mouse."""
        self.wait_answers([self.post(m, p, session) for m, p in commands], timeout)

    def pump(self, seconds):
        """Takes in whatever arrives for the given time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._read(deadline - time.monotonic())

    def open(self, path, width=1400, height=1000, **device):
        """A new tab showing the file, its console and exceptions recorded from the start."""
        return self.open_url("file://" + os.path.abspath(path), width, height, **device)

    def open_url(self, url, width=1400, height=1000, scale=1, mobile=False, network=False,
                 first=None):
        """A new tab showing the page at the URL, in a viewport of that many CSS pixels with
        scale device pixels to one (emulated: None keeps the browser's own, as
        --force-device-scale-factor sets it); a mobile one is a phone's, touch and all. With
        network, Page.requests() lists every URL the page asks for from the start; first is a
        script run in the page before its own, at each load."""
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})[
            "sessionId"]
        page = Page(self, session)
        page.target = target
        self.send("Runtime.enable", session=session)
        self.send("Page.enable", session=session)
        if network:
            self.send("Network.enable", session=session)
        # The headless window's viewport is smaller than its size: set the page's own.
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale or 0,
                   "mobile": mobile}, session=session)
        if mobile:
            self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5},
                      session=session)
        if first:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": first},
                      session=session)
        self.send("Page.navigate", {"url": url}, session=session)
        deadline = time.monotonic() + 30
        while not any(s == session and m == "Page.loadEventFired" for s, m, _ in self.events):
            if time.monotonic() > deadline:
                raise BrowserError("%s did not load within 30 s" % url)
            self._read(0.05)
        return page


class Page:
    """One tab. console() is every console.log text in order; errors() the exceptions and
    console errors."""

    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.seen = 0
        self.logs = []
        self.problems = []
        self.keys_sent = 0

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def _collect(self):
        events = self.browser.events
        while self.seen < len(events):
            session, method, params = events[self.seen]
            self.seen += 1
            if session != self.session:
                continue
            if method == "Runtime.consoleAPICalled":
                args = params.get("args", [])
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
                if params.get("type") == "log":
                    self.logs.append(text)
                elif params.get("type") in ("error", "warning", "assert"):
                    self.problems.append("console %s: %s" % (params["type"], text))
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                exception = details.get("exception", {})
                self.problems.append("exception: %s" % (exception.get("description")
                                                         or details.get("text")))

    def console(self):
        self._collect()
        return list(self.logs)

    def requests(self):
        """The URLs the page has asked for (opened with network), in order."""
        return [params["request"]["url"] for session, method, params in self.browser.events
                if session == self.session and method == "Network.requestWillBeSent"]

    def errors(self):
        self._collect()
        return list(self.problems)

    def wait_for(self, condition, timeout, what):
        """Pumps events until condition(console lines) holds."""
        deadline = time.monotonic() + timeout
        while True:
            self._collect()
            if condition(self.logs):
                return self.logs
            if time.monotonic() > deadline:
                raise BrowserError("waited %g s for %s; console has %d lines"
                                   % (timeout, what, len(self.logs)))
            self.browser.pump(0.05)

    def wait_frames(self, count, what, timeout=30):
        """Pumps events until the console holds `count` whole frames."""
        return self.wait_for(lambda lines: len(cut_frames(lines)) >= count, timeout, what)

    def first_frame(self, quiet):
        """Waits for the page's first frame and then for the console to go quiet."""
        self.wait_for(lambda lines: FRAME_END in lines, 60, "the first frame")
        self.settle(quiet=quiet)

    def settle(self, quiet=0.5, timeout=30):
        """Waits until no console line has come for the quiet time."""
        deadline = time.monotonic() + timeout
        count = len(self.console())
        last = time.monotonic()
        while time.monotonic() - last < quiet:
            if time.monotonic() > deadline:
                raise BrowserError("the console never went quiet")
            self.browser.pump(0.05)
            now = len(self.console())
            if now != count:
                count, last = now, time.monotonic()

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise BrowserError("evaluating %r: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def animation_frames(self, count=2):
        """Returns once the page has run that many animation frames from now: whatever a frame
        was due to give the program and draw has then been given and drawn (a frame's rendering
        reaches the screen by the next one), and the console lines it wrote have come (they
        travel ahead of this answer)."""
        result = self.send("Runtime.evaluate", {
            "expression": "new Promise(function(done) { var n = %d; (function tick() { "
                          "if (n-- <= 0) done(true); else requestAnimationFrame(tick); })(); })"
                          % count, "awaitPromise": True, "returnByValue": True})
        if "exceptionDetails" in result:
            raise BrowserError("waiting for frames: %s" % result["exceptionDetails"])

    def canvas_origin(self):
        box = self.evaluate("(function(){var r=document.getElementById('canvas')"
                            ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
        return box

    # Input ------------------------------------------------------------------------------------
    def key(self, key, code=None, key_code=None, text=None, modifiers=0):
        """A key pressed and released. key is KeyboardEvent.key; text is what it types (key by
        default for a character), code the physical key, key_code the Windows key code."""
        if text is None and len(key) == 1:
            text = key
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key,
                "modifiers": modifiers}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        if code:
            down["code"] = code
        if key_code is not None:
            down["windowsVirtualKeyCode"] = key_code
            down["nativeVirtualKeyCode"] = key_code
        self.send("Input.dispatchKeyEvent", down)
        up = {k: v for k, v in down.items() if k not in ("text", "unmodifiedText")}
        up["type"] = "keyUp"
        self.send("Input.dispatchKeyEvent", up)

    def tap(self, x, y):
        """A finger down and up at a point of the viewport (CSS pixels)."""
        point = {"x": x, "y": y, "radiusX": 1, "radiusY": 1, "force": 1, "id": 0}
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    BUTTONS = {0: ("left", 1), 1: ("middle", 4), 2: ("right", 2)}

    def drag(self, button, points, modifiers=0, each=None, burst=False):
        """Presses mouse button 0, 1 or 2 (left, middle, right) at the first canvas point, moves
        through the others and releases at the last; canvas pixels, which may lie outside the
        canvas; modifiers (DevTools bits) held throughout. each(i), when given, is called after
        the i-th move. A burst sends the moves all at once (send_all), faster than frames."""
        left, top = self.canvas_origin()[:2]
        name, bit = self.BUTTONS[button]

        def mouse(kind, point, **more):
            more.update(type=kind, modifiers=modifiers, x=left + point[0], y=top + point[1])
            return ("Input.dispatchMouseEvent", more)

        self.send(*mouse("mouseMoved", points[0], buttons=0))
        self.send(*mouse("mousePressed", points[0], button=name, buttons=bit, clickCount=1))
        moves = [mouse("mouseMoved", point, button=name, buttons=bit) for point in points[1:]]
        if burst:
            self.browser.send_all(moves, session=self.session)
        for i, move in enumerate([] if burst else moves):
            self.send(*move)
            if each:
                each(i)
        self.send(*mouse("mouseReleased", points[-1], button=name, buttons=0, clickCount=1))

    def wheel(self, point, delta_y, modifiers=0):
        """One wheel event over the canvas point (a trackpad pinch is one with Ctrl, 2)."""
        left, top = self.canvas_origin()[:2]
        self.send("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": left + point[0],
                                               "y": top + point[1], "deltaX": 0,
                                               "deltaY": delta_y, "modifiers": modifiers})

    def touch(self, steps, each=None):
        """Fingers on the canvas: each step maps a finger's number to its canvas point; a finger
        new in a step comes down there, one missing from it is lifted (at its last point), the
        others move. The steps end with every finger lifted. each(i), when given, is called after
        the i-th step."""
        if not getattr(self, "touch_on", False):
            self.send("Emulation.setTouchEmulationEnabled", {"enabled": True,
                                                              "maxTouchPoints": 5})
            self.touch_on = True
        left, top = self.canvas_origin()[:2]

        def points(fingers):
            return [{"x": left + p[0], "y": top + p[1], "id": n}
                    for n, p in sorted(fingers.items())]

        down = {}
        for i, step in enumerate(list(steps) + [{}]):
            moved = {n: p for n, p in step.items() if n in down and down[n] != p}
            if moved:
                down.update(moved)
                self.send("Input.dispatchTouchEvent", {"type": "touchMove",
                                                       "touchPoints": points(down)})
            lifted = [n for n in down if n not in step]
            if lifted:
                for n in lifted:
                    del down[n]
                self.send("Input.dispatchTouchEvent", {"type": "touchEnd",
                                                       "touchPoints": points(down)})
            added = {n: p for n, p in step.items() if n not in down}
            if added:
                down.update(added)
                self.send("Input.dispatchTouchEvent", {"type": "touchStart",
                                                       "touchPoints": points(down)})
            if each and i < len(steps):
                each(i)

    # Pictures ---------------------------------------------------------------------------------
    def screenshot(self, path=None):
        """The canvas as the browser shows it (800x600), as a PIL image in RGB."""
        left, top, width, height = self.canvas_origin()
        shot = self.send("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": False,
            "clip": {"x": left, "y": top, "width": width, "height": height, "scale": 1}})
        data = base64.b64decode(shot["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return PILImage.open(io.BytesIO(data)).convert("RGB")


# The tests ------------------------------------------------------------------------------------
FRAME_END = "=============================="
# Every page scripts/web builds.
PAGES = ("hypermeridian.html", "hypermeridian-net.html", "hypermeridian-polytope.html")


def cut_frames(lines, frame_end=FRAME_END):
    """The whole frames among the console lines, each a list ending with the frame's last line."""
    frames, current = [], []
    for line in lines:
        current.append(line)
        if line == frame_end:
            frames.append(current)
            current = []
    return frames


def require_page(path):
    """A missing page is a clear failure, not a browser showing an error page."""
    if not os.path.exists(path):
        raise BrowserError("no page at %s: scripts/web builds the pages" % path)


README = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                      "README.md")


def readme_key_table(heading):
    """The first Markdown table under the README heading, as rows of cell texts as a reader sees
    them (backticks gone), header row first."""
    with open(README, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith(heading))
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("|"):
            cells = [c.strip().replace("`", "") for c in line.strip().strip("|").split("|")]
            if not all(set(c) <= set("-: ") for c in cells):
                rows.append(cells)
        elif rows:
            break
    return rows


def page_key_table(page):
    """The rows of the page's key table as the page shows them."""
    return page.evaluate("Array.from(document.querySelectorAll('table tr')).map(function(r) {"
                         "return Array.from(r.cells).map(function(c) {"
                         "return c.textContent.replace(/\\s+/g, ' ').trim(); }); })")
