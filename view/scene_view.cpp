// Scene view: camera start values, the marker, the flag-guarded reference geometry and the
// camera and scene every window's frame starts with.
#include "view/scene_view.h"

#include <GL/glut.h>

void SceneView::reset(OrbitAngles& angles) {
    eye.set(-1.6f, 5, 2);
    center.set(0, 0, 0);
    up.set(0, 1, 0);
    showTarget = 0;
    showGrid = 0;
    showAxes = 1;
    // These angles only approximate the eye set above: at its distance of about 5.62, an orbit by
    // nothing moves it to roughly (-1.5, 5.01, 2.06).
    angles.azimuth = -2.2f;
    angles.elevation = -1.1f;
}

void SceneView::drawTarget() const {
    if (showTarget != 1) {
        return;
    }
    glColor3f(0, 0, 0);
    // The saved matrix keeps the shift to center out of the grid and axes that drawFromEye draws
    // next.
    glPushMatrix();
    glTranslated(center.x, center.y, center.z);
    glutWireSphere(0.1, 10, 10);
    glPopMatrix();
}

void SceneView::drawGridIfShown() const {
    if (showGrid == 1) {
        drawGrids(1, 1, 1, 3);
    }
}

void SceneView::drawAxesIfShown() const {
    if (showAxes == 1) {
        drawAxes(1, 1, 1, 2);
    }
}

void SceneView::look() const {
    gluLookAt(eye.x, eye.y, eye.z, center.x, center.y, center.z, up.x, up.y, up.z);
}

void SceneView::drawFromEye() const {
    look();
    drawTarget();
    drawGridIfShown();
    drawAxesIfShown();
}

void beginFrame() {
    glMatrixMode(GL_MODELVIEW);
    // look multiplies onto the current matrix, so without the identity each frame's camera would
    // pile onto the last.
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
