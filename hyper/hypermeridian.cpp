// Emits the wireframe and the gizmo from the viewer state; the numbers come from projection.cpp.
#include "hyper/hypermeridian.h"

#include <GL/glut.h>

#include "app/viewer_state.h"
#include "common/numeric.h"
#include "common/trace.h"
#include "hyper/projection.h"

namespace {

void emitVertex(float a, float b, float c) {
    const Point4 sample =
        transformPoint(hyperPoint(a, b, c), viewerState.collection, viewerState.globalStep);
    const Point3 v = projectAlong(sample, viewerState.projectionVector);
    glVertex3d(v.x, v.y, v.z);
}

void vertex3(float x, float y, float z) {
    glVertex3d(x, y, z);
}

void traceTruncated(float value) {
    traceFloat(truncateDecimals(value, 2));
}

} // namespace

void drawHypermeridian() {
    const float b = degreesToRadians(static_cast<float>(kMeridianIndex * kAngleStepDegrees));
    for (int i = 0; i < kLongitudeSteps; ++i) {
        const float a = degreesToRadians(static_cast<float>(i * kAngleStepDegrees));
        const float nextA = degreesToRadians(static_cast<float>((i + 1) * kAngleStepDegrees));
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < kColatitudeSteps; ++k) {
            const float c = degreesToRadians(static_cast<float>(k * kAngleStepDegrees));
            emitVertex(a, b, c);
            emitVertex(nextA, b, c);
            emitVertex(a, b, c);
        }
        glEnd();
    }
}

void drawHypermeridianLayer() {
    glLineWidth(1);
    glColor3f(0, 0, 0);
    drawHypermeridian();
    glColor3f(0, 1, 0);
}

void drawProjectionGizmo(float length) {
    Segment4 axis;
    axis.origin.set(0, 0, 0, 0);
    axis.tip.set(0, 0, 0, length);

    glColor3f(1, 0, 1);
    const Point3 p = projectAlong(axis.tip, viewerState.projectionVector);

    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    glutSolidSphere(0.1, 10, 10);
    glPopMatrix();

    glBegin(GL_LINES);
    vertex3(0, 0, 0);
    vertex3(p.x, p.y, p.z);
    glEnd();

    if (viewerState.showProjectionGuides == 1) {
        glBegin(GL_LINES);
        glColor3f(1, 0, 0);
        vertex3(p.x, 0, 0);
        vertex3(p.x, p.y, p.z);
        vertex3(p.x, 0, 0);
        vertex3(0, 0, 0);
        glColor3f(0, 1, 0);
        vertex3(0, p.y, 0);
        vertex3(p.x, p.y, p.z);
        vertex3(0, p.y, 0);
        vertex3(0, 0, 0);
        glColor3f(0, 0, 1);
        vertex3(0, 0, p.z);
        vertex3(p.x, p.y, p.z);
        vertex3(0, 0, p.z);
        vertex3(0, 0, 0);
        glEnd();
    }

    const Point4& v = viewerState.projectionVector;
    traceText("Projection Vector (x,y,z,q) (");
    traceTruncated(v.x);
    traceText(" , ");
    traceTruncated(v.y);
    traceText(" , ");
    traceTruncated(v.z);
    traceText(" , ");
    traceTruncated(v.q);
    traceText(")");
    traceEnd();

    traceText("Q 3D Projection (x,y,z) (");
    traceTruncated(p.x);
    traceText(" , ");
    traceTruncated(p.y);
    traceText(" , ");
    traceTruncated(p.z);
    traceText(")");
    traceEnd();

    const Point3& eye = viewerState.view.eye;
    traceText("Eye (x,y,z)  ");
    traceTruncated(eye.x);
    traceText("    ");
    traceTruncated(eye.y);
    traceText("     ");
    traceTruncated(eye.z);
    traceEnd();

    traceText("GLOBAL STEP ");
    traceFloat(viewerState.globalStep);
    traceEnd();
}
