// The polytope window's rules as plain functions of its state. The rotation is turned in double
// and made a rotation again after every step; h and the camera are floats, as the viewer's are.
#include "hypermeridian-polytope/polytope_state.h"

#include <GL/glut.h>

#include <cstring>

#include "common/drag_steps.h"
#include "common/numeric.h"
#include "view/drag.h"

namespace {

// The plane keys: the upper row turns in the planes of 3-space, the lower row in the planes
// that hold the fourth axis; Shift turns the other way.
struct PlaneKey {
    unsigned char key;
    Plane plane;
};
constexpr PlaneKey kPlaneKeys[] = {
    {'u', Plane::XY}, {'i', Plane::XZ}, {'o', Plane::YZ},
    {'j', Plane::XQ}, {'k', Plane::YQ}, {'l', Plane::ZQ},
};

// Looking at the middle of the polytope from above and in front, at the orbit angles the first
// drag starts from, far enough out that the largest perspective picture (radius 1.16) fits the
// 800x600 window.
void resetPolytopeCamera(SceneView& view, OrbitAngles& angles) {
    view.reset(angles);
    view.showAxes = 0;
    angles.azimuth = -2.2f;
    angles.elevation = -0.5f;
    view.center.set(0, 0, 0);
    view.placeEye(angles, 4);
}

float clampH(float h) {
    return h < -kSectionLimit ? -kSectionLimit : (h > kSectionLimit ? kSectionLimit : h);
}

PolytopeState movedH(PolytopeState state, float by) {
    // A step by hand takes over from the sweep, and shows what it moves.
    state.sweeping = 0;
    state.showSection = 1;
    state.h = clampH(state.h + by);
    return state;
}

// Starts or stops one of the steady motions; a motion that starts from none arms a new timer.
PolytopeState toggledMotion(PolytopeState state, int PolytopeState::*motion) {
    const bool wasMoving = moving(state);
    state.*motion = 1 - state.*motion;
    if (!wasMoving && moving(state)) {
        state.timerToken += 1;
    }
    return state;
}

bool planeKey(unsigned char key, Plane& plane, int& sign) {
    for (const PlaneKey& k : kPlaneKeys) {
        if (key == k.key || key == k.key - 'a' + 'A') {
            plane = k.plane;
            sign = key == k.key ? 1 : -1;
            return true;
        }
    }
    return false;
}

// Every key afterKey takes besides the plane keys.
const char kOtherKeys[] = " wWpPsS+=-_fF0hHqQ\x1b";

} // namespace

bool takesKey(unsigned char key) {
    Plane plane = Plane::XQ;
    int sign = 1;
    return planeKey(key, plane, sign) || (key != 0 && std::strchr(kOtherKeys, key) != nullptr);
}

bool takesSpecialKey(int key) {
    return key == GLUT_KEY_UP || key == GLUT_KEY_DOWN;
}

PolytopeState startPolytopeState() {
    PolytopeState state;
    resetPolytopeCamera(state.view, state.angles);
    return state;
}

PolytopeState turnedIn(PolytopeState state, Plane plane, double angle) {
    if (angle == 0) {
        return state;
    }
    state.rotation = turned(state.rotation, plane, angle);
    state.lastPlane = plane;
    state.lastSign = angle > 0 ? 1 : -1;
    return state;
}

PolytopeState afterKey(PolytopeState state, unsigned char key) {
    Plane plane = Plane::XQ;
    int sign = 1;
    if (planeKey(key, plane, sign)) {
        return turnedIn(state, plane,
                        sign * static_cast<double>(degreesToRadians(kKeyTurnDegrees)));
    }
    switch (key) {
    case ' ':
        return toggledMotion(state, &PolytopeState::turning);
    case 'w':
    case 'W':
        state.showSection = 1;
        return toggledMotion(state, &PolytopeState::sweeping);
    case 'p':
    case 'P':
        state.projection =
            static_cast<Projection>((static_cast<int>(state.projection) + 1) % kProjectionCount);
        break;
    case 's':
    case 'S':
        state.showSection = 1 - state.showSection;
        break;
    case '+':
    case '=':
        return movedH(state, kSectionStep);
    case '-':
    case '_':
        return movedH(state, -kSectionStep);
    case 'f':
    case 'F':
        state.showFaces = 1 - state.showFaces;
        break;
    case '0':
        state.rotation = identityRotation();
        state.h = 0;
        state.turning = 0;
        state.sweeping = 0;
        resetPolytopeCamera(state.view, state.angles);
        break;
    case 'h':
    case 'H':
        state.showHelp = 1 - state.showHelp;
        break;
    case 'q':
    case 'Q':
    case 27: // Esc
        state.quit = 1;
        break;
    default:
        break;
    }
    return state;
}

PolytopeState afterSpecialKey(PolytopeState state, int key) {
    switch (key) {
    case GLUT_KEY_UP:
        return movedH(state, kSectionStep);
    case GLUT_KEY_DOWN:
        return movedH(state, -kSectionStep);
    default:
        return state;
    }
}

PolytopeState afterTimerStep(PolytopeState state, QRange range) {
    if (state.turning == 1) {
        state =
            turnedIn(state, state.lastPlane,
                     state.lastSign * static_cast<double>(degreesToRadians(kSteadyTurnDegrees)));
    }
    if (state.sweeping == 1) {
        // Back and forth between the polytope's lowest and highest q, turning at each.
        float h = state.h + static_cast<float>(state.sweepSign) * kSweepStep;
        if (h >= range.high) {
            h = range.high;
            state.sweepSign = -1;
        } else if (h <= range.low) {
            h = range.low;
            state.sweepSign = 1;
        }
        state.h = clampH(h);
    }
    return state;
}

PolytopeState afterMouse(PolytopeState state, int button, int x, int y) {
    state.lastMouseX = x;
    state.lastMouseY = y;
    state.mouseButton = button;
    return state;
}

PolytopeState afterMotion(PolytopeState state, int x, int y) {
    const int right = x - state.lastMouseX;
    const int up = state.lastMouseY - y;
    if (state.mouseButton == GLUT_MIDDLE_BUTTON) {
        state = turnedIn(state, Plane::XQ, right / static_cast<double>(kOrbitPixelsPerRadian));
        state = turnedIn(state, Plane::YQ, up / static_cast<double>(kOrbitPixelsPerRadian));
    } else {
        dragCamera(state.view, state.angles, state.mouseButton, -right, up);
    }
    state.lastMouseX = x;
    state.lastMouseY = y;
    return state;
}

const char* projectionName(Projection projection) {
    switch (projection) {
    case Projection::Parallel:
        return "parallel";
    case Projection::Stereographic:
        return "stereographic";
    default:
        return "perspective";
    }
}

const char* const kHelpLines[] = {
    "u i o  turn in x-y, x-z, y-z by 5 degrees (Shift: the other way)",
    "j k l  turn in x-q, y-q, z-q by 5 degrees (Shift: the other way)",
    "space  steady turn in the last plane used, or stop it",
    "p      next projection: perspective, parallel, stereographic",
    "s      show or hide the section q = h    f  show or hide the faces",
    "+ -    h up or down by 0.05 (Up, Down)   w  sweep h, or stop it",
    "0      no turn, h = 0, the start camera",
    "drag   left orbits, middle turns in x-q and y-q, right zooms",
    "h      hide this list                    q Esc  quit",
};
const int kHelpLineCount = sizeof kHelpLines / sizeof kHelpLines[0];
