// Grids in the three coordinate planes and the coloured axes with their cones.
#include "view/scene_view.h"

#include <GL/glut.h>

namespace {

void segment(double x0, double y0, double z0, double x1, double y1, double z1) {
    glVertex3d(x0, y0, z0);
    glVertex3d(x1, y1, z1);
}

} // namespace

void drawGrids(int xy, int yz, int xz, int n) {
    glColor3f(0.1f, 0.1f, 0.1f);
    glBegin(GL_LINES);
    if (xy == 1) {
        for (int i = -n; i <= n; ++i) {
            segment(-n, i, 0, n, i, 0);
            segment(i, -n, 0, i, n, 0);
        }
    }
    if (yz == 1) {
        for (int i = -n; i <= n; ++i) {
            segment(0, -n, i, 0, n, i);
            segment(0, i, -n, 0, i, n);
        }
    }
    if (xz == 1) {
        for (int i = -n; i <= n; ++i) {
            segment(-n, 0, i, n, 0, i);
            segment(i, 0, -n, i, 0, n);
        }
    }
    glEnd();
}

void drawAxes(int x, int y, int z, int length) {
    glLineWidth(3);

    // Each colour is set whether or not its axis is drawn, so blue is current afterwards.
    glColor3f(1, 0, 0);
    if (x == 1) {
        glBegin(GL_LINES);
        segment(0, 0, 0, length, 0, 0);
        glEnd();
        glPushMatrix();
        glTranslated(length, 0, 0);
        glRotated(90, 0, 1, 0);
        glutSolidCone(0.1, 0.5, 12, 9);
        glPopMatrix();
    }

    glColor3f(0, 1, 0);
    if (y == 1) {
        glBegin(GL_LINES);
        segment(0, 0, 0, 0, length, 0);
        glEnd();
        glPushMatrix();
        glTranslated(0, length, 0);
        glRotated(-90, 1, 0, 0);
        glutSolidCone(0.1, 0.6, 12, 9); // the Y cone is a little taller than the other two
        glPopMatrix();
    }

    glColor3f(0, 0, 1);
    if (z == 1) {
        glBegin(GL_LINES);
        segment(0, 0, 0, 0, 0, length);
        glEnd();
        glPushMatrix();
        glTranslated(0, 0, length);
        glutSolidCone(0.1, 0.5, 12, 9);
        glPopMatrix();
    }

    glLineWidth(1);
}
