// The floor frame and its precomputed vertices.
#include "bench/frame_scene.h"

#include <GL/glut.h>

#include "common/numeric.h"
#include "hyper/hypermeridian.h"
#include "view/scene_view.h"

void computeStartFrame(PrecomputedFrame& frame) {
    const Point4 vector{2, 0, 0, 1};
    auto angle = [](int index) { return degreesToRadians(static_cast<float>(index * 9)); };
    for (int i = 0; i < kLongitudeSteps; ++i) {
        for (int k = 0; k < kColatitudeSteps; ++k) {
            const float b = angle(kMeridianIndex), c = angle(k);
            frame.strips[i][3 * k] = projectAlong(hyperPoint(angle(i), b, c), vector);
            frame.strips[i][3 * k + 1] = projectAlong(hyperPoint(angle(i + 1), b, c), vector);
            frame.strips[i][3 * k + 2] = frame.strips[i][3 * k];
        }
    }
    frame.gizmoTip = projectAlong(Point4{0, 0, 0, 3}, vector);
}

void drawFloorFrame(const PrecomputedFrame& frame) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(-1.6f, 5, 2, 0, 0, 0, 0, 1, 0);
    drawAxes(1, 1, 1, 2);

    glColor3f(1, 0, 1);
    drawGizmoMarker(frame.gizmoTip);

    glLineWidth(1);
    glColor3f(0, 0, 0);
    for (const auto& strip : frame.strips) {
        glBegin(GL_LINE_STRIP);
        for (const Point3& v : strip) {
            glVertex3d(v.x, v.y, v.z);
        }
        glEnd();
    }
    glColor3f(0, 1, 0);
    glFlush();
    glutSwapBuffers();
}
