// The polytope window program: opens the window on a polytope, registers the callbacks and runs
// GLUT's loop until q, Esc or the window's close; returns the process's exit status.
#pragma once

#include "hypermeridian-polytope/polytope_scene.h"
#include "hypermeridian-polytope/polytope_state.h"
#include "hypermeridian-polytope/shown_polytope.h"

int runPolytopeWindow(int argc, char** argv, ShownPolytope shown);

// Puts another polytope in the window (the page's file picker and drop), with the state as it
// is, and draws it.
void showPolytope(ShownPolytope shown);

// The callbacks, thin: each hands the event to a plain function of the state and draws the frame
// that shows the outcome, so every event is one frame and one trace, as in the viewer.
void onPolytopeDisplay();
void onPolytopeKeyboard(unsigned char key, int x, int y);
void onPolytopeSpecial(int key, int x, int y);
void onPolytopeMouse(int button, int buttonState, int x, int y);
void onPolytopeMotion(int x, int y);
void onPolytopeTimer(int token);

// The process-wide state and the last frame's scene, for tests that drive the callbacks.
const PolytopeState& currentPolytopeState();
const Scene& currentScene();
