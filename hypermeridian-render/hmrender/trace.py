"""The console trace: cut into frames, each ending with its line of equals signs, whether read
whole from a file or as it grows while the program runs."""

FRAME_END = "=============================="


class FrameCutter:
    """Takes trace bytes as they come and keeps the whole frames; a line is taken only once its
    newline has come, and the lines after the last frame's end wait for the rest of it."""

    def __init__(self, frame_end=FRAME_END):
        self.frame_end = frame_end
        self.frames = []
        self._current = []
        self._pending = b""

    def feed(self, data):
        data = self._pending + data
        cut = data.rfind(b"\n") + 1
        self._pending = data[cut:]
        for line in data[:cut].decode(errors="replace").split("\n")[:-1]:
            self._current.append(line)
            if line == self.frame_end:
                self.frames.append(self._current)
                self._current = []
        return len(self.frames)


def trace_frames(path):
    """The frames of a trace file."""
    cutter = FrameCutter()
    with open(path, "rb") as f:
        cutter.feed(f.read())
    return cutter.frames
