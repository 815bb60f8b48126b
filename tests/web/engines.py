"""One driver per browser engine with the same few methods, so one test body runs in each:
open(path) shows a page from file://, key() presses and releases a key, type_letters() types
lowercase letters one after another as fast as the engine takes them, drag() presses a mouse button
on the canvas, moves and releases, run() runs a script in the page and returns its value,
screenshot() is the canvas as the engine shows it, console() the page's console lines in order
(errors() the script errors), ctrl_wheel() turns a mouse's wheel with Ctrl held (not in WebKit,
whose MiniBrowser gives an X wheel's Ctrl no page) and show() opens any URL and nothing more. Each
engine is a with-block owning one browser with one page, its profile and X server its own, so
several test runs can share the machine.
  - Chromium: headless, over the DevTools pipe (browser.py).
  - Firefox (firefox-esr): under an Xvfb of its own (its headless mode gives no WebGL here),
    driven over Marionette, its own protocol on a port it picks itself; the console comes from
    its standard output, where the pref devtools.console.stdout.content writes every line. Its
    wheel goes in as X input (xdotool), which carries Ctrl to the page as a mouse's does.
  - WebKit: MiniBrowser under an Xvfb of its own, driven by WebKitWebDriver over W3C WebDriver
    on 127.0.0.1. Its driver releases every button as the left one, so middle and right drags go
    in as X input (xdotool on its display); an automation session writes the console nowhere, so
    the driver wraps the page's console.log once the page has loaded (CAPTURE below) and takes the
    lines written before that from the page's panel, which shows the last frame (the viewer) or
    the latest lines (the net window).
Standard library only (and Pillow for the pictures)."""

import base64
import io
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from PIL import Image as PILImage

import browser  # noqa: E402
import harness  # noqa: E402

BrowserError = browser.BrowserError
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
VIEWPORT = (1400, 1000)

# WebDriver's code points for the keys that are no characters (the W3C key table).
WEBDRIVER_KEYS = {
    "Backspace": "\ue003", "Tab": "\ue004", "Enter": "\ue007", "Shift": "\ue008",
    "Control": "\ue009", "Alt": "\ue00a", "Escape": "\ue00c", "PageUp": "\ue00e",
    "PageDown": "\ue00f", "End": "\ue010", "Home": "\ue011", "ArrowLeft": "\ue012",
    "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015", "Delete": "\ue017",
    "Meta": "\ue03d",
}
SHIFT, CTRL = browser.SHIFT, browser.CTRL  # the modifier bits the tests use

# The in-page capture of console lines for engines that give none: every console.log text (its
# arguments joined by spaces, as a console shows them) kept in order, errors and uncaught
# exceptions apart; installed once per page, the page's own console.log still called.
CAPTURE = """
if (!window.hmCapture) {
  window.hmCapture = {lines: [], problems: []};
  var log = console.log, error = console.error;
  var text = function(args) { return Array.prototype.map.call(args, String).join(' '); };
  console.log = function() { hmCapture.lines.push(text(arguments));
                             return log.apply(console, arguments); };
  console.error = function() { hmCapture.problems.push('console error: ' + text(arguments));
                               return error.apply(console, arguments); };
  window.addEventListener('error', function(e) {
    hmCapture.problems.push('exception: ' + e.message); });
}
"""


def free_port():
    """A port free on 127.0.0.1 now; the caller retries if another process takes it first."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Engine:
    """What every engine's driver shares: waiting on its console."""
    name = None

    def wait_for(self, condition, timeout, what):
        """Waits until condition(console lines) holds, and returns the lines."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.console()
            if condition(lines):
                return lines
            if time.monotonic() > deadline:
                raise BrowserError("%s: waited %g s for %s; the console has %d lines"
                                   % (self.name, timeout, what, len(lines)))
            time.sleep(0.02)

    def settle(self, quiet=0.5, timeout=30):
        """Waits until no console line has come for the quiet time."""
        deadline = time.monotonic() + timeout
        count, last = len(self.console()), time.monotonic()
        while time.monotonic() - last < quiet:
            if time.monotonic() > deadline:
                raise BrowserError("%s: the console never went quiet" % self.name)
            time.sleep(0.05)
            now = len(self.console())
            if now != count:
                count, last = now, time.monotonic()

    def canvas_box(self):
        """The canvas's left, top, width and height in CSS pixels of the viewport."""
        return self.run("var r = document.getElementById('canvas').getBoundingClientRect();"
                        "return [r.left, r.top, r.width, r.height];")

    def viewport_point(self, point):
        """A point in the program's window pixels as a whole viewport pixel, the canvas scaled
        as the page shows it."""
        left, top, width, height = self._box
        x = left + (point[0] + 0.5) * width / 800.0
        y = top + (point[1] + 0.5) * height / 600.0
        if not (0 <= x < VIEWPORT[0] and 0 <= y < VIEWPORT[1]):
            raise BrowserError("%s: drag point %s lies outside the viewport" % (self.name, point))
        return int(x), int(y)

    def _canvas_png(self, data, path):
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return PILImage.open(io.BytesIO(data)).convert("RGB")

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()  # whatever had started: its X server, its browser, its driver
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False


