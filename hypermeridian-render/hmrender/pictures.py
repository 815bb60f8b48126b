"""Pictures: a window's X dump (xwd's format) decoded here, in this process, into an RGB
picture; pixels read by column and row; PNG files written whole."""

import struct

from .common import RenderError, SetupError, write_whole

try:
    from PIL import Image as PILImage
except ImportError:  # reported when a picture is first needed, with the package to install
    PILImage = None

XWD_VERSION = 7
Z_PIXMAP = 2
TRUE_COLOR, DIRECT_COLOR = 4, 5
LSB_FIRST = 0


def require_pillow():
    if PILImage is None:
        raise SetupError("Pillow is missing: install the Debian package python3-pil and run "
                         "with /usr/bin/python3")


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


def decode_xwd(dump):
    """The picture in an X window dump as xwd writes it: a true-colour ZPixmap of 24 or 32 bits
    a pixel, which is what an X server of 24-bit depth gives."""
    require_pillow()
    if len(dump) < 100:
        raise RenderError("screenshot: a window dump of %d bytes" % len(dump))
    fields = struct.unpack(">25I", dump[:100])
    (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, visual_class, red, green, blue,
     _bits_per_rgb, _entries, colours) = fields[:20]
    mode = _raw_mode(bits_per_pixel, byte_order, (red, green, blue))
    if version != XWD_VERSION or pixmap_format != Z_PIXMAP or \
            visual_class not in (TRUE_COLOR, DIRECT_COLOR) or mode is None:
        raise RenderError("screenshot: a window dump this tool cannot read (format %d, visual "
                          "class %d, %d bits a pixel)" % (pixmap_format, visual_class,
                                                          bits_per_pixel))
    start = header_size + 12 * colours
    if len(dump) < start + bytes_per_line * height:
        raise RenderError("screenshot: the window dump ends early")
    data = dump[start:start + bytes_per_line * height]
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
        # Fast compression: the pixels are what counts, and a shot's time is mostly this.
        write_whole(path, lambda f: self.picture.save(f, format="PNG", compress_level=1))
