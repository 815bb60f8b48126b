// The companion windows' text: each block of lines on a pale box of its own, in a pixel
// projection pushed over the scene's, so the scene cannot hide it and is left as it was.
#include "view/overlay.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstring>

namespace {

void* const kFont = GLUT_BITMAP_8_BY_13;
// The first baseline under the top edge, and the lowest above the bottom edge, leave room for
// the glyphs' ascent and descent inside the margin.
constexpr int kTopRoom = 12;
constexpr int kBottomRoom = 2;

void textAt(int left, int baseline, const char* text) {
    glRasterPos2i(left, baseline);
    glutBitmapString(kFont, reinterpret_cast<const unsigned char*>(text));
}

int widestOf(const char* const* lines, int count) {
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        widest = std::max(widest, textWidth(lines[i]));
    }
    return widest;
}

} // namespace

int textWidth(const char* line) {
    return static_cast<int>(std::strlen(line)) * kGlyphWidth;
}

TextBox textBoxFor(int left, int topBaseline, int bottomBaseline, const char* const* lines,
                   int count) {
    TextBox box;
    box.left = left - kTextBoxPadding;
    box.right = left + widestOf(lines, count) + kTextBoxPadding;
    box.bottom = bottomBaseline - kGlyphDescent - kTextBoxPadding;
    box.top = topBaseline + kGlyphAscent + kTextBoxPadding;
    return box;
}

int textBaseline(int height, int row) {
    return row >= 0 ? height - kTextMargin - kTopRoom - row * kTextLineHeight
                    : kTextMargin + kBottomRoom + (-row - 1) * kTextLineHeight;
}

void beginOverlay(int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endOverlay() {
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}

void drawTextLines(int left, int topBaseline, const char* const* lines, int count) {
    const TextBox box =
        textBoxFor(left, topBaseline, topBaseline - (count - 1) * kTextLineHeight, lines, count);
    glColor3f(kTextBoxColour.r, kTextBoxColour.g, kTextBoxColour.b);
    glBegin(GL_QUADS);
    glVertex3d(box.left, box.bottom, 0);
    glVertex3d(box.right, box.bottom, 0);
    glVertex3d(box.right, box.top, 0);
    glVertex3d(box.left, box.top, 0);
    glEnd();
    glColor3f(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        textAt(left, topBaseline - i * kTextLineHeight, lines[i]);
    }
}

void drawTextBlock(int left, int height, int firstRow, const char* const* lines, int count) {
    drawTextLines(left, textBaseline(height, firstRow), lines, count);
}

void drawStatusAndKeys(int height, const char* status, int showKeys, const char* const* keyLines,
                       int keyLineCount) {
    drawTextBlock(kTextMargin, height, 0, &status, 1);
    if (showKeys == 1) {
        drawTextBlock(kTextMargin, height, -keyLineCount, keyLines, keyLineCount);
    } else {
        const char* const hint = "h: keys";
        drawTextBlock(kTextMargin, height, 1, &hint, 1);
    }
}
