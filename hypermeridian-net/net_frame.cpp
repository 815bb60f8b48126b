// The net window's frame. The figures are the folding net's own functions, called unchanged; the
// text is drawn last, in a pixel projection, with the depth test off so the scene cannot hide it.
#include "hypermeridian-net/net_frame.h"

#include <GL/freeglut.h>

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
void textAt(int row, const char* text) {
    const int y = row >= 0 ? kNetWindow.height - kMargin - 12 - row * kLineHeight
                           : kMargin + 2 + (-row - 1) * kLineHeight;
    glRasterPos2i(kMargin, y);
    glutBitmapString(kFont, reinterpret_cast<const unsigned char*>(text));
}

} // namespace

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

    glColor3f(0, 0, 0);
    textAt(0, status);
    // The key list sits at the bottom, where the net reaches least at every angle.
    if (showHelp == 1) {
        for (int i = 0; i < kHelpLineCount; ++i) {
            textAt(i - kHelpLineCount, kHelpLines[i]);
        }
    } else {
        textAt(1, "h: keys");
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
