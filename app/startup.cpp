// Start-up of the viewer: window, fixed GL state, scene defaults and handler registration, in
// the order GLUT needs (a context exists only after the window is created).
#include <GL/glut.h>

#include "app/bindings.h"
#include "app/viewer.h"
#include "app/viewer_state.h"
#include "shell/window.h"
#include "shell/windows.h"

void initScene() {
    viewerState.projectionVector.set(2, 0, 0, 1);
    viewerState.globalStep = 0;
    viewerState.faceColour.set(1, 1, 1);
    resetCamera();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(viewerState.windowWidth) /
                          static_cast<double>(viewerState.windowHeight);
    gluPerspective(kViewerWindow.fovy, aspect, kViewerWindow.zNear, kViewerWindow.zFar);
}

void runViewer(int argc, char** argv) {
    openWindow(kViewerWindow, argc, argv);
    glutDisplayFunc(onDisplay);
    glClearColor(1, 1, 1, 0);
    glEnable(GL_DEPTH_TEST);
    initScene();
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutKeyboardFunc(onKeyboard);
    glViewport(0, 0, static_cast<int>(viewerState.windowWidth),
               static_cast<int>(viewerState.windowHeight));
    glutMainLoop();
}
