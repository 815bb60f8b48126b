#!/usr/bin/python3
"""In a real browser: the net window's page opened from file:// in headless chromium. Its status
line goes to the console as the native program writes it, line for line, for real keys (by the
character typed, the arrows as GLUT's special keys); its pictures at 180, 135, 90 and 0 degrees and
of the face and the cube are checked at the pixels the X test ray-casts from the start camera
through the hinges; space plays and pauses; h shows the key list; q and Esc end the program, and
the page says so and takes no more events."""

import os
import time

import browser  # noqa: E402
import harness  # noqa: E402
import net_window  # noqa: E402

status = net_window.status
SHIFT = browser.SHIFT

# KeyboardEvent.key, code, Windows key code, modifiers.
MINUS = ("-", "Minus", 189, 0)
UNDERSCORE = ("_", "Minus", 189, SHIFT)
PLUS = ("+", "Equal", 187, SHIFT)
PLUS_GERMAN = ("+", "BracketRight", 187, 0)  # its own key on a German keyboard
EQUALS = ("=", "Equal", 187, 0)
DOWN = ("ArrowDown", "ArrowDown", 40, 0)
UP = ("ArrowUp", "ArrowUp", 38, 0)
LEFT = ("ArrowLeft", "ArrowLeft", 37, 0)
RIGHT = ("ArrowRight", "ArrowRight", 39, 0)
SPACE = (" ", "Space", 32, 0)
ESCAPE = ("Escape", "Escape", 27, 0)


def char(c):
    return (c, ("Key" + c.upper()) if c.isalpha() else "Digit" + c, ord(c.upper()), 0)


class NetModel:
    """The status lines the net window writes for keys, worked out from its key table: 1 2 3
    choose the figure, + = and Up/Right open by 5 up to 180, - _ and Down/Left fold by 5 down to
    0; a line for every key that changes figure or angle."""

    def __init__(self):
        self.figure, self.angle = "net", 180

    def key(self, key):
        before = (self.figure, self.angle)
        name = key[0]
        if name in ("1", "2", "3"):
            self.figure = {"1": "face", "2": "cube", "3": "net"}[name]
        elif name in ("+", "=", "ArrowUp", "ArrowRight"):
            self.angle = min(180, self.angle + 5)
        elif name in ("-", "_", "ArrowDown", "ArrowLeft"):
            self.angle = max(0, self.angle - 5)
        elif name == "0":
            self.figure, self.angle = self.figure, 180
        if (self.figure, self.angle) != before:
            return [status(self.figure, self.angle)]
        return []


