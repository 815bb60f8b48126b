// Entry points of the viewer application: start-up, the frame and the three input handlers.
#pragma once

// Opens the window (shell/windows.h describes it), sets the fixed GL state, registers the handlers
// and enters GLUT's loop.
void runViewer(int argc, char** argv);

void initScene();
void onDisplay();

void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onKeyboard(unsigned char key, int x, int y);
