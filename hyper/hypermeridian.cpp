// Emits the wireframe and the gizmo from the viewer state; the numbers come from projection.cpp.
#include "hyper/hypermeridian.h"

#include <GL/glut.h>

#include "app/viewer_state.h"
#include "common/numeric.h"
#include "common/trace.h"
#include "hyper/projection.h"

namespace {

Point3 projectedSample(AngleTrig a, AngleTrig b, AngleTrig c) {
    const Point4 sample =
        transformPoint(hyperPoint(a, b, c), viewerState.collection, viewerState.globalStep);
    return projectAlong(sample, viewerState.projectionVector);
}

float stepAngle(int index) {
    return degreesToRadians(static_cast<float>(index * kAngleStepDegrees));
}

void vertex3(float x, float y, float z) {
    glVertex3d(x, y, z);
}

void vertex3(Point3 v) {
    vertex3(v.x, v.y, v.z);
}

void traceTruncated(float value) {
    traceFloat(truncateDecimals(value, 2));
}

} // namespace

void drawHypermeridian() {
    // Sines and cosines of every angle of this frame, taken once each; rebuilt every frame.
    AngleTrig longitude[kLongitudeSteps + 1];
    for (int i = 0; i <= kLongitudeSteps; ++i) {
        longitude[i] = trigOf(stepAngle(i));
    }
    AngleTrig colatitude[kColatitudeSteps];
    for (int k = 0; k < kColatitudeSteps; ++k) {
        colatitude[k] = trigOf(stepAngle(k));
    }
    const AngleTrig b = trigOf(stepAngle(kMeridianIndex));

    for (int i = 0; i < kLongitudeSteps; ++i) {
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < kColatitudeSteps; ++k) {
            // Out to the next longitude and back: the third vertex is the first again.
            const Point3 here = projectedSample(longitude[i], b, colatitude[k]);
            vertex3(here);
            vertex3(projectedSample(longitude[i + 1], b, colatitude[k]));
            vertex3(here);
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

void drawGizmoMarker(Point3 p) {
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    glutSolidSphere(0.1, 10, 10);
    glPopMatrix();

    glBegin(GL_LINES);
    vertex3(0, 0, 0);
    vertex3(p.x, p.y, p.z);
    glEnd();
}

void drawProjectionGizmo(float length) {
    Segment4 axis;
    axis.origin.set(0, 0, 0, 0);
    axis.tip.set(0, 0, 0, length);

    glColor3f(1, 0, 1);
    const Point3 p = projectAlong(axis.tip, viewerState.projectionVector);
    drawGizmoMarker(p);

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
