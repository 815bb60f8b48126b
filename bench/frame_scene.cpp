// The floor frame and its precomputed vertices.
#include "bench/frame_scene.h"

#include <GL/glut.h>

#include "hyper/hypermeridian.h"
#include "view/scene_view.h"

// Each row k fills three consecutive entries: the sample on strip i, its neighbour on i + 1, then
// the first again, so k = 1 writes entries 3, 4 and 5. Drawn as a line strip, that goes across and
// back before moving on to the next row.
void computeStartFrame(PrecomputedFrame& frame) {
    const Point4 vector{2, 0, 0, 1};
    const HypermeridianSampler sampler;
    for (int i = 0; i < kStripCount; ++i) {
        for (int k = 0; k < kRowCount; ++k) {
            frame.strips[i][3 * k] = projectAlong(sampler.sample(i, k), vector);
            frame.strips[i][3 * k + 1] = projectAlong(sampler.sample(i + 1, k), vector);
            frame.strips[i][3 * k + 2] = frame.strips[i][3 * k];
        }
    }
    frame.gizmoTip = projectedAxisTip(3, vector);
}

void drawFloorFrame(const PrecomputedFrame& frame) {
    beginFrame();
    glMatrixMode(GL_MODELVIEW);
    // gluLookAt multiplies onto the current matrix, so the camera has to start from the identity.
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
