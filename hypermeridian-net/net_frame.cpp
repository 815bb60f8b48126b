// The net window's frame. The figures are the folding net's own functions, called unchanged; the
// text is drawn last, in a pixel projection, with the depth test off so the scene cannot hide it,
// each block of lines on a pale box of its own.
#include "hypermeridian-net/net_frame.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstring>

#include "common/geometry.h"
#include "figures/folding_net.h"
#include "shell/windows.h"

namespace {

// The dark red of the net's faces, given to the lone face and cube too, so all three match.
constexpr Colour3 kNetFaceColour{0.2f, 0, 0};

void* const kFont = GLUT_BITMAP_8_BY_13;
constexpr int kMargin = 10;
constexpr int kLineHeight = 15;

// Rows count down from the top edge, or up from the bottom edge for negative numbers (-1 is the
// lowest line), in the pixel projection of the overlay (y up).
int baseline(int row) {
    return row >= 0 ? kNetWindow.height - kMargin - 12 - row * kLineHeight
                    : kMargin + 2 + (-row - 1) * kLineHeight;
}

void textAt(int row, const char* text) {
    glRasterPos2i(kMargin, baseline(row));
    glutBitmapString(kFont, reinterpret_cast<const unsigned char*>(text));
}

// Lines of text on a box of their own, so they read on the grey, on the dark red faces of a
// figure zoomed in under them and on its white outlines alike: the box first (depth test off,
// so it hides what is drawn there), the lines over it.
void textBlock(int firstRow, const char* const* lines, int count) {
    const TextBox box =
        textBoxFor(baseline(firstRow), baseline(firstRow + count - 1), lines, count);
    glColor3f(kTextBoxColour.r, kTextBoxColour.g, kTextBoxColour.b);
    glBegin(GL_QUADS);
    glVertex3d(box.left, box.bottom, 0);
    glVertex3d(box.right, box.bottom, 0);
    glVertex3d(box.right, box.top, 0);
    glVertex3d(box.left, box.top, 0);
    glEnd();
    glColor3f(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        textAt(firstRow + i, lines[i]);
    }
}

} // namespace

TextBox textBoxFor(int topBaseline, int bottomBaseline, const char* const* lines, int count) {
    std::size_t widest = 0;
    for (int i = 0; i < count; ++i) {
        widest = std::max(widest, std::strlen(lines[i]));
    }
    TextBox box;
    box.left = kMargin - kTextBoxPadding;
    box.right = kMargin + static_cast<int>(widest) * kGlyphWidth + kTextBoxPadding;
    box.bottom = bottomBaseline - kGlyphDescent - kTextBoxPadding;
    box.top = topBaseline + kGlyphAscent + kTextBoxPadding;
    return box;
}

void setUpNetGl() {
    glClearColor(0.6f, 0.6f, 0.6f, 1);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kNetWindow.fovy, kNetWindow.aspect(), kNetWindow.zNear, kNetWindow.zFar);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, kNetWindow.width, kNetWindow.height);
}

void drawNetFigure(int figure, float angle) {
    Colour3 fill = kNetFaceColour;
    switch (figure) {
    case kFaceFigure:
        drawUnitFace(fill);
        break;
    case kCubeFigure:
        drawFoldingCube(angle, fill);
        break;
    default:
        drawFoldingNet(angle, fill);
        break;
    }
}

void drawNetOverlay(const char* status, int showHelp) {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, kNetWindow.width, 0, kNetWindow.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    textBlock(0, &status, 1);
    // The key list sits at the bottom, where the net reaches least at every angle.
    if (showHelp == 1) {
        textBlock(-kHelpLineCount, kHelpLines, kHelpLineCount);
    } else {
        const char* const hint = "h: keys";
        textBlock(1, &hint, 1);
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}

void drawNetFrame(const NetState& state) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const SceneView& view = state.view;
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.center.x, view.center.y, view.center.z,
              view.up.x, view.up.y, view.up.z);
    view.drawTarget();
    view.drawGridIfShown();
    view.drawAxesIfShown();

    drawNetFigure(state.figure, state.angle);

    char status[96];
    statusLine(state, status, sizeof status);
    drawNetOverlay(status, state.showHelp);
}
