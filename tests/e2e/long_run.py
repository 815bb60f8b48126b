#!/usr/bin/python3
"""End to end under load: 5,000 real key presses and drag motions with all three buttons into
the viewer's window. Every event must produce a frame trace, the viewer must stay alive and
answer a last key at once, and its resident memory must not climb: a leak shows as growth in
every thousand events, while the X library's event queue and Mesa's caches grow once, by a
megabyte or two, where the machine's load piles events up."""

import os
import random
import time

import harness  # noqa: E402
import measure  # noqa: E402

EVENTS = int(os.environ.get("HM_LONG_RUN_EVENTS", "5000"))
KEYS = ["q", "a", "w", "s", "e", "d", "r", "f", "Q", "A", "period", "comma", "greater", "less",
        "b", "c", "x", "v", "o", "l", "z", "1", "space"]


# The first 100 events take the renderer through every kind of frame the rest will ask of it:
# grids, guides, hidden layers, a vector with q near zero (coordinates in the millions), and the
# camera far out, far in and orbited. Mesa's memory settles with them; ours never grows.
WARM_UP = [
    ("keys", ["x", "b", "c", "c", "v", "v"] + ["f"] * 10 + ["r"] * 10 + ["x", "b", "period",
                                                                          "comma"]),
    ("drag", 3, [(400, 100)] + [(400, 100 + 25 * i) for i in range(1, 21)]),
    ("drag", 3, [(400, 599)] + [(400, 599 - 25 * i) for i in range(1, 21)]),
    ("drag", 2, [(100, 300)] + [(100 + 60 * i, 300 + (-1) ** i * 50) for i in range(1, 11)]),
    ("drag", 1, [(0, 300)] + [(80 * i, 300 + 25 * (i % 5)) for i in range(1, 11)]),
    ("keys", ["q", "w", "e", "a", "s", "d", "o", "l", "z", "space"]),
]


def plan(seed):
    """A reproducible list of actions: ('keys', [names]) or ('drag', button, [points])."""
    rng = random.Random(seed)
    actions = list(WARM_UP)
    events = sum(count_of(a) for a in actions)
    assert events == 100
    while events < EVENTS:
        left = EVENTS - events
        if rng.random() < 0.5:
            count = min(left, rng.randint(5, 40))
            actions.append(("keys", [rng.choice(KEYS) for _ in range(count)]))
        else:
            count = min(left, rng.randint(3, 30))
            points = [(rng.randint(0, 799), rng.randint(0, 599)) for _ in range(count + 1)]
            actions.append(("drag", rng.choice([1, 2, 3]), points))
        events += count
    return actions


def count_of(action):
    return len(action[1]) if action[0] == "keys" else len(action[2]) - 1


class LongRunTest(harness.TestCase):

    def test_every_event_drawn_memory_flat(self):
        seed = int(os.environ.get("HM_LONG_RUN_SEED", "5000"))
        started = time.monotonic()
        # llvmpipe rasterizes on the calling thread: with its worker threads, the memory its
        # frames in flight take depends on how the machine schedules them, which swamps what is
        # measured.
        with harness.Xvfb(self.artifacts) as xvfb, \
                harness.Viewer(self.binary, xvfb, self.artifacts, name="long_run",
                               env={"LP_NUM_THREADS": "0"}) as viewer:
            viewer.wait_for_frames(1)
            viewer.settle(quiet=0.5)
            base = len(viewer.frames())
            pid = viewer.process.pid
            done, rss_after_100, rss_each_1000 = 0, None, []
            for action in plan(seed):
                if action[0] == "keys":
                    viewer.key(*action[1])
                    done += len(action[1])
                else:
                    viewer.drag(action[1], action[2])
                    done += len(action[2]) - 1
                viewer.wait_for_frames(base + done, timeout=60)
                if rss_after_100 is None and done >= 100:
                    rss_after_100 = measure.rss_kib(pid)
                if done // 1000 != (done - count_of(action)) // 1000:
                    rss_each_1000.append(measure.rss_kib(pid))
                    print("  after %d events: resident %d KiB" % (done, rss_each_1000[-1]))
            viewer.settle(quiet=0.5)
            frames = len(viewer.frames())
            rss_last = measure.rss_kib(pid)
            with self.subTest("one frame an event"):
                self.assertEqual(frames - base, EVENTS,
                                 "%d frames for %d events" % (frames - base, EVENTS))
            # Still responsive: one more key is drawn at once.
            asked = time.monotonic()
            viewer.key("o")
            viewer.wait_for_frames(frames + 1, timeout=5)
            answer = time.monotonic() - asked
            with self.subTest("alive"):
                self.assertTrue(viewer.alive(), "the viewer exited")
            growth = rss_last - rss_after_100
            print("long run: %d events, %d frames, resident %d KiB after 100 and %d KiB after "
                  "the last (%+d KiB), last key drawn in %.2f s, %.0f s in all (seed %d)"
                  % (EVENTS, frames - base, rss_after_100, rss_last, growth, answer,
                     time.monotonic() - started, seed))
            steps = [b - a for a, b in zip(rss_each_1000, rss_each_1000[1:])]
            with self.subTest("memory"):
                self.assertFalse(growth > 8192 or (growth > 1024 and steps and
                                                   all(d > 0 for d in steps)),
                                 "resident memory climbed by %d KiB (by thousands of events: %s)"
                                 % (growth, ", ".join("%+d" % d for d in steps)))


if __name__ == "__main__":
    harness.main(["binary", "artifacts"])
