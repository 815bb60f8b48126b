// Text over a window's scene, shared by the companion windows: lines of GLUT's 8x13 font, black
// on pale boxes, in the window's own pixels (y up), drawn last with the depth test off.
#pragma once

#include "common/geometry.h"

// GLUT's 8x13 font: glyphs 8 pixels wide, reaching 11 pixels above the baseline and 2 below; a
// box reaches kTextBoxPadding pixels beyond the glyphs on every side.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphAscent = 11;
constexpr int kGlyphDescent = 2;
constexpr int kTextBoxPadding = 2;
constexpr Colour3 kTextBoxColour{0.85f, 0.85f, 0.85f};
// Lines start this far from the window's edges, one under the other this far apart.
constexpr int kTextMargin = 10;
constexpr int kTextLineHeight = 15;

// A box in the overlay's window pixels (y up), edges included.
struct TextBox {
    int left = 0, right = 0, bottom = 0, top = 0;
};

// The box behind lines starting at column `left` whose first and last baselines are given, as
// wide as the widest line.
TextBox textBoxFor(int left, int topBaseline, int bottomBaseline, const char* const* lines,
                   int count);

// The baseline of a row of text in a window `height` pixels high: rows count down from the top
// edge, or up from the bottom edge for negative numbers (-1 is the lowest line).
int textBaseline(int height, int row);

// A pixel projection of a width x height window over the scene, the depth test off; end puts
// both matrices and the depth test back as they were.
void beginOverlay(int width, int height);
void endOverlay();

// Lines of text from column `left`, the first on `topBaseline` and each next one
// kTextLineHeight lower, on a box of their own, so they read over whatever the scene puts under
// them: the box first (the depth test is off, so it hides what is there), the lines over it.
// Inside beginOverlay and endOverlay.
void drawTextLines(int left, int topBaseline, const char* const* lines, int count);

// The same from the row `firstRow` (textBaseline) of a window `height` pixels high.
void drawTextBlock(int left, int height, int firstRow, const char* const* lines, int count);

// A window's status line at the top left, and under it the hint "h: keys" or, while showKeys is
// 1, instead the key list at the bottom left. Inside beginOverlay and endOverlay.
void drawStatusAndKeys(int height, const char* status, int showKeys, const char* const* keyLines,
                       int keyLineCount);

// How wide a line of text is, in pixels.
int textWidth(const char* line);