class NetPageTest(harness.TestCase):

    def press(self, page, model, keys, want):
        for key in keys:
            page.key(key[0], code=key[1], key_code=key[2], modifiers=key[3])
            want += model.key(key)
        page.wait_for(lambda lines: len(lines) >= len(want), 30, "line %d" % len(want))

    def shot(self, page, name):
        page.settle(quiet=0.3)
        return harness.Image(page.screenshot(os.path.join(self.artifacts, name + ".png")))

    def test_status_keys_pictures_and_end(self):
        browser.require_page(self.page)
        model = NetModel()
        want = [status("net", 180)]
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page)
            page.wait_for(lambda lines: len(lines) >= 1, 60, "the start line")
            pictures = [("net 180", self.shot(page, "net_180"), "net", 180)]

            self.press(page, model, [MINUS] * 4 + [UNDERSCORE] * 5, want)
            pictures.append(("net 135", self.shot(page, "net_135"), "net", 135))
            self.press(page, model, [DOWN] * 5 + [LEFT] * 4, want)
            pictures.append(("net 90", self.shot(page, "net_90"), "net", 90))
            self.press(page, model, [MINUS] * 19, want)  # one more than needed: 0 is the end
            pictures.append(("net 0", self.shot(page, "net_0"), "net", 0))
            self.press(page, model, [char("2")] + [PLUS] * 6 + [PLUS_GERMAN] * 6 + [EQUALS] * 6,
                       want)
            pictures.append(("cube 90", self.shot(page, "cube_90"), "cube", 90))
            self.press(page, model, [UP] * 9 + [RIGHT] * 10, want)
            self.press(page, model, [char("1")], want)
            pictures.append(("face", self.shot(page, "face"), "face", 180))

            # A drag moves the camera; 0 brings back the start view and the flat angle.
            self.press(page, model, [char("3"), MINUS], want)
            page.drag(0, [(400, 300), (450, 320), (500, 330), (900, 340)])
            moved = self.shot(page, "dragged")
            self.press(page, model, [char("0")], want)
            again = self.shot(page, "reset")
            with self.subTest("a drag turns the camera"):
                self.assertNotEqual(moved.picture.tobytes(), again.picture.tobytes())
            pictures.append(("after 0", again, "net", 180))

            for label, image, figure, angle in pictures:
                with self.subTest(picture=label):
                    self.assertNoProblems(net_window.check_picture(image, figure, angle, label))

            with self.subTest("the key list"):
                page.key("h", code="KeyH", key_code=72)
                helped = self.shot(page, "help")
                # The list sits at the bottom left in black text.
                dark = sum(1 for r in range(490, 600) for c in range(0, 600)
                           if helped.pixel(c, r) == (0, 0, 0))
                plain = sum(1 for r in range(490, 600) for c in range(0, 600)
                            if again.pixel(c, r) == (0, 0, 0))
                self.assertTrue(dark > 1000 and plain == 0,
                                "%d text pixels with the list, %d without" % (dark, plain))
                page.key("h", code="KeyH", key_code=72)

            with self.subTest("the README's key table on the page"):
                want_table = browser.readme_key_table("## Folding the net")
                self.assertGreaterEqual(len(want_table), 8)
                self.assertEqual(browser.page_key_table(page), want_table)
            with self.subTest("console lines for the keys"):
                page.settle(quiet=0.3)
                self.assertEqual(page.console(), want)

            # Playing: from 180 to the turning point at 90, lines only at its ends.
            before = len(page.console())
            page.key(*SPACE[:1], code=SPACE[1], key_code=SPACE[2])
            page.wait_for(lambda lines: status("net", 90, True) in lines[before:], 30,
                          "the turning point at 90")
            shots = []
            for _ in range(4):
                shots.append(page.screenshot().tobytes())
                time.sleep(0.05)
            page.key(*SPACE[:1], code=SPACE[1], key_code=SPACE[2])
            page.settle(quiet=0.3)
            lines = page.console()[before:]
            with self.subTest("playing"):
                self.assertEqual(lines[:2], [status("net", 180, True), status("net", 90, True)])
                self.assertGreaterEqual(len(set(shots)), 3, "pictures while playing")
            with self.subTest("paused"):
                self.assertTrue(lines[-1].startswith("figure net, angle ")
                                and not lines[-1].endswith("playing"), lines[-1])
                count = len(page.console())
                still = page.screenshot().tobytes()
                time.sleep(1.0)
                page.browser.pump(0.1)
                self.assertEqual(len(page.console()), count, "console lines while paused")
                self.assertEqual(page.screenshot().tobytes(), still, "the picture changed")

            with self.subTest("q ends the program"):
                count = len(page.console())
                page.key("q", code="KeyQ", key_code=81)
                page.wait_for(lambda lines: page.evaluate(
                    "!document.getElementById('message').hidden"), 10, "the end message")
                text = page.evaluate("document.getElementById('message').textContent")
                self.assertIn("has ended", text)
                page.key(*MINUS[:1], code=MINUS[1], key_code=MINUS[2])
                page.drag(0, [(400, 300), (450, 320)])
                time.sleep(0.3)
                page.browser.pump(0.1)
                self.assertEqual(len(page.console()), count, "console lines after the end")
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

            page = chromium.open(self.page)
            page.wait_for(lambda lines: len(lines) >= 1, 60, "the start line")
            with self.subTest("Esc ends the program"):
                page.key("Escape", code="Escape", key_code=27)
                page.wait_for(lambda lines: page.evaluate(
                    "!document.getElementById('message').hidden"), 10, "the end message")
                self.assertIn("has ended",
                              page.evaluate("document.getElementById('message').textContent"))
                self.assertNoProblems(page.errors())


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
