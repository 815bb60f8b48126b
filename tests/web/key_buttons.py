#!/usr/bin/python3
"""In a real browser, on a phone's viewport with touch and no keyboard or mouse: the keys of each
page's key table are buttons, one for every key the README's table names, and a finger's tap on
one acts as that key. The viewer writes the frame the independent model gives for the key, the
net window the status line its key table gives, and its play, pause and Esc work by tap too. A
keyboard user's Enter or space on a focused key button gives that button's key only."""

import os
import re

import browser  # noqa: E402
import harness  # noqa: E402
import model  # noqa: E402
from net_page import NetModel, status  # noqa: E402

PHONE = dict(width=390, height=844, scale=3, mobile=True)
# The keys the README's tables name in words, as KeyboardEvent.key.
WORDS = {"Up": "ArrowUp", "Down": "ArrowDown", "Left": "ArrowLeft", "Right": "ArrowRight",
         "space": " ", "Esc": "Escape"}


def readme_keys(heading):
    """Every key of the first column of the README's table under the heading, in order: the
    `quoted` ones and those named in words."""
    with open(browser.README, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith(heading))
    table = []
    for line in lines[start + 1:]:
        if line.startswith("|"):
            table.append(line.strip().strip("|").split("|")[0])
        elif table:
            break
    keys = []
    for cell in table[2:]:  # past the header and the rule
        for quoted, word in re.findall(r"`([^`]*)`|\b(Up|Down|Left|Right|space|Esc)\b", cell):
            keys.append(quoted or WORDS[word])
    return keys


def page_keys(page):
    return page.evaluate("Array.from(document.querySelectorAll('table button')).map("
                         "function(b) { return b.dataset.key; })")


# Where the canvas is, and whether the point is on the element the selector names (and not
# under the canvas).
WHERE = """(function(selector, index, x, y) {
  var c = document.getElementById('canvas').getBoundingClientRect();
  var at = document.elementFromPoint(x, y);
  return [c.top, c.bottom, document.documentElement.clientHeight,
          !!at && document.querySelectorAll(selector)[index].contains(at)];
})(%r, %d, %g, %g)"""


def tap_key(page, index, selector="table button"):
    """Brings the index-th key button into view, as a finger scrolls to it, and taps it; the
    problems seen: the canvas not wholly in view after the scroll, or the button under it."""
    box = page.evaluate("(function(){var b=document.querySelectorAll(%r)[%d];"
                        "b.scrollIntoView({block:'center'});var r=b.getBoundingClientRect();"
                        "return [r.left,r.top,r.width,r.height];})()" % (selector, index))
    x, y = box[0] + box[2] / 2, box[1] + box[3] / 2
    top, bottom, height, on_button = page.evaluate(WHERE % (selector, index, x, y))
    page.tap(x, y)
    problems = []
    if top < -0.5 or bottom > height + 0.5:
        problems.append("key %d: the canvas at %g..%g of %g" % (index, top, bottom, height))
    if not on_button:
        problems.append("key %d: the button is under something else" % index)
    return problems


class KeyButtonsTest(harness.TestCase):

    def test_viewer_by_touch(self):
        browser.require_page(self.page)
        expected = model.Viewer()
        want_keys = readme_keys("## Keys and mouse")
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(self.page, **PHONE)
            page.wait_for(lambda lines: len(browser.cut_frames(lines)) >= 1, 60, "first frame")
            page.settle(quiet=0.3)
            want = [expected.frame()]
            with self.subTest("a button for every key of the README's table"):
                self.assertGreaterEqual(len(want_keys), 18)
                self.assertEqual(page_keys(page), want_keys)
            keys = page_keys(page)
            # Every button once, then c again so that the trace shows the vector once more.
            taps = list(range(len(keys))) + [keys.index("c")]
            problems = []
            for i in taps:
                key = keys[i]
                problems += tap_key(page, i)
                want.append(expected.key(key))
                page.wait_frames(len(want), "the frame of button %r" % key)
            # The bar's buttons, under the canvas on a phone.
            bar = page.evaluate("Array.from(document.querySelectorAll('#bar button')).map("
                                "function(b) { return b.dataset.key; })")
            for i, key in enumerate(bar):
                problems += tap_key(page, i, "#bar button")
                want.append(expected.key(key))
                page.wait_frames(len(want), "the frame of the bar's %r" % key)
            with self.subTest("the canvas stays in view, every button in reach"):
                self.assertEqual(bar, list("qwerasdf"))
                self.assertNoProblems(problems)
            # Enter and space on a focused button press it, and reach the program as nothing
            # else; other keys still go to the program.
            focused = keys.index("w")
            page.evaluate("document.querySelectorAll('table button')[%d].focus()" % focused)
            page.key("Enter", code="Enter", key_code=13, text="\r")
            page.key(" ", code="Space", key_code=32)
            page.key("e", code="KeyE", key_code=69)
            want += [expected.key("w"), expected.key("w"), expected.key("e")]
            page.wait_frames(len(want), "the focused button's frames")
            page.settle(quiet=0.5)
            frames = browser.cut_frames(page.console())
            with self.subTest("one frame a tap"):
                self.assertEqual(len(frames), len(want))
            for i, (got, exp) in enumerate(zip(frames, want)):
                names = ["start"] + [keys[t] for t in taps] + bar + ["Enter", "space", "e"]
                with self.subTest(frame=i, key=names[i]):
                    self.assertNoProblems(harness.compare_lines(got, exp, "frame %d" % i))
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_net_by_touch(self):
        net = os.path.join(os.path.dirname(self.page), "hypermeridian-net.html")
        browser.require_page(net)
        want_keys = readme_keys("## Folding the net")
        with browser.Browser(self.artifacts) as chromium:
            page = chromium.open(net, **PHONE)
            page.wait_for(lambda lines: len(lines) >= 1, 60, "the start line")
            keys = page_keys(page)
            with self.subTest("a button for every key of the README's table"):
                self.assertGreaterEqual(len(want_keys), 14)
                self.assertEqual(keys, want_keys)
            net_model = NetModel()
            want = [status("net", 180)]
            taps = ["-", "-", "_", "ArrowDown", "ArrowLeft", "1", "2", "+", "=", "ArrowUp",
                    "ArrowRight", "3", "-", "0", "h", "h", "f"]
            for key in taps:
                tap_key(page, keys.index(key))
                want += net_model.key((key,))
                page.wait_for(lambda lines: len(lines) >= len(want), 30, "after %r" % key)
            page.settle(quiet=0.3)
            with self.subTest("status lines for the taps"):
                self.assertEqual(page.console(), want)

            with self.subTest("play and pause by tap"):
                tap_key(page, keys.index(" "))
                page.wait_for(lambda lines: status("net", 90, True) in lines[len(want):], 30,
                              "the turning point at 90")
                tap_key(page, keys.index(" "))
                page.settle(quiet=0.3)
                last = page.console()[-1]
                self.assertTrue(last.startswith("figure net, angle ")
                                and not last.endswith("playing"), last)
            with self.subTest("Esc by tap ends the program"):
                tap_key(page, keys.index("Escape"))
                page.wait_for(lambda lines: page.evaluate(
                    "!document.getElementById('message').hidden"), 10, "the end message")
                self.assertIn("has ended",
                              page.evaluate("document.getElementById('message').textContent"))
                self.assertTrue(page.evaluate("Array.from(document.querySelectorAll("
                                              "'table button')).every(function(b) {"
                                              "return b.disabled; })"), "buttons still on")
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())


if __name__ == "__main__":
    harness.main(["page", "artifacts"])