# Chromium -------------------------------------------------------------------------------------
class Chromium(Engine):
    name = "chromium"

    @staticmethod
    def missing():
        try:
            browser.find_chromium()
        except BrowserError as e:
            return str(e)
        return None

    def __init__(self, artifacts):
        self.artifacts = artifacts
        self.browser = browser.Browser(artifacts)
        self.page = None

    def start(self):
        self.browser.__enter__()

    def close(self):
        self.browser.close()

    def open(self, path):
        if self.page is not None:
            self.browser.send("Target.closeTarget", {"targetId": self.page.target})
        self.page = self.browser.open(path, *VIEWPORT)
        self._box = self.canvas_box()

    def console(self):
        while self.browser._read(0):  # take in what has come so far
            pass
        return self.page.console()

    def errors(self):
        return self.page.errors()

    def run(self, body):
        return self.page.evaluate("(function() {%s})()" % body)

    def key(self, key, code=None, key_code=None, modifiers=0):
        self.page.key(key, code=code, key_code=key_code, modifiers=modifiers)

    def type_letters(self, letters):
        for c in letters:
            self.page.key(c, code="Key" + c.upper(), key_code=ord(c.upper()))

    def drag(self, button, points, each=None, modifiers=0):
        name, bit = self.page.BUTTONS[button]

        def mouse(kind, point, **more):
            x, y = self.viewport_point(point)
            self.page.send("Input.dispatchMouseEvent", dict(type=kind, x=x, y=y,
                                                            modifiers=modifiers, **more))

        mouse("mouseMoved", points[0], buttons=0)
        mouse("mousePressed", points[0], button=name, buttons=bit, clickCount=1)
        for i, point in enumerate(points[1:]):
            mouse("mouseMoved", point, button=name, buttons=bit)
            if each:
                each(i)
        mouse("mouseReleased", points[-1], button=name, buttons=0, clickCount=1)

    def screenshot(self, path=None):
        return self.page.screenshot(path)

    def ctrl_wheel(self, point, notches):
        """A mouse's wheel turned with Ctrl held, as chromium gives it: 100 pixels a notch, up
        (toward the page's top) for a positive count."""
        x, y = self.viewport_point(point)
        for _ in range(abs(notches)):
            self.page.send("Input.dispatchMouseEvent", {
                "type": "mouseWheel", "x": x, "y": y, "deltaX": 0,
                "deltaY": -100 if notches > 0 else 100, "modifiers": CTRL})

    def show(self, url):
        """The page at the URL in a tab of its own, with nothing else asked of it."""
        if self.page is not None:
            self.browser.send("Target.closeTarget", {"targetId": self.page.target})
        self.page = self.browser.open_url(url, *VIEWPORT)


