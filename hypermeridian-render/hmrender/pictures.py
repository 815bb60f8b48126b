"""Pictures: a window's pixels read from the X server in this process into an RGB picture;
pixels read by column and row; a band of text under a shot (caption); PNG files written
whole."""

import ctypes
import os

from .common import RenderError, SetupError, write_whole

try:
    from PIL import Image as PILImage
    from PIL import ImageDraw, ImageFont
except ImportError:  # reported when a picture is first needed, with the package to install
    PILImage = None

# The captions' type: one font, so that the same caption gives the same pixels everywhere.
CAPTION_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

LSB_FIRST = 0


def require_pillow():
    if PILImage is None:
        raise SetupError("Pillow is missing: install the Debian package python3-pil and run "
                         "with /usr/bin/python3")


def require_caption_font():
    require_pillow()
    if not os.path.isfile(CAPTION_FONT):
        raise SetupError("a caption needs the font DejaVu Sans (%s): install the Debian package "
                         "fonts-dejavu-core" % CAPTION_FONT)


class Captions:
    """The band of text under every shot of a run that has captions: black on white, one height
    for all the shots (the most lines any caption wraps to at the shots' width), so that an
    animation's frames are of one size; with no caption, no band."""

    def __init__(self, texts, width):
        self.width = width
        self.height = 0
        texts = [t for t in texts if t]
        if not texts:
            return
        require_caption_font()
        self.size = max(12, width // 40)
        self.font = ImageFont.truetype(CAPTION_FONT, self.size)
        self.line_height = round(self.size * 1.4)
        self.margin = self.size // 2
        lines = max(len(self.lines(t)) for t in texts)
        self.height = lines * self.line_height + 2 * self.margin

    def lines(self, text):
        """The caption's words in lines that fit the band, a word too long for one alone."""
        room = self.width - 2 * self.margin
        lines = []
        for word in text.split():
            if lines and self.font.getlength(lines[-1] + " " + word) <= room:
                lines[-1] += " " + word
            else:
                lines.append(word)
        return lines

    def under(self, image, text):
        """The shot with the band under it, the caption's lines in it from the left."""
        if not self.height:
            return image
        picture = PILImage.new("RGB", (image.width, image.height + self.height), "white")
        picture.paste(image.picture, (0, 0))
        draw = ImageDraw.Draw(picture)
        # A rule between the picture and its band, which a white picture would run into.
        draw.line([(0, image.height), (image.width - 1, image.height)], fill=(153, 153, 153))
        for i, line in enumerate(self.lines(text or "")):
            draw.text((self.margin, image.height + self.margin + i * self.line_height), line,
                      font=self.font, fill="black")
        return Image(picture)


def _raw_mode(bits_per_pixel, byte_order, masks):
    """Pillow's name for the byte layout of one pixel with these channel masks, or None."""
    width = bits_per_pixel // 8
    if bits_per_pixel not in (24, 32):
        return None
    places = []
    for mask in masks:
        if mask not in [0xff << (8 * i) for i in range(width)]:
            return None
        shift = mask.bit_length() - 8
        # The byte of the pixel's value that holds the channel, counted in memory order.
        places.append(shift // 8 if byte_order == LSB_FIRST else width - 1 - shift // 8)
    layout = ["X"] * width
    for channel, place in zip("RGB", places):
        layout[place] = channel
    mode = "".join(layout)
    return mode if mode in ("RGB", "BGR", "RGBX", "BGRX", "XRGB", "XBGR") else None


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p),
                # The image's own functions; the first two create and destroy it.
                ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class WindowReader:
    """Reads a window's pixels over a connection of its own to the X server (XGetImage), in this
    process. An X error (the window gone) is a RenderError, not the end of the process, which is
    what Xlib's own handler would make of it."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [
            ctypes.c_void_p] * 7
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XSetErrorHandler.restype = ctypes.c_void_p
        self.x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        self.errors = []
        self._handler = _ERROR_HANDLER(self._on_error)  # kept: X calls it later
        self.x11.XSetErrorHandler(self._handler)
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RenderError("screenshot: cannot open the display %s" % display)

    def _on_error(self, connection, event):
        self.errors.append("X error")
        return 0

    def read(self, window):
        """The window's pixels at its size now."""
        require_pillow()
        del self.errors[:]
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        if not self.x11.XGetGeometry(self.connection, int(window), ctypes.byref(root),
                                     ctypes.byref(x), ctypes.byref(y), ctypes.byref(width),
                                     ctypes.byref(height), ctypes.byref(border),
                                     ctypes.byref(depth)) or self.errors:
            raise RenderError("screenshot: the window is gone")
        width, height = width.value, height.value
        z_pixmap, all_planes = 2, (1 << (8 * ctypes.sizeof(ctypes.c_ulong))) - 1
        image = self.x11.XGetImage(self.connection, int(window), 0, 0, width, height,
                                   all_planes, z_pixmap)
        self.x11.XSync(self.connection, 0)
        if not image or self.errors:
            raise RenderError("screenshot: the X server gave no picture of the window")
        try:
            x = image.contents
            mode = _raw_mode(x.bits_per_pixel, x.byte_order,
                             (x.red_mask, x.green_mask, x.blue_mask))
            if mode is None:
                raise RenderError("screenshot: a window of %d bits a pixel this tool cannot read"
                                  % x.bits_per_pixel)
            data = ctypes.string_at(x.data, x.bytes_per_line * x.height)
            return _picture(data, x.width, x.height, x.bytes_per_line, mode)
        finally:
            image.contents.destroy_image(image)

    def close(self):
        if self.connection:
            self.x11.XCloseDisplay(self.connection)
            self.connection = None


def _picture(data, width, height, bytes_per_line, mode):
    if mode == "RGBX":
        # Pillow reads this layout only into a picture of its own layout.
        picture = PILImage.frombuffer("RGBX", (width, height), data, "raw", mode,
                                      bytes_per_line, 1).convert("RGB")
    else:
        picture = PILImage.frombuffer("RGB", (width, height), data, "raw", mode,
                                      bytes_per_line, 1)
    return Image(picture)


class Image:
    """An RGB picture: pixels by column and row, row 0 at the top."""

    def __init__(self, picture):
        self.picture = picture.convert("RGB")
        self.width, self.height = self.picture.size
        self._pixels = self.picture.load()

    @staticmethod
    def open(path):
        require_pillow()
        with PILImage.open(path) as picture:
            picture.load()
            return Image(picture)

    def pixel(self, x, y):
        return self._pixels[x, y]

    def find_near(self, x, y, colour, radius=3):
        """True when a pixel of exactly this colour lies within radius of (x, y)."""
        colour = tuple(colour)
        for yy in range(max(0, y - radius), min(self.height, y + radius + 1)):
            for xx in range(max(0, x - radius), min(self.width, x + radius + 1)):
                if self._pixels[xx, yy] == colour:
                    return True
        return False

    def count(self, colour):
        colour = tuple(colour)
        for n, c in self.picture.getcolors(self.width * self.height):
            if c == colour:
                return n
        return 0

    def colours(self, most=256):
        """How many colours the picture holds, or None when more than most."""
        found = self.picture.getcolors(most)
        return None if found is None else len(found)

    def save_png(self, path):
        # One encoding, named here rather than left to Pillow's defaults: the same pixels give
        # the same bytes, run after run, so pictures kept in the tree stay unchanged when made
        # again (no time or text chunks, zlib at its default level, no optimising search).
        write_whole(path, lambda f: self.picture.save(f, format="PNG", compress_level=6,
                                                      optimize=False))
