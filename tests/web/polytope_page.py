#!/usr/bin/python3
"""In a real browser: the polytope window's page in headless chromium. Its first frame is the
model's; the key table is the README's with buttons that act as the keys;
a name or a diagram typed on the page, an OFF file picked and one dropped on the picture each
show their polytope (its counts in the next frame), and a bad one says why on the page and
draws nothing; two fingers and Shift with the left button turn it as a middle drag does, at
every position the page gives (the GLUT events read back and fed to the model); its pictures are
the native window's within harness.MOST_DIFFERENT and those of the model of the projection; q
ends it and the page says so.

usage: polytope_page.py PAGE NATIVE_POLYTOPE ARTIFACTS"""

import os

import browser  # noqa: E402
import glut_record  # noqa: E402
import harness  # noqa: E402
import polytope_model as model  # noqa: E402
import polytope_window  # noqa: E402

SHIFT = browser.SHIFT
# Lines coloured from end to end are shaded by Mesa's line rasteriser natively and as triangles
# on the page, whose roundings of the blend differ by up to 8 levels (measured, 2,553 of the
# start picture's pixels): a pixel differs from the native one only beyond this.
SHADING = 12
TITLE = harness.WINDOWS["hypermeridian-polytope"]["title"]


def replay(window, events):
    """The frames the model gives for the GLUT events the page handed the program."""
    frames = []
    for event in events:
        if event[0] == "key" and window.key(chr(event[1])):
            frames.append(window.frame())
        elif event[0] == "mouse":
            window.press(event[1], event[3], event[4])
        elif event[0] == "motion":
            frames.append(window.motion(event[1], event[2]))
    return frames


def tesseract():
    return model.Window(model.regular("tesseract"), "tesseract", cells=True)


