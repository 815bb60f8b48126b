// The 4x4 matrices of GL's fixed pipeline and of GLU, kept in double precision and column-major,
// as GL keeps them: the browser's GL composes its matrix stacks with them, so that it places
// every vertex where the native pipeline does, and the net's face placement composes the same
// hinges with them, so that its numbers are the faces the net window draws.
#pragma once

#include <array>

namespace glmath {

using Matrix4 = std::array<double, 16>; // column-major: element (row, column) at column * 4 + row
using Vector4 = std::array<double, 4>;

Matrix4 identity();
// a * b: b acts first, as glMultMatrix composes on the right.
Matrix4 product(const Matrix4& a, const Matrix4& b);
Vector4 apply(const Matrix4& m, const Vector4& v);

// The matrices of glTranslate, glScale, glRotate (degrees, about a vector of any non-zero length)
// and glOrtho. What GL refuses (a zero axis, a box of no width, height or depth) is the identity,
// which leaves the current matrix as it was.
Matrix4 translation(double x, double y, double z);
Matrix4 scaling(double x, double y, double z);
Matrix4 rotation(double degrees, double x, double y, double z);
Matrix4 ortho(double left, double right, double bottom, double top, double zNear, double zFar);

// gluPerspective's and gluLookAt's matrices, to be multiplied onto the current one as GLU does;
// a perspective GLU declines (no depth range, a zero angle, a zero aspect) is the identity.
Matrix4 perspective(double fovyDegrees, double aspect, double zNear, double zFar);
Matrix4 lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
               double centerZ, double upX, double upY, double upZ);

} // namespace glmath
