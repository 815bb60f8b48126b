// Placing a bitmap glyph's pixels, as glBitmap does.
#include "web/gl/bitmap_text.h"

#include <cmath>

namespace webgl {

extern const Glyph kFont8x13[256];

const Glyph& glyph8x13(unsigned char code) {
    return kFont8x13[code];
}

std::vector<Pixel> glyphPixels(const Glyph& glyph, double rasterX, double rasterY) {
    // The same allowance as Mesa's glBitmap: raster positions reached through a projection come
    // out a hair below the whole number they stand for.
    constexpr double kAllowance = 0.0001;
    const int left = static_cast<int>(std::floor(rasterX + kAllowance)) + glyph.left;
    const int bottom = static_cast<int>(std::floor(rasterY + kAllowance)) + glyph.bottom;
    std::vector<Pixel> pixels;
    for (int row = 0; row < glyph.height && row < 16; ++row) {
        for (int column = 0; column < glyph.width && column < 8; ++column) {
            if (glyph.rows[row] & (0x80u >> column)) {
                pixels.push_back({left + column, bottom + row});
            }
        }
    }
    return pixels;
}

} // namespace webgl
