// The folding net. Each hinge is a push, a shift onto the hinge edge and a turn; the last
// transform given acts first on what is drawn, as GL composes on the right.
#include "figures/folding_net.h"

#include <GL/glut.h>

namespace {

// The inset of a face's fill: the single-precision 0.02, and 1 - d formed from that float, so
// the outline shows between neighbouring faces.
constexpr float kInset = 0.02f;

double hingeAngle(float angle) {
    return -static_cast<double>(angle);
}
double supplement(float angle) {
    return static_cast<double>(180.0f) - angle;
}
double complement(float angle) {
    return static_cast<double>(90.0f) - angle;
}

// Face hinged on the far edge (z = 1) of the current face.
void turnOntoFarEdge(float angle) {
    glTranslated(0, 0, 1);
    glRotated(supplement(angle), 1, 0, 0);
}

// Face hinged on the side edge x = 1 of the current face.
void turnOntoRightEdge(float angle) {
    glTranslated(1, 0, 1);
    glRotated(180, 0, 1, 0);
    glRotated(hingeAngle(angle), 0, 0, 1);
}

} // namespace

void drawUnitFace(Colour3 fill) {
    glColor3f(fill.r, fill.g, fill.b);
    const double d = kInset;
    const double e = 1.0 - static_cast<double>(kInset);
    glBegin(GL_QUADS);
    glVertex3d(d, 0, d);
    glVertex3d(e, 0, d);
    glVertex3d(e, 0, e);
    glVertex3d(d, 0, e);
    glEnd();

    glColor3f(1, 1, 1);
    glBegin(GL_LINE_LOOP);
    glVertex3d(0, 0, 0);
    glVertex3d(1, 0, 0);
    glVertex3d(1, 0, 1);
    glVertex3d(0, 0, 1);
    glEnd();
}

void drawFoldingCube(float angle, Colour3 fill) {
    drawUnitFace(fill);

    glPushMatrix();
    glRotated(hingeAngle(angle), 1, 0, 0);
    drawUnitFace(fill);

    glPushMatrix();
    turnOntoFarEdge(angle);
    drawUnitFace(fill);

    glPushMatrix();
    turnOntoFarEdge(angle);
    drawUnitFace(fill);
    glPopMatrix();

    glPushMatrix();
    turnOntoRightEdge(angle);
    drawUnitFace(fill);
    glPopMatrix();

    glPushMatrix();
    glRotated(hingeAngle(angle), 0, 0, 1);
    drawUnitFace(fill);
    glPopMatrix();

    glPopMatrix();
    glPopMatrix();
}

void drawFoldingNet(float angle, Colour3& faceColour) {
    // The net's own colour, left in place for whatever is drawn after it.
    faceColour.set(0.2f, 0, 0);
    const Colour3 fill = faceColour;

    drawFoldingCube(angle, fill);

    glPushMatrix();
    glRotated(hingeAngle(angle), 1, 0, 0);
    drawFoldingCube(angle, fill);

    glPushMatrix();
    turnOntoFarEdge(angle);
    drawFoldingCube(angle, fill);

    glPushMatrix();
    turnOntoFarEdge(angle);
    drawFoldingCube(angle, fill);
    glPopMatrix();

    // The side cubes are mirrored and given a quarter turn so that they close onto cube 1.
    glPushMatrix();
    turnOntoRightEdge(angle);
    glScaled(1, -1, 1);
    glRotated(-90, 0, 1, 0);
    glTranslated(0, 0, -1);
    drawFoldingCube(angle, fill);
    glPopMatrix();

    glPushMatrix();
    glRotated(hingeAngle(angle), 0, 0, 1);
    glScaled(-1, -1, 1);
    glRotated(90, 0, 1, 0);
    glTranslated(-1, 0, -1);
    drawFoldingCube(angle, fill);
    glPopMatrix();

    glPopMatrix();
    glPopMatrix();

    glPushMatrix();
    glScaled(1, -1, -1);
    glTranslated(0, 0, -1);
    drawFoldingCube(angle, fill);

    // Cube 8 continues from cube 7's matrix without a push of its own.
    glRotated(complement(angle), 1, 0, 0);
    glTranslated(0, 1, 0);
    glRotated(complement(angle), 1, 0, 0);
    glRotated(180, 0, 1, 0);
    glTranslated(-1, 0, -1);
    drawFoldingCube(angle, fill);
    glPopMatrix();
}
