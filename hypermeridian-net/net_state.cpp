// The net window's rules as plain functions of its state. Angles are floats in degrees, as the
// folding net takes them; the animation path is computed in double and stored as float.
#include "hypermeridian-net/net_state.h"

#include <GL/glut.h>

#include <cmath>
#include <cstdio>

#include "figures/net_faces.h"
#include "shell/windows.h"
#include "view/drag.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHalfPeriod = kAnimationPeriod / 2;
// Degrees a fold key opens or folds by.
constexpr float kFoldStep = 5;

float clampAngle(float angle) {
    if (angle < 0) {
        return 0;
    }
    if (angle > kFlatAngle) {
        return kFlatAngle;
    }
    return angle;
}

// Looking down on the net from above its middle, at the orbit angles the first drag starts from,
// far enough out that the flat net and the folded cross both fit the 800x600 window.
void resetNetCamera(SceneView& view, OrbitAngles& angles) {
    view.reset(angles);
    angles.azimuth = -2.2f;
    angles.elevation = -0.9f;
    view.center.set(0.5f, 0, 1);
    view.placeEye(angles, 13);
}

FoldFigure foldFigureOf(int figure) {
    switch (figure) {
    case kFaceFigure:
        return FoldFigure::Face;
    case kCubeFigure:
        return FoldFigure::Cube;
    default:
        return FoldFigure::Net;
    }
}

NetState foldedBy(NetState state, float degrees) {
    // A fold by hand takes over from the animation.
    state.playing = 0;
    state.angle = clampAngle(state.angle + degrees);
    return state;
}

NetState playOrPause(NetState state) {
    if (state.playing == 1) {
        state.playing = 0;
        return state;
    }
    // Resume where the animation stopped unless the angle was changed since; otherwise join the
    // folding half of the path at the nearest step.
    if (state.angle != animationAngle(state.phase)) {
        state.phase = phaseForAngle(state.angle);
        state.angle = animationAngle(state.phase);
    }
    state.playing = 1;
    state.timerToken += 1;
    return state;
}

} // namespace

NetState startNetState() {
    NetState state;
    resetNetCamera(state.view, state.angles);
    return state;
}

float animationAngle(int phase) {
    return static_cast<float>(135.0 + 45.0 * std::cos(kPi * phase / kHalfPeriod));
}

int phaseForAngle(float angle) {
    double c = (static_cast<double>(angle) - 135.0) / 45.0;
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return static_cast<int>(std::lround(std::acos(c) / kPi * kHalfPeriod));
}

void frameFigure(SceneView& view, OrbitAngles& angles, int figure, float angle) {
    const FoldedFaces faces = foldedFaces(foldFigureOf(figure), angle);
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int f = 0; f < faces.count; ++f) {
        for (const auto& corner : faces.outline[f]) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::fmin(low[k], corner[k]);
                high[k] = std::fmax(high[k], corner[k]);
            }
        }
    }
    double middle[3];
    for (int k = 0; k < 3; ++k) {
        middle[k] = (low[k] + high[k]) / 2;
    }
    double radius = 0;
    for (int f = 0; f < faces.count; ++f) {
        for (const auto& corner : faces.outline[f]) {
            radius = std::fmax(radius, std::hypot(corner[0] - middle[0], corner[1] - middle[1],
                                                  corner[2] - middle[2]));
        }
    }
    // The ball of that radius seen from this distance spans kFrameFill of the vertical field of
    // view, the narrower one of the window.
    const double halfFieldOfView = kNetWindow.fovy / 2 * kPi / 180;
    const double distance = radius / (std::sin(halfFieldOfView) * kFrameFill);
    view.center.set(static_cast<float>(middle[0]), static_cast<float>(middle[1]),
                    static_cast<float>(middle[2]));
    // Where the angles say, at that distance: the camera looks the same way as before.
    view.placeEye(angles, static_cast<float>(distance));
}

NetState afterKey(NetState state, unsigned char key) {
    switch (key) {
    case '1':
        state.figure = kFaceFigure;
        break;
    case '2':
        state.figure = kCubeFigure;
        break;
    case '3':
        state.figure = kNetFigure;
        break;
    case '+':
    case '=':
        return foldedBy(state, kFoldStep);
    case '-':
    case '_':
        return foldedBy(state, -kFoldStep);
    case ' ':
        return playOrPause(state);
    case '0':
        state.angle = kFlatAngle;
        state.phase = 0;
        state.playing = 0;
        resetNetCamera(state.view, state.angles);
        break;
    case 'f':
    case 'F':
        frameFigure(state.view, state.angles, state.figure, state.angle);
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

NetState afterSpecialKey(NetState state, int key) {
    switch (key) {
    case GLUT_KEY_UP:
    case GLUT_KEY_RIGHT:
        return foldedBy(state, kFoldStep);
    case GLUT_KEY_DOWN:
    case GLUT_KEY_LEFT:
        return foldedBy(state, -kFoldStep);
    default:
        return state;
    }
}

NetState afterTimerStep(NetState state) {
    if (state.playing != 1) {
        return state;
    }
    state.phase = (state.phase + 1) % kAnimationPeriod;
    state.angle = animationAngle(state.phase);
    return state;
}

NetState afterMouse(NetState state, int button, int x, int y) {
    state.lastMouseX = x;
    state.lastMouseY = y;
    state.mouseButton = button;
    return state;
}

NetState afterMotion(NetState state, int x, int y) {
    dragCamera(state.view, state.angles, state.mouseButton, state.lastMouseX - x,
               state.lastMouseY - y);
    state.lastMouseX = x;
    state.lastMouseY = y;
    return state;
}

bool consoleLineDue(const NetState& before, const NetState& after) {
    if (after.figure != before.figure || after.playing != before.playing) {
        return true;
    }
    if (after.angle == before.angle) {
        return false;
    }
    return after.playing == 0 || after.phase == 0 || after.phase == kHalfPeriod;
}

const char* figureName(int figure) {
    switch (figure) {
    case kFaceFigure:
        return "face";
    case kCubeFigure:
        return "cube";
    default:
        return "net";
    }
}

void statusLine(const NetState& state, char* text, std::size_t size) {
    std::snprintf(text, size, "figure %s, angle %.1f degrees%s", figureName(state.figure),
                  static_cast<double>(state.angle), state.playing == 1 ? ", playing" : "");
}

const char* const kHelpLines[] = {
    "1 2 3       face, cube, eight-cube net (all in the net's dark red)",
    "+ - arrows  open or fold by 5 degrees (0 to 180)",
    "space       play or pause: fold 180 to 90 and back",
    "0           flat again (180) and the start camera",
    "f           frame the figure as it is now",
    "drag        left orbits, middle pans, right zooms",
    "h           hide this list      q Esc  quit",
};
const int kHelpLineCount = sizeof kHelpLines / sizeof kHelpLines[0];