class PolytopePageTest(harness.TestCase):

    def open(self, chromium):
        page = chromium.open(self.page)
        page.wait_frames(1, "the first frame", 60)
        page.settle(quiet=0.3)
        return page

    def frames(self, page):
        return browser.cut_frames(page.console())

    def choose(self, page, script, count, what):
        """Runs the page script that chooses a polytope and waits for the frame it draws."""
        page.evaluate(script)
        page.wait_frames(count, what)
        return page.evaluate("document.getElementById('chooser-message').textContent")

    def test_start_keys_and_chooser(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium)
            window = tesseract()
            with self.subTest("the first frame"):
                self.assertFramesMatch(self.frames(page), [window.frame()])
            with self.subTest("the README's key table on the page"):
                want_table = browser.readme_key_table("## Turning a polytope")
                self.assertGreaterEqual(len(want_table), 15)
                self.assertEqual(browser.page_key_table(page), want_table)
            with self.subTest("a key button acts as its key"):
                page.evaluate("document.querySelector('button.key[data-key=\"J\"]').click(); 1")
                page.wait_frames(2, "the button's frame")
                window.key("J")
                self.assertNoProblems(model.frame_problems(2, self.frames(page)[1],
                                                           window.frame()))

            name = "document.getElementById('chooser-name')"
            message = self.choose(page, "%s.value = '600-cell'; document.getElementById("
                                  "'chooser-show').click(); 1" % name, 3, "the 600-cell")
            with self.subTest("a name typed"):
                self.assertEqual(self.frames(page)[2][1], "Polytope 600-cell: 120 vertices, "
                                 "720 edges, 1200 faces, 600 cells")
                self.assertEqual(message, "Showing 600-cell.")
            with self.subTest("a bad diagram is said and draws nothing"):
                page.evaluate("%s.value = 'x4o3q3o'; document.getElementById('chooser-show')"
                              ".click(); 1" % name)
                page.settle(quiet=0.3)
                self.assertEqual(len(self.frames(page)), 3)
                said = page.evaluate("document.getElementById('chooser-message').textContent")
                self.assertEqual(said, "x4o3q3o: 'q' at character 5 is not a node (x ringed, "
                                 "o unringed, s alternated)")

            path = polytope_window.duoprism(os.path.join(self.artifacts, "duoprism.off"))
            found = page.send("Runtime.evaluate", {"expression":
                                                   "document.getElementById('chooser-file')"})
            page.send("DOM.setFileInputFiles", {"files": [path],
                                                "objectId": found["result"]["objectId"]})
            page.wait_frames(4, "the picked file's frame")
            with self.subTest("a file picked"):
                self.assertEqual(self.frames(page)[3][1],
                                 "Polytope duoprism.off: 12 vertices, 24 edges, 19 faces, 7 cells")
            message = self.choose(page, DROP % FIVE_CELL, 5, "the dropped file's frame")
            with self.subTest("a file dropped on the picture"):
                self.assertEqual(self.frames(page)[4][1],
                                 "Polytope dropped.off: 5 vertices, 10 edges, 10 faces, 5 cells")
                self.assertEqual(message, "Showing dropped.off.")
            with self.subTest("a broken file is said"):
                said = page.evaluate(DROP % "'4OFF\\n3 1 0\\n0 0 0 0\\n'")
                page.settle(quiet=0.3)
                said = page.evaluate("document.getElementById('chooser-message').textContent")
                self.assertTrue(said.startswith("dropped.off:"), said)
                self.assertEqual(len(self.frames(page)), 5)
            # The alternated polytopes and the grand antiprism are hulls of points on a sphere,
            # which the page, with no qhull, makes as the native programs do.
            for count, (typed, shown) in enumerate(
                    [("grand antiprism", "100 vertices, 500 edges, 720 faces, 320 cells"),
                     ("s3s4o3o", "96 vertices, 432 edges, 480 faces, 144 cells")], 6):
                self.choose(page, "%s.value = '%s'; document.getElementById('chooser-show')"
                            ".click(); 1" % (name, typed), count, typed)
                with self.subTest("made on the page: " + typed):
                    self.assertEqual(self.frames(page)[count - 1][1],
                                     "Polytope %s: %s" % (typed, shown))
            with self.subTest("no script errors"):
                self.assertNoProblems(page.errors())

    def test_fingers_and_one_button_turn_it(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium)
            window = tesseract()
            want = [window.frame()]
            glut_record.start(page)
            # Two fingers moving together: the middle button at their centroid, every position.
            steps = [{0: (400, 250), 1: (400, 350)}] + [
                {0: (400 + 7 * k, 250 - 3 * k), 1: (400 + 7 * k, 350 - 3 * k)} for k in range(1, 8)]
            page.touch(steps, each=lambda i: page.animation_frames())
            page.animation_frames()
            page.drag(0, [(300, 300), (310, 295), (330, 300), (335, 320)], modifiers=SHIFT,
                      each=lambda i: page.animation_frames())
            page.animation_frames()
            page.settle(quiet=0.3)
            events = glut_record.take(page)
            with self.subTest("the fingers' drag is the middle button's"):
                buttons = {e[1] for e in events if e[0] == "mouse" and e[2] == glut_record.DOWN}
                self.assertIn(1, buttons)
                motions = [e for e in events if e[0] == "motion"]
                self.assertGreaterEqual(len(motions), 8, events)
            want += replay(window, events)
            self.assertEachFrame(self.frames(page), want, "a frame for each motion")
            with self.subTest("it turned in x-q and y-q"):
                self.assertEqual(window.turn.last[0], "y-q")

    def test_pictures_are_the_native_windows(self):
        browser.require_page(self.page)
        keys = [("j", "KeyJ", 74, 0, "j"), ("k", "KeyK", 75, 0, "k"), ("K", "KeyK", 75, SHIFT, "K"),
                ("j", "KeyJ", 74, 0, "j"), ("s", "KeyS", 83, 0, "s"),
                ("+", "Equal", 187, SHIFT, "plus")]
        camera = harness.window_camera("hypermeridian-polytope", model.start_eye(),
                                       [0.0, 0.0, 0.0], [0.0, 1.0, 0.0])
        with browser.Browser(self.artifacts) as chromium, \
                harness.Xvfb(os.path.join(self.artifacts, "native")) as xvfb, \
                harness.Viewer(self.binary, xvfb, self.artifacts, name="native",
                               title=TITLE) as native:
            page = self.open(chromium)
            native.wait_for_frames(1)
            native.wait_until_drawn()
            shots = [("start", page.screenshot(os.path.join(self.artifacts, "page_start.png")),
                      native.screenshot(os.path.join(self.artifacts, "native_start.png")))]
            with self.subTest("the start at the model's pixels"):
                self.assertNoProblems(polytope_window.check_edges(
                    harness.Image(shots[0][1]), model.regular("tesseract"), model.Turn().matrix,
                    "perspective", camera, label="page start"))
            for key, code, key_code, modifiers, name in keys:
                page.key(key, code=code, key_code=key_code, modifiers=modifiers)
                native.key(name)
            page.wait_frames(1 + len(keys), "the keys' frames")
            page.settle(quiet=0.3)
            native.wait_for_frames(1 + len(keys))
            native.wait_until_drawn()
            shots.append(("turned with its section",
                          page.screenshot(os.path.join(self.artifacts, "page_section.png")),
                          native.screenshot(os.path.join(self.artifacts,
                                                         "native_section.png"))))
            for label, ours, theirs in shots:
                with self.subTest(label):
                    fraction = harness.differing_fraction(ours, theirs.picture, SHADING)
                    self.assertLessEqual(fraction, harness.MOST_DIFFERENT,
                                         "%.2f %% of the pixels differ from the native window's"
                                         % (100 * fraction))

    def test_q_ends_it(self):
        browser.require_page(self.page)
        with browser.Browser(self.artifacts) as chromium:
            page = self.open(chromium)
            count = len(self.frames(page))
            page.key("q", code="KeyQ", key_code=81)
            page.wait_for(lambda lines: page.evaluate(
                "!document.getElementById('message').hidden"), 10, "the end message")
            self.assertIn("has ended",
                          page.evaluate("document.getElementById('message').textContent"))
            page.key("j", code="KeyJ", key_code=74)
            page.settle(quiet=0.3)
            self.assertEqual(len(self.frames(page)), count, "a frame after the end")
            self.assertNoProblems(page.errors())


# A file dropped on the picture, as the browser hands a drop over: a drop event on the stage
# whose DataTransfer holds the file.
DROP = ("(function() { var data = new DataTransfer(); "
        "data.items.add(new File([%s], 'dropped.off')); "
        "var stage = document.getElementById('stage'); "
        "stage.dispatchEvent(new DragEvent('dragover', {dataTransfer: data, cancelable: true})); "
        "stage.dispatchEvent(new DragEvent('drop', {dataTransfer: data, cancelable: true})); "
        "return 1; })()")
# The 5-cell as a user's 4OFF file: the origin and the four unit vectors, every triangle.
FIVE_CELL = ("'4OFF\\n5 10 0\\n0 0 0 0\\n1 0 0 0\\n0 1 0 0\\n0 0 1 0\\n0 0 0 1\\n" +
             "".join("3 %d %d %d\\n" % (a, b, c) for a in range(5) for b in range(a + 1, 5)
                     for c in range(b + 1, 5)) + "'")


if __name__ == "__main__":
    harness.main(["page", "binary", "artifacts"])
