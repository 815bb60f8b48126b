// The state of the net window and the plain functions that change it: keys, drags and the
// animation each take a state and give the next one, so the rules are tested without a window.
#pragma once

#include <cstddef>

#include "view/scene_view.h"

// What the window shows; the numbers are the keys that choose them.
enum NetFigure { kFaceFigure = 1, kCubeFigure = 2, kNetFigure = 3 };

// The fold angle in degrees: 180 flat, 90 closed, 0 folded onto one square.
constexpr float kFlatAngle = 180;

// The animation path 180 -> 90 -> 180 takes kAnimationPeriod timer steps of kTimerMilliseconds,
// about 60 a second: 1.5 s down and 1.5 s back up.
constexpr int kAnimationPeriod = 180;
constexpr int kTimerMilliseconds = 16;

struct NetState {
    int figure = kNetFigure;
    float angle = kFlatAngle;
    int playing = 0;
    int phase = 0;      // the step along the animation path, 0 .. kAnimationPeriod - 1
    int timerToken = 0; // new with every start of play, so a timer left from before is ignored
    int showHelp = 0;
    int quit = 0;
    int lastMouseX = -1; // the drag starts here
    int lastMouseY = -1;
    int mouseButton = 0;
    SceneView view;
    OrbitAngles angles; // the orbit angles of this window's camera
};

// The start view: figure, angle and camera, with the orbit angles set to match the eye.
NetState startNetState();

// The share of the window's height the frame key gives the figure's bounding ball.
constexpr double kFrameFill = 0.9;

// The camera of the frame key (f): turned no other way, it looks at the middle of the figure's
// bounding box at this angle from where the ball around that middle through the farthest corner
// fills kFrameFill of the window's height, so the folded cross fills the window as the flat net
// does at the start. The orbit angles stay; the eye is where they put it.
void frameFigure(SceneView& view, OrbitAngles& angles, int figure, float angle);

// The angle at a step of the animation: a cosine between 180 (step 0) and 90 (half way).
float animationAngle(int phase);
// The step of the folding half of the path nearest to an angle (angles under 90 give 90).
int phaseForAngle(float angle);

NetState afterKey(NetState state, unsigned char key);
NetState afterSpecialKey(NetState state, int key); // GLUT_KEY_UP and the other arrows
NetState afterTimerStep(NetState state);
NetState afterMouse(NetState state, int button, int x, int y);
NetState afterMotion(NetState state, int x, int y);

// Whether the change deserves a console line: a new figure, play started or paused, an angle
// set by a key; while playing only the turning points at 90 and 180, not 60 lines a second.
bool consoleLineDue(const NetState& before, const NetState& after);

// "figure net, angle 135.0 degrees", with ", playing" while the animation runs.
void statusLine(const NetState& state, char* text, std::size_t size);
const char* figureName(int figure);

// The on-screen key list that h shows and hides.
extern const char* const kHelpLines[];
extern const int kHelpLineCount;
