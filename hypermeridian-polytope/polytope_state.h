// The state of the polytope window and the plain functions that change it: keys, drags and the
// steady motions each take a state and give the next one, so the rules are tested without a
// window.
#pragma once

#include "common/geometry.h"
#include "hypermeridian-polytope/rotation.h"
#include "view/scene_view.h"

// How the turned vertices reach 3-space; the projection key goes through them in this order.
enum class Projection { Perspective, Parallel, Stereographic };
constexpr int kProjectionCount = 3;

// The perspective's eye on the fourth axis, (0, 0, 0, kPerspectiveEyeQ): twice the circumradius
// the polytope is shown at, so its near side (q = 1) is drawn twice as large as its middle.
constexpr float kPerspectiveEyeQ = 2;
// The direction of the parallel projection: every point slides along it to q = 0 as the viewer
// slides its hypermeridian. Leaning off every axis, it keeps the images of edges along q apart
// from those of the edges along x, y and z.
constexpr Point4 kParallelVector{0.6f, 0.4f, 0.2f, 1};

// A plane key turns by kKeyTurnDegrees; a steady turn by kSteadyTurnDegrees each timer step of
// kTimerMilliseconds (about 60 a second); a middle drag by one radian every kOrbitPixelsPerRadian
// pixels the pointer moves, as the left drag orbits the camera (common/drag_steps.h).
constexpr float kKeyTurnDegrees = 5;
constexpr float kSteadyTurnDegrees = 1;
constexpr int kTimerMilliseconds = 16;

// The section's hyperplane q = h: the h keys move it by kSectionStep and the sweep by
// kSweepStep a timer step, h staying within the polytope's circumradius (1).
constexpr float kSectionStep = 0.05f;
constexpr float kSweepStep = 0.02f;
constexpr float kSectionLimit = 1;

// The lowest and highest q of the turned polytope's vertices: the sweep runs between them.
struct QRange {
    float low = -1;
    float high = 1;
};

struct PolytopeState {
    Rotation4 rotation = identityRotation();
    Projection projection = Projection::Perspective;
    float h = 0;
    int showSection = 0;
    int showFaces = 0;
    int showHelp = 0;
    int quit = 0;
    // The steady turn's plane and way: those of the last turn made by a key or a drag.
    Plane lastPlane = Plane::XQ;
    int lastSign = 1;
    int turning = 0;
    int sweeping = 0;
    int sweepSign = 1;
    int timerToken = 0;  // new with every start of a motion, so a timer left from before is ignored
    int lastMouseX = -1; // the drag starts here
    int lastMouseY = -1;
    int mouseButton = 0;
    SceneView view;
    OrbitAngles angles; // the orbit angles of this window's camera
};

// The start: no turn, perspective, h = 0 with the section hidden, nothing moving, the start
// camera with its orbit angles.
PolytopeState startPolytopeState();

// Whether a timer step changes anything: a steady turn or a sweep runs.
inline bool moving(const PolytopeState& state) {
    return state.turning == 1 || state.sweeping == 1;
}

// A turn in a plane by an angle in radians, which becomes the plane and way of a steady turn.
PolytopeState turnedIn(PolytopeState state, Plane plane, double angle);

PolytopeState afterKey(PolytopeState state, unsigned char key);
PolytopeState afterSpecialKey(PolytopeState state, int key); // GLUT_KEY_UP and GLUT_KEY_DOWN
// Whether the window takes a key: one it does not (freeglut's Shift and Ctrl among the special
// keys) changes nothing and draws no frame.
bool takesKey(unsigned char key);
bool takesSpecialKey(int key);
// One step of the steady motions; `range` is where the sweep turns back.
PolytopeState afterTimerStep(PolytopeState state, QRange range);
PolytopeState afterMouse(PolytopeState state, int button, int x, int y);
// A left drag orbits and a right drag zooms the camera as in the viewer; a middle drag turns the
// polytope: in x-q by the pointer's movement to the right, then in y-q by its movement up.
PolytopeState afterMotion(PolytopeState state, int x, int y);

const char* projectionName(Projection projection);

// The on-screen key list that h shows and hides.
extern const char* const kHelpLines[];
extern const int kHelpLineCount;