# WebDriver's keys and pointer, shared by Firefox and WebKit -------------------------------------
class WebDriverEngine(Engine):
    ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def command(self, name, params):
        raise NotImplementedError

    def perform(self, *sources):
        self.command("actions", {"actions": list(sources)})

    def key(self, key, code=None, key_code=None, modifiers=0):
        """The key by what it types (or its name); code and key_code are not WebDriver's to
        choose: the engine derives them from the character as the US layout would."""
        value = WEBDRIVER_KEYS.get(key, key)
        if len(value) != 1:
            raise BrowserError("%s: no WebDriver key for %r" % (self.name, key))
        held = []
        if modifiers & CTRL:
            held.append(WEBDRIVER_KEYS["Control"])
        if modifiers & SHIFT and value != WEBDRIVER_KEYS["Shift"]:
            held.append(WEBDRIVER_KEYS["Shift"])
        actions = [{"type": "keyDown", "value": k} for k in held]
        actions += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        actions += [{"type": "keyUp", "value": k} for k in reversed(held)]
        self.perform({"type": "key", "id": "keyboard", "actions": actions})

    def type_letters(self, letters):
        self.perform({"type": "key", "id": "keyboard", "actions": [
            {"type": kind, "value": c} for c in letters for kind in ("keyDown", "keyUp")]})

    def pointer(self, *actions):
        self.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": list(actions)})

    def move_to(self, point):
        x, y = self.viewport_point(point)
        return {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y}

    def drag(self, button, points, each=None, modifiers=0):
        """Each move is its own action list, so the caller can wait for its frame; the button
        (and Shift, with SHIFT among the modifiers) stays held between them, as WebDriver keeps
        its input state."""
        shift = {"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": WEBDRIVER_KEYS["Shift"]}]}
        if modifiers & SHIFT:
            self.perform(shift)
        self.pointer(self.move_to(points[0]), {"type": "pointerDown", "button": button})
        for i, point in enumerate(points[1:]):
            self.pointer(self.move_to(point))
            if each:
                each(i)
        self.pointer({"type": "pointerUp", "button": button})
        if modifiers & SHIFT:
            shift["actions"][0]["type"] = "keyUp"
            self.perform(shift)

    def open_common(self):
        self._box = self.canvas_box()

    # X input on the browser's own display: WebKit's middle and right buttons, the wheel.
    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.xvfb.env(), check=True, timeout=30,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def screen_point(self, point):
        """A point in the program's window pixels as a point of the X screen."""
        ox, oy = self._screen_offset()
        x, y = self.viewport_point(point)
        return str(ox + x), str(oy + y)

    def _screen_offset(self):
        """Where the viewport's top-left corner is on the X screen: the pointer put at a known
        screen point beside the canvas, and where the page saw it."""
        if self.offset is None:
            # window. throughout: Marionette's scripts see the page's window through a sandbox
            # of their own, whose bare names are not the page's.
            self.run("window.hmPointer = null; document.addEventListener('mousemove', "
                     "function(e) { window.hmPointer = [e.clientX, e.clientY]; }, true);")
            left, top, width, _ = self._box
            probe = [int(left + width + 40), int(top + 20) + 40]
            seen = None
            for _ in range(3):
                self.xdotool("mousemove", str(probe[0]), str(probe[1]))
                deadline = time.monotonic() + 2
                while seen is None and time.monotonic() < deadline:
                    seen = self.run("return window.hmPointer;")
                    time.sleep(0.02)
                if seen is not None:
                    break
                probe[0] += 1  # the pointer stood there already: no move to see
            if seen is None:
                raise BrowserError("%s: the page saw no move of the X pointer" % self.name)
            self.offset = (probe[0] - seen[0], probe[1] - seen[1])
        return self.offset

    def ctrl_wheel(self, point, notches):
        """A mouse's wheel turned with Ctrl held, as X gives it (buttons 4 and 5), up for a
        positive count."""
        self.xdotool("mousemove", *self.screen_point(point))
        self.xdotool("keydown", "ctrl", "click", "--repeat", str(abs(notches)), "--delay", "50",
                     "4" if notches > 0 else "5", "keyup", "ctrl")


