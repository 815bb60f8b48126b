#!/usr/bin/env python3
"""End to end under load: 5,000 real key presses and drag motions with all three buttons into
the viewer's window. Every event must produce a frame trace, the viewer must stay alive and
answer a last key at once, and its resident memory after the last event must be within 1 MiB of
what it was after the first 100."""

import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

EVENTS = 5000
KEYS = ["q", "a", "w", "s", "e", "d", "r", "f", "Q", "A", "period", "comma", "greater", "less",
        "b", "c", "x", "v", "o", "l", "z", "1", "space"]


def plan(seed):
    """A reproducible list of actions: ('keys', [names]) or ('drag', button, [points])."""
    rng = random.Random(seed)
    actions, events = [], 0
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


def main():
    binary, artifacts = sys.argv[1], sys.argv[2]
    seed = int(os.environ.get("HM_LONG_RUN_SEED", "5000"))
    os.makedirs(artifacts, exist_ok=True)
    problems = []
    started = time.monotonic()
    with harness.Xvfb(artifacts) as xvfb, \
            harness.Viewer(binary, xvfb, artifacts, name="long_run") as viewer:
        viewer.wait_for_frames(1)
        viewer.settle(quiet=0.5)
        base = len(viewer.frames())
        done, rss_after_100 = 0, None
        for action in plan(seed):
            if action[0] == "keys":
                viewer.key(*action[1])
                done += len(action[1])
            else:
                viewer.drag(action[1], action[2])
                done += len(action[2]) - 1
            viewer.wait_for_frames(base + done, timeout=60)
            if rss_after_100 is None and done >= 100:
                rss_after_100 = viewer.rss_kib()
        viewer.settle(quiet=0.5)
        frames = len(viewer.frames())
        rss_last = viewer.rss_kib()
        if frames - base != EVENTS:
            problems.append("%d frames for %d events" % (frames - base, EVENTS))
        # Still responsive: one more key is drawn at once.
        asked = time.monotonic()
        viewer.key("o")
        viewer.wait_for_frames(frames + 1, timeout=5)
        answer = time.monotonic() - asked
        if not viewer.alive():
            problems.append("the viewer exited")
        growth = rss_last - rss_after_100
        print("long run: %d events, %d frames, resident %d KiB after 100 and %d KiB after the "
              "last (%+d KiB), last key drawn in %.2f s, %.0f s in all (seed %d)"
              % (EVENTS, frames - base, rss_after_100, rss_last, growth, answer,
                 time.monotonic() - started, seed))
        if abs(growth) > 1024:
            problems.append("resident memory moved by %d KiB" % growth)
    return harness.finish(problems, artifacts, "long run: as expected")


if __name__ == "__main__":
    harness.run_test(main)
