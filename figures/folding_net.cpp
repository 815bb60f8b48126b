// The folding net drawn with GL: the hinge sequences of fold_hinges.h emitted as GL calls, each
// face as its filled quad and its white outline.
#include "figures/folding_net.h"

#include <GL/glut.h>

#include "figures/fold_hinges.h"

namespace {

// The hinges as GL matrix calls; every face is drawUnitFace with the figure's fill.
struct GlEmitter {
    Colour3 fill;

    void push() { glPushMatrix(); }
    void pop() { glPopMatrix(); }
    void translate(double x, double y, double z) { glTranslated(x, y, z); }
    void rotate(double degrees, double x, double y, double z) { glRotated(degrees, x, y, z); }
    void scale(double x, double y, double z) { glScaled(x, y, z); }
    void face() { drawUnitFace(fill); }
};

} // namespace

void drawUnitFace(Colour3 fill) {
    glColor3f(fill.r, fill.g, fill.b);
    glBegin(GL_QUADS);
    for (const auto& c : fold::kFillCorners) {
        glVertex3d(c[0], c[1], c[2]);
    }
    glEnd();

    glColor3f(1, 1, 1);
    glBegin(GL_LINE_LOOP);
    for (const auto& c : fold::kOutlineCorners) {
        glVertex3d(c[0], c[1], c[2]);
    }
    glEnd();
}

void drawFoldingCube(float angle, Colour3 fill) {
    GlEmitter e{fill};
    fold::cube(e, angle);
}

void drawFoldingNet(float angle, Colour3& faceColour) {
    // The net's own colour, left in place for whatever is drawn after it.
    faceColour.set(0.2f, 0, 0);
    GlEmitter e{faceColour};
    fold::net(e, angle);
}