# Firefox --------------------------------------------------------------------------------------
class Firefox(WebDriverEngine):
    name = "firefox"
    PREFS = {
        "marionette.port": 0,  # it picks a free port and writes it in MarionetteActivePort
        "devtools.console.stdout.content": True,
        "devtools.console.stdout.chrome": False,
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.page": 0,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.aboutwelcome.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "browser.newtabpage.enabled": False,
        "network.captive-portal-service.enabled": False,
        "extensions.update.enabled": False,
        # Nothing of the browser's own that would fetch and log beside the page's lines.
        "messaging-system.rsexperimentloader.enabled": False,
        "app.normandy.enabled": False,
        "browser.region.update.enabled": False,
        "extensions.getAddons.cache.enabled": False,
    }

    @staticmethod
    def missing():
        for tool in ("firefox-esr", "Xvfb", "xdotool"):
            if not shutil.which(tool):
                return "no %s on PATH (scripts/install-deps installs it)" % tool
        return None

    def __init__(self, artifacts):
        self.artifacts = artifacts
        self.process = self.xvfb = self.sock = None
        self.profile = None
        self.next_id = 0
        self.log_start = 0
        self.offset = None

    def start(self):
        os.makedirs(self.artifacts, exist_ok=True)
        self.profile = tempfile.mkdtemp(prefix="hm-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in self.PREFS.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.xvfb = harness.Xvfb(os.path.join(self.artifacts, "firefox-xvfb"))
        self.xvfb.__enter__()
        self.log_path = os.path.join(self.artifacts, "firefox.log")
        log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            ["firefox-esr", "--marionette", "--no-remote", "--profile", self.profile],
            env=self.xvfb.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            start_new_session=True)
        log.close()
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + 90
        while True:
            if self.process.poll() is not None:
                raise BrowserError("firefox exited with status %s (see %s)"
                                   % (self.process.returncode, self.log_path))
            if time.monotonic() > deadline:
                raise BrowserError("firefox opened no Marionette port within 90 s")
            if os.path.exists(port_file):
                with open(port_file) as f:
                    text = f.read().strip()
                if text.isdigit():
                    break
            time.sleep(0.1)
        self.sock = socket.create_connection(("127.0.0.1", int(text)), timeout=60)
        self.stream = self.sock.makefile("rb")
        hello = self._receive()
        if hello.get("marionetteProtocol") != 3:
            raise BrowserError("firefox speaks Marionette %s" % hello)
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {
            "pageLoadStrategy": "normal", "unhandledPromptBehavior": "dismiss"}}})
        self.window_rect(VIEWPORT[0], VIEWPORT[1] + 100)

    def close(self):
        if self.sock is not None:
            try:
                self.command("Marionette:Quit", {}, timeout=20)
            except (BrowserError, OSError):
                pass
            self.sock.close()
            self.sock = None
        if self.process is not None:
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait()
            self.process = None
        if self.xvfb is not None:
            self.xvfb.__exit__(None, None, None)
            self.xvfb = None
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None

    # Marionette: "LENGTH:JSON", a command [0, id, name, params], an answer [1, id, error, result].
    def _receive(self):
        length = b""
        while True:
            c = self.stream.read(1)
            if not c:
                raise BrowserError("firefox closed Marionette (see %s)" % self.log_path)
            if c == b":":
                break
            length += c
        return json.loads(self.stream.read(int(length)))

    NAMES = {"actions": "WebDriver:PerformActions"}

    def window_rect(self, width, height):
        self.command("WebDriver:SetWindowRect", {"x": 0, "y": 0, "width": width,
                                                 "height": height})

    def command(self, name, params, timeout=60):
        name = self.NAMES.get(name, name)
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, params]).encode()
        self.sock.settimeout(timeout)
        try:
            self.sock.sendall(str(len(data)).encode() + b":" + data)
            while True:
                answer = self._receive()
                if answer[0] == 1 and answer[1] == self.next_id:
                    break
        except socket.timeout:
            raise BrowserError("firefox: no answer to %s within %d s" % (name, timeout))
        if answer[2]:
            raise BrowserError("firefox: %s: %s" % (name, answer[2].get("message")))
        return answer[3]

    def open(self, path):
        self.log_start = os.path.getsize(self.log_path)
        self.command("WebDriver:Navigate", {"url": "file://" + os.path.abspath(path)})
        self.open_common()
        self.offset = None

    def show(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def _log_lines(self):
        with open(self.log_path, "rb") as f:
            f.seek(self.log_start)
            return f.read().decode("utf-8", "replace").split("\n")[:-1]

    def console(self):
        """Every console.log line of the page since it was opened, as firefox writes a text
        logged from a page: console.log: "TEXT"."""
        lines = []
        for line in self._log_lines():
            if line.startswith('console.log: "') and line.endswith('"'):
                try:
                    lines.append(json.loads(line[len("console.log: "):]))  # quoted, escaped
                except ValueError:
                    lines.append(line[len('console.log: "'):-1])
        return lines

    def errors(self):
        """The page's console errors (a text, quoted as its lines are) and exceptions (named by
        the page's file); the browser's own modules log theirs under their names."""
        return [line for line in self._log_lines()
                if line.startswith(('console.error: "', "JavaScript error: file:"))]

    def run(self, body):
        return self.command("WebDriver:ExecuteScript", {"script": body, "args": []})["value"]

    def screenshot(self, path=None):
        element = self.command("WebDriver:FindElement", {"using": "css selector",
                                                         "value": "#canvas"})
        element = element.get("value", element)
        shot = self.command("WebDriver:TakeScreenshot", {"id": element[self.ELEMENT],
                                                         "full": False, "hash": False})
        return self._canvas_png(base64.b64decode(shot["value"]), path)


# WebKit ---------------------------------------------------------------------------------------
class WebKit(WebDriverEngine):
    name = "webkit"
    X_BUTTONS = {1: "2", 2: "3"}  # GLUT's middle and right as X buttons

    @staticmethod
    def missing():
        for tool in ("WebKitWebDriver", "Xvfb", "xdotool"):
            if not shutil.which(tool):
                return "no %s on PATH (scripts/install-deps installs webkit2gtk-driver)" % tool
        if not os.path.exists(MINIBROWSER):
            return "no MiniBrowser at %s (scripts/install-deps installs it)" % MINIBROWSER
        return None

    def __init__(self, artifacts):
        self.artifacts = artifacts
        self.process = self.xvfb = self.session = None
        self.before = []
        self.offset = None

    def start(self):
        os.makedirs(self.artifacts, exist_ok=True)
        self.xvfb = harness.Xvfb(os.path.join(self.artifacts, "webkit-xvfb"))
        self.xvfb.__enter__()
        self.log_path = os.path.join(self.artifacts, "webkit.log")
        for attempt in range(5):
            port = free_port()
            log = open(self.log_path, "ab")
            self.process = subprocess.Popen(
                ["WebKitWebDriver", "--host=127.0.0.1", "--port=%d" % port],
                env=self.xvfb.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                start_new_session=True)
            log.close()
            self.base = "http://127.0.0.1:%d" % port
            deadline = time.monotonic() + 20
            while self.process.poll() is None and time.monotonic() < deadline:
                try:
                    self._http("GET", "/status", timeout=2)
                    break
                except (OSError, BrowserError):
                    time.sleep(0.1)
            if self.process.poll() is None and time.monotonic() < deadline:
                break
            self._stop_driver()  # the port was taken meanwhile: another one
        else:
            raise BrowserError("WebKitWebDriver did not start (see %s)" % self.log_path)
        answer = self._http("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}})
        self.session = answer["sessionId"]
        self.window_rect(VIEWPORT[0], VIEWPORT[1] + 40)

    def _stop_driver(self):
        if self.process is not None:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(self.process.pid, 9)
                    self.process.wait()
            self.process = None

    def close(self):
        if self.session:
            try:
                self._http("DELETE", "/session/" + self.session, timeout=20)
            except (BrowserError, OSError):
                pass
            self.session = None
        self._stop_driver()
        if self.xvfb is not None:
            self.xvfb.__exit__(None, None, None)
            self.xvfb = None

    def _http(self, method, path, body=None, timeout=60):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as e:
            try:
                value = json.loads(e.read())["value"]
                message = "%s: %s" % (value.get("error"), value.get("message"))
            except (ValueError, KeyError, AttributeError):
                message = str(e)
            raise BrowserError("webkit: %s %s: %s" % (method, path, message))

    def command(self, name, params, timeout=60):
        return self._http("POST", "/session/%s/%s" % (self.session, name), params, timeout)

    def window_rect(self, width, height):
        self.command("window/rect", {"x": 0, "y": 0, "width": width, "height": height})

    def open(self, path):
        self.command("url", {"url": "file://" + os.path.abspath(path)})
        self.run(CAPTURE)
        self.before = None
        self.open_common()
        self.offset = None

    def show(self, url):
        self.command("url", {"url": url})
        self.run(CAPTURE)
        self.before = None

    def console(self):
        lines, panel = self.run("return [hmCapture.lines, "
                                "document.getElementById('trace').textContent];")
        if self.before is None:
            # What the page wrote before the capture stands in its panel, which shows it at
            # the next animation frame; once a line was captured, no line came before it.
            if lines:
                self.before = []
            elif panel:
                self.before = panel.split("\n")
        return (self.before or []) + lines

    def errors(self):
        return self.run("return hmCapture.problems;")

    def run(self, body):
        return self.command("execute/sync", {"script": body, "args": []})

    def screenshot(self, path=None):
        """The viewport's picture cut to the canvas: WebKit's picture of the element alone
        leaves its top rows black."""
        data = base64.b64decode(self._http("GET", "/session/%s/screenshot" % self.session))
        left, top, width, height = (int(round(v)) for v in self.canvas_box())
        shot = PILImage.open(io.BytesIO(data)).convert("RGB").crop(
            (left, top, left + width, top + height))
        if path:
            shot.save(path)
        return shot

    def drag(self, button, points, each=None, modifiers=0):
        if button not in self.X_BUTTONS:
            return super().drag(button, points, each, modifiers)
        self.xdotool("mousemove", *self.screen_point(points[0]), "mousedown",
                     self.X_BUTTONS[button])
        for i, point in enumerate(points[1:]):
            self.xdotool("mousemove", *self.screen_point(point))
            if each:
                each(i)
        self.xdotool("mouseup", self.X_BUTTONS[button])


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
