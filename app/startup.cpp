// Start-up of the viewer: window, fixed GL state, scene defaults and handler registration, in
// the order GLUT needs (a context exists only after the window is created).
#include <GL/glut.h>

#include "app/viewer.h"
#include "app/viewer_state.h"
#include "view/window_lifetime.h"

const char* const kWindowTitle =
    "Velmora XYQZ. Meridian#1. hypermeridian (https://hypermeridian.example.org)";

void initScene() {
    viewerState.projectionVector.set(2, 0, 0, 1);
    viewerState.globalStep = 0;
    viewerState.faceColour.set(1, 1, 1);
    viewerState.view.reset();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(viewerState.windowWidth) /
                          static_cast<double>(viewerState.windowHeight);
    gluPerspective(50, aspect, 0.3, 300);
}

void runViewer(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    const int width = static_cast<int>(viewerState.windowWidth);
    const int height = static_cast<int>(viewerState.windowHeight);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(100, 150);
    glutCreateWindow(kWindowTitle);
    exitWhenWindowGoes();
    glutDisplayFunc(onDisplay);
    glClearColor(1, 1, 1, 0);
    glEnable(GL_DEPTH_TEST);
    initScene();
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutKeyboardFunc(onKeyboard);
    glViewport(0, 0, width, height);
    glutMainLoop();
}
