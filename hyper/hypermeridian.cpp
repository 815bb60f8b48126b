// Emits the wireframe and the gizmo; the numbers come from projection.cpp.
#include "hyper/hypermeridian.h"

#include <GL/glut.h>

#include "common/numeric.h"
#include "common/trace.h"
#include "hyper/projection.h"

namespace {

// The coordinates are floats before GL widens them to double, so the wireframe, the guides and the
// marker's segment are all drawn at float precision.
void vertex3(float x, float y, float z) {
    glVertex3d(x, y, z);
}

void vertex3(Point3 v) {
    vertex3(v.x, v.y, v.z);
}

// Two decimals for the vectors of the report; the step goes to traceFloat directly and is not cut.
void traceTruncated(float value) {
    traceFloat(truncateDecimals(value, 2));
}

} // namespace

// Sets neither colour nor line width, so both come from the caller. One call emits 41 * 21 * 3 =
// 2583 vertices.
void drawHypermeridian(Point4 projectionVector, const AffineCollection& collection,
                       float globalStep) {
    // Sines and cosines of every angle of this frame, taken once each; rebuilt every frame.
    const HypermeridianSampler sampler;
    auto projected = [&](int i, int k) {
        return projectAlong(transformPoint(sampler.sample(i, k), collection, globalStep),
                            projectionVector);
    };
    for (int i = 0; i < kStripCount; ++i) {
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < kRowCount; ++k) {
            // Out to the next longitude and back: the third vertex is the first again.
            const Point3 here = projected(i, k);
            vertex3(here);
            // On the last strip i + 1 is 41, one past the strips but still inside the sampler's 42
            // longitudes.
            vertex3(projected(i + 1, k));
            vertex3(here);
        }
        glEnd();
    }
}

void drawHypermeridianLayer(Point4 projectionVector, const AffineCollection& collection,
                            float globalStep) {
    glLineWidth(1);
    glColor3f(0, 0, 0);
    drawHypermeridian(projectionVector, collection, globalStep);
    glColor3f(0, 1, 0);
}

// The translation is popped before the segment is drawn, because its end is already given in full
// coordinates. Left in place, it would carry a tip at (1, 2, 3) to (2, 4, 6).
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

// With the point on the q axis, each coordinate reduces to -length * v / v.q. A length of 2 along
// (1, 0, 0, 4) gives x = 0 - 2 * 1 / 4 = -0.5. A direction with q = 0 gives inf or NaN, which goes
// on to the drawing and the report.
Point3 projectedAxisTip(float length, Point4 projectionVector) {
    Segment4 axis;
    axis.origin.set(0, 0, 0, 0);
    axis.tip.set(0, 0, 0, length);
    // The transform stage is not applied to the gizmo.
    return projectAlong(axis.tip, projectionVector);
}

namespace {

void drawGizmo(Point3 p, int showGuides) {
    glColor3f(1, 0, 1);
    drawGizmoMarker(p);

    // Only the value 1 turns the guides on. Each colour covers two segments from the tip's foot on
    // one axis, one to the tip and one to the origin: for (1, 2, 3) the red pair starts at (1, 0,
    // 0).
    if (showGuides == 1) {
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
}

void traceViewReport(Point4 v, Point3 p, Point3 eye, float globalStep) {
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

    traceText("Eye (x,y,z)  ");
    traceTruncated(eye.x);
    traceText("    ");
    traceTruncated(eye.y);
    traceText("     ");
    traceTruncated(eye.z);
    traceEnd();

    traceText("GLOBAL STEP ");
    traceFloat(globalStep);
    traceEnd();
}

} // namespace

void drawProjectionGizmo(float length, Point4 projectionVector, int showGuides, Point3 eye,
                         float globalStep) {
    // Computed once, so that the report gives the same tip as the one drawn.
    const Point3 tip = projectedAxisTip(length, projectionVector);
    drawGizmo(tip, showGuides);
    traceViewReport(projectionVector, tip, eye, globalStep);
}
