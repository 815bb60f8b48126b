// The net window program: opens the window, registers the callbacks and runs GLUT's loop until
// q, Esc or the window's close; returns the process's exit status.
#pragma once

#include "hypermeridian-net/net_state.h"

int runNetWindow(int argc, char** argv);

// The callbacks, thin: each hands the event to a plain function of the state and applies what
// comes back (a console line, a timer, a redraw, the end of the loop).
void onNetDisplay();
void onNetKeyboard(unsigned char key, int x, int y);
void onNetSpecial(int key, int x, int y);
void onNetMouse(int button, int buttonState, int x, int y);
void onNetMotion(int x, int y);
void onNetTimer(int token);

// The process-wide state, for tests that drive the callbacks.
const NetState& currentNetState();
