"""Animations of the shots: a looping GIF made by ImageMagick or an H.264 film made by ffmpeg,
with progress while it is made, and a GIF that ImageMagick's resource limits could not hold
refused before the run rather than after it."""

import os
import re
import shutil
import subprocess
import time

from .common import RenderError, SetupError, child_setup, printable, require_tools, \
    write_whole
from .pictures import Image
from .signals import readable, run_child

# ImageMagick's pixel cache: 4 channels of 16 bits a pixel (the Q16 build Debian ships).
CACHE_BYTES_PER_PIXEL = 8
MONITOR_LINE = re.compile(r"^(.*?)\[([^]]*)\]: (\d+) of (\d+), \d+% complete$")
PROGRESS_EVERY = 2.0


def imagemagick_limits():
    """ImageMagick's resource limits in bytes and pixels as its policy sets them: Memory, Map,
    Disk and Area, and Width and Height in pixels."""
    try:
        result = run_child(["convert", "-list", "resource"], 30, preexec_fn=child_setup())
    except subprocess.TimeoutExpired:
        return {}
    units = {"": 1, "K": 1 << 10, "M": 1 << 20, "G": 1 << 30, "T": 1 << 40, "P": 1 << 50,
             "E": 1 << 60}
    decimal = {"": 1, "K": 10 ** 3, "M": 10 ** 6, "G": 10 ** 9, "T": 10 ** 12, "P": 10 ** 15,
               "E": 10 ** 18}
    limits = {}
    for line in result.stdout.decode(errors="replace").splitlines():
        match = re.match(r"\s*(\w+):\s*([0-9.]+)\s*([KMGTPE]?)(i?)(B|P|)\s*$", line)
        if match:
            name, number, prefix, binary, _ = match.groups()
            scale = (units if binary or name in ("Memory", "Map", "Disk") else decimal)[prefix]
            limits[name] = float(number) * scale
    return limits


