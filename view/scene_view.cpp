// Scene view: camera start values, the marker and the flag-guarded reference geometry.
#include "view/scene_view.h"

#include <GL/glut.h>

// Puts camera and angles at a fixed start; each draw method emits its geometry only while its flag
// is exactly 1.
void SceneView::reset(OrbitAngles& angles) {
    eye.set(-1.6f, 5, 2);
    center.set(0, 0, 0);
    up.set(0, 1, 0);
    showTarget = 0;
    showGrid = 0;
    showAxes = 1;
    // Only close to the eye set above: a zero-movement orbit would shift it to about (-1.5, 5.0,
    // 2.06).
    angles.azimuth = -2.2f;
    angles.elevation = -1.1f;
}

void SceneView::drawTarget() const {
    if (showTarget != 1) {
        return;
    }
    glColor3f(0, 0, 0);
    glPushMatrix();
    glTranslated(center.x, center.y, center.z);
    glutWireSphere(0.1, 10, 10);
    glPopMatrix();
}

void SceneView::drawGridIfShown() const {
    if (showGrid == 1) {
        // Spans -3 to 3, past the axes' length of 2.
        drawGrids(1, 1, 1, 3);
    }
}

void SceneView::drawAxesIfShown() const {
    if (showAxes == 1) {
        drawAxes(1, 1, 1, 2);
    }
}
