// Mouse and keyboard handlers. Every drag and key event ends in a direct onDisplay, so each one
// draws a frame and writes a full trace; the button handler only remembers where a drag starts.
#include "app/bindings.h"
#include "app/viewer.h"
#include "app/viewer_state.h"

// GLUT reports both press and release here, and the unnamed state argument is ignored, so either
// one resets the drag's start point and button.
void onMouse(int button, int, int x, int y) {
    viewerState.lastMouseX = x;
    viewerState.lastMouseY = y;
    viewerState.mouseButton = button;
}

void onMotion(int x, int y) {
    // Previous minus current: a move from x = 100 to x = 110 gives dx = -10, so dragCamera gets
    // the movement with its sign reversed.
    const int dx = viewerState.lastMouseX - x;
    const int dy = viewerState.lastMouseY - y;
    dragCamera(viewerState.mouseButton, dx, dy);
    // The current point becomes the next start, so each motion event passes on only the movement
    // since the one before; otherwise the drag would add up repeatedly.
    viewerState.lastMouseX = x;
    viewerState.lastMouseY = y;
    onDisplay();
}

namespace {

// Works for flags that are 0 or 1, the values the frame's tests against 1 expect. A 2 would
// alternate with -1 and never count as shown.
int toggled(int flag) {
    return 1 - flag;
}

} // namespace

void onKeyboard(unsigned char key, int, int) {
    ViewerState& s = viewerState;
    switch (key) {
    case ',':
    case '<':
        s.globalStep -= 1;
        break;
    case '.':
    case '>':
        s.globalStep += 1;
        break;
    case 'a':
    case 'A':
        s.projectionVector.x -= 0.1f;
        break;
    case 'q':
    case 'Q':
        s.projectionVector.x += 0.1f;
        break;
    case 's':
    case 'S':
        s.projectionVector.y -= 0.1f;
        break;
    case 'w':
    case 'W':
        s.projectionVector.y += 0.1f;
        break;
    case 'd':
    case 'D':
        s.projectionVector.z -= 0.1f;
        break;
    case 'e':
    case 'E':
        s.projectionVector.z += 0.1f;
        break;
    case 'f':
    case 'F':
        s.projectionVector.q -= 0.1f;
        break;
    case 'r':
    case 'R':
        s.projectionVector.q += 0.1f;
        break;
    case 'b':
    case 'B':
        s.showProjectionGuides = toggled(s.showProjectionGuides);
        break;
    case 'c':
    case 'C':
        s.view.showAxes = toggled(s.view.showAxes);
        break;
    case 'x':
    case 'X':
        s.view.showGrid = toggled(s.view.showGrid);
        break;
    case 'v':
    case 'V':
        s.showHypermeridian = toggled(s.showHypermeridian);
        break;
    case 'l':
    case 'L':
        s.meridianNumber -= 1;
        break;
    case 'o':
    case 'O':
        s.meridianNumber += 1;
        break;
    default:
        break;
    }
    // Reached for unmatched keys too, since default only leaves the switch.
    onDisplay();
}
