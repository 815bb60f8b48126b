// The turn of 4-space the polytope window holds: a 4x4 rotation turned step by step in the six
// coordinate planes and kept a rotation however many steps it takes.
#pragma once

#include "common/geometry.h"

// The coordinate planes in the order the collection file's rotation entry lists them; a
// positive angle turns the plane's first axis toward its second (in XQ, x toward q).
enum class Plane { XY, XZ, XQ, YZ, YQ, ZQ };
constexpr int kPlaneCount = 6;

// The axes of a plane, 0 .. 3 for x, y, z, q, and its name in the trace ("x-q").
void planeAxes(Plane plane, int& first, int& second);
const char* planeName(Plane plane);

// Rows of a 4x4 matrix acting on columns (x, y, z, q), in double: a turn made of thousands of
// steps keeps float's precision in every entry.
struct Rotation4 {
    double m[4][4];
};

Rotation4 identityRotation();
// The identity with (i, i) = cos a, (i, j) = -sin a, (j, i) = sin a, (j, j) = cos a for the
// plane's axes i and j.
Rotation4 planeRotation(Plane plane, double angle);
// a b: b acts first.
Rotation4 product(const Rotation4& a, const Rotation4& b);
// The rows made orthonormal again (Gram-Schmidt, each row in turn freed of the ones above it
// and scaled to length 1): what rounding took from a product of rotations, given back. A
// matrix near a rotation stays on its side, so the determinant stays 1.
Rotation4 reorthonormalised(const Rotation4& r);
// The rotation turned further by `angle` in `plane`, after what it already does (the plane
// rotation on the left), re-orthonormalised.
Rotation4 turned(const Rotation4& r, Plane plane, double angle);

double determinant(const Rotation4& r);
// The largest entry of r r^T - I, in size: 0 for an exact rotation.
double orthonormalityError(const Rotation4& r);

// r p, in double, rounded to float once.
Point4 turnPoint(const Rotation4& r, Point4 p);
Point4 turnPoint(const Rotation4& r, const double p[4]);
