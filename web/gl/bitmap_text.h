// GLUT's 8x13 bitmap font and where glBitmap puts its pixels. The glyphs are the misc-fixed 8x13
// font of Debian's xfonts-base, turned into a table at build time (scripts/font-table).
#pragma once

#include <cstdint>
#include <vector>

namespace webgl {

// A glyph as the font gives it: the raster advance, the box of its bitmap relative to the
// origin on the baseline (left edge, bottom edge, y up), and the rows from the bottom up, bit 7
// the leftmost pixel.
struct Glyph {
    std::int8_t advance;
    std::int8_t left;
    std::int8_t bottom;
    std::uint8_t width;
    std::uint8_t height;
    std::uint8_t rows[16];
};

// Every code from 0 to 255 (Latin-1); codes the font lacks are blank and one cell wide.
const Glyph& glyph8x13(unsigned char code);

// How far GLUT moves down at a newline in this font: a row more than the 13 of its cell.
constexpr int kLineHeight8x13 = 14;

struct Pixel {
    int x, y; // window pixels, y up
};

// The pixels a glyph sets when drawn at a raster position, as glBitmap places a bitmap: its
// lower left corner at the floor of the position less the bitmap's origin (with GL's small
// allowance, so that a position computed as 9.99999 lands on pixel 10 as one given as 10 does).
std::vector<Pixel> glyphPixels(const Glyph& glyph, double rasterX, double rasterY);

} // namespace webgl
