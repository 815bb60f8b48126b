// Scalings, translations and plane rotations composed into one homogeneous matrix.
#include "affine/transform.h"

#include <math.h>

// Only total needs clearing, because the operations below overwrite step before they use it.
void AffineTransform::reset() {
    total.setIdentity();
}

// The new matrix goes on the left, so it acts after what total already holds: a translation by 1
// and then a scaling by 2 take x = 3 to 8, not 7.
void AffineTransform::applyStep() {
    total = multiply(step, total);
}

// Indices count from 1; column 5 holds the offsets, and row 5 stays that of the identity.
void AffineTransform::translate(float a, float b, float c, float d) {
    step.setIdentity();
    step.set(1, 5, a);
    step.set(2, 5, b);
    step.set(3, 5, c);
    step.set(4, 5, d);
    applyStep();
}

void AffineTransform::scale(float a, float b, float c, float d) {
    step.setIdentity();
    step.set(1, 1, a);
    step.set(2, 2, b);
    step.set(3, 3, c);
    step.set(4, 4, d);
    applyStep();
}

void AffineTransform::translateScaled(float k, float a, float b, float c, float d) {
    const float ka = k * a, kb = k * b, kc = k * c, kd = k * d;
    translate(ka, kb, kc, kd);
}

// k multiplies the factors themselves, so k = 0 collapses the four coordinates to zero instead of
// leaving them unchanged.
void AffineTransform::scaleScaled(float k, float a, float b, float c, float d) {
    const float ka = k * a, kb = k * b, kc = k * c, kd = k * d;
    scale(ka, kb, kc, kd);
}

// Needs i different from j. A positive theta turns axis i towards axis j: a quarter turn takes i
// onto j.
void AffineTransform::rotatePlane(int i, int j, double theta) {
    step.setIdentity();
    const double c = cos(theta);
    const double s = sin(theta);
    step.set(i, i, static_cast<float>(c));
    step.set(i, j, static_cast<float>(-s));
    step.set(j, i, static_cast<float>(s));
    step.set(j, j, static_cast<float>(c));
    applyStep();
}

void AffineTransform::rotate(float k, float a1, float a2, float a3, float a4, float a5, float a6) {
    // The angle is the exact double product of two floats; a zero plane still runs its cycle.
    const double dk = k;
    // Plane rotations do not commute in general, so changing this order changes the result.
    rotatePlane(1, 2, dk * a1);
    rotatePlane(1, 3, dk * a2);
    rotatePlane(1, 4, dk * a3);
    rotatePlane(2, 3, dk * a4);
    rotatePlane(2, 4, dk * a5);
    rotatePlane(3, 4, dk * a6);
}

void AffineTransform::rotateScaled(float k, float a1, float a2, float a3, float a4, float a5,
                                   float a6) {
    // rotate already multiplies the angles by k; doing it here too would apply k twice.
    rotate(k, a1, a2, a3, a4, a5, a6);
}
