// An accumulating affine transform of 4-space: each operation's matrix goes into step and is
// multiplied onto total from the left, so operations act on points in the order of the calls.
#pragma once

#include "common/matrix5.h"

struct AffineTransform {
    Matrix5 step;
    Matrix5 total;

    void reset();
    void translate(float a, float b, float c, float d);
    void scale(float a, float b, float c, float d);
    void translateScaled(float k, float a, float b, float c, float d);
    void scaleScaled(float k, float a, float b, float c, float d);
    // Planes XY, XZ, XQ, YZ, YQ, ZQ in that order; plane n turns by k * a_n radians.
    void rotate(float k, float a1, float a2, float a3, float a4, float a5, float a6);
    void rotateScaled(float k, float a1, float a2, float a3, float a4, float a5, float a6);

  private:
    void applyStep();
    void rotatePlane(int i, int j, double theta);
};