def gif_problem(frames, width, height, scale, limits=None):
    """Why ImageMagick could not make a GIF of this many frames of this size, or None. It holds
    every frame, as read or as resized, in its pixel cache at once, and once memory is used up
    the cache lives on disk: the policy's Disk limit is what bounds it (found by trying: 250
    frames of 800x600 fit in 1 GiB, 300 do not), and it fails only at the end."""
    limits = imagemagick_limits() if limits is None else limits
    out_w, out_h = max(1, width * scale // 100), max(1, height * scale // 100)
    problems = []
    for name, side in (("Width", out_w), ("Height", out_h)):
        if name in limits and side > limits[name]:
            problems.append("a frame %d pixels wide or high (ImageMagick's limit: %d)"
                            % (side, limits[name]))
    if "Disk" in limits:
        frame = max(width * height, out_w * out_h) * CACHE_BYTES_PER_PIXEL
        if frames * frame > limits["Disk"]:
            problems.append("%d frames of %dx%d need about %d MiB of ImageMagick's pixel cache, "
                            "which its policy caps at %d MiB: at most %d such frames, or a "
                            "smaller --scale, or --mp4"
                            % (frames, out_w, out_h, frames * frame >> 20,
                               int(limits["Disk"]) >> 20, int(limits["Disk"] // frame)))
    return "; ".join(problems) or None


def check_gif(frames, width, height, scale):
    problem = gif_problem(frames, width, height, scale)
    if problem:
        raise SetupError("the GIF cannot be made: " + problem)


def _run_with_progress(args, name, progress, total, env=None, timeout=3600):
    """Runs a tool that reports what it is doing on standard error (ImageMagick's -monitor,
    ffmpeg's -progress), and passes it on now and then, so a long animation is never silent."""
    process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, env=env, preexec_fn=child_setup())
    started = time.monotonic()
    last_said = started
    pending, errors, now_doing = b"", [], None
    try:
        while True:
            left = started + timeout - time.monotonic()
            if left <= 0:
                raise RenderError("%s timed out after %d s" % (name, timeout))
            if readable(process.stdout, min(left, 0.5)):
                chunk = os.read(process.stdout.fileno(), 65536)
                if not chunk:
                    break
                pending += chunk
                *lines, pending = re.split(rb"[\r\n]", pending)
                for raw in lines:
                    line = raw.decode(errors="replace").strip()
                    step = describe(line, total)
                    if step:
                        now_doing = step
                    elif step is None and line:
                        errors.append(line)
                        del errors[:-20]
            if now_doing and time.monotonic() - last_said >= PROGRESS_EVERY:
                progress("animation: %s (%.0f s)" % (now_doing, time.monotonic() - started))
                last_said = time.monotonic()
        process.wait(timeout=max(1.0, started + timeout - time.monotonic()))
    except BaseException:
        process.kill()
        process.wait()
        raise
    finally:
        process.stdout.close()
    if process.returncode != 0:
        raise RenderError("%s failed: %s" % (name, printable(" / ".join(errors), 400)))


# ImageMagick's names for what it is doing, as -monitor prints them (Load/Image/...).
IMAGEMAGICK_STEPS = {"Load": "reading", "Classify": "counting colours", "Assign": "mapping colours",
                     "Dither": "dithering", "Mogrify": "preparing", "Resize": "resizing",
                     "Crop": "comparing frames", "Save": "writing the GIF"}


def describe(line, total):
    """A line of progress a tool reported, said in a few words; "" for one that says nothing
    worth passing on, None for a line that is no progress."""
    match = MONITOR_LINE.match(line)
    if match:
        tag, image = match.group(1).strip().split("/")[0], match.group(2)
        what = IMAGEMAGICK_STEPS.get(tag, tag.lower())
        number = re.match(r"(\d+)\.png$", os.path.basename(image))
        if number:
            return "%s, frame %d of %d" % (what, int(number.group(1)) + 1, total)
        return what
    if line.startswith("frame="):
        return "frame %s of %d" % (line[6:].strip(), total)
    if re.match(r"[a-z_0-9]+=", line):  # ffmpeg's other progress keys
        return ""
    return None


def few_colours(paths):
    """Whether every picture holds at most 256 colours."""
    for path in paths:
        if Image.open(path).colours(256) is None:
            return False
    return True


def make_animation(paths, target, kind, delay_ms, scale, work, progress):
    """The shots in order as an animation. Both tools read patterns in names (%d, [n]), so they
    see only numbered links in the folder work (inside OUTDIR), and write there, with
    ImageMagick's temporary files too; the result is then copied whole to target."""
    require_tools("convert" if kind == "gif" else "ffmpeg")
    shutil.rmtree(work, ignore_errors=True)
    try:
        # Made inside the try, so that a signal right after it still finds it removed.
        os.makedirs(work)
        frames = []
        for i, path in enumerate(paths):
            frames.append(os.path.join(work, "%06d.png" % i))
            os.symlink(os.path.abspath(path), frames[-1])
        made = os.path.join(work, "animation." + kind)
        env = dict(os.environ, MAGICK_TEMPORARY_PATH=work, TMPDIR=work)
        if kind == "gif":
            args = ["convert", "-monitor", "-delay", "%dx1000" % delay_ms, *frames]
            if scale != 100:
                args += ["-resize", "%d%%" % scale]
            elif few_colours(paths):
                # Pictures of 256 colours or fewer need no reduction, and ImageMagick's own
                # search for one takes most of its time; skipping it gives the same bytes.
                args += ["+dither", "-colors", "256"]
            # Each frame stores only the box that changed from the one before; unlike
            # OptimizePlus, this keeps a frame that repeats the one before it: one per shot.
            args += ["-loop", "0", "-layers", "OptimizeFrame", made]
            _run_with_progress(args, "convert", progress, len(paths), env=env)
        else:
            # H.264 in yuv420p wants even sides.
            size = "trunc(iw*%d/200)*2:trunc(ih*%d/200)*2" % (scale, scale)
            _run_with_progress(["ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                                "-progress", "pipe:2", "-nostats",
                                "-framerate", "1000/%d" % delay_ms,
                                "-i", os.path.join(work, "%06d.png"), "-vf", "scale=" + size,
                                "-c:v", "libx264", "-pix_fmt", "yuv420p", made], "ffmpeg",
                               progress, len(paths), env=env)
        with open(made, "rb") as source:
            write_whole(target, lambda f: shutil.copyfileobj(source, f))
    finally:
        shutil.rmtree(work, ignore_errors=True)
