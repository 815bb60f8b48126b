// The net window's frame. The figures are the folding net's own functions, called unchanged; the
// text is drawn last, over the scene, each block of lines on a pale box of its own (view/overlay).
#include "hypermeridian-net/net_frame.h"

#include <GL/freeglut.h>

#include "common/geometry.h"
#include "figures/folding_net.h"
#include "shell/windows.h"
#include "view/overlay.h"
#include "view/scene_view.h"

namespace {

// The dark red of the net's faces, given to the lone face and cube too, so all three match.
constexpr Colour3 kNetFaceColour{0.2f, 0, 0};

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
    beginOverlay(kNetWindow.width, kNetWindow.height);
    // The key list at the bottom, where the net reaches least at every angle.
    drawStatusAndKeys(kNetWindow.height, status, showHelp, kHelpLines, kHelpLineCount);
    endOverlay();
}

void drawNetFrame(const NetState& state) {
    beginFrame();
    state.view.drawFromEye();

    drawNetFigure(state.figure, state.angle);

    char status[96];
    statusLine(state, status, sizeof status);
    drawNetOverlay(status, state.showHelp);
}
