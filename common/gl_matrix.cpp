// GL's and GLU's matrices from their manual pages.
#include "common/gl_matrix.h"

#include <cmath>

#include "common/square_product.h"

namespace glmath {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Swapping the arguments negates the result, so the order of the operands in lookAt fixes which
// way its axes point.
std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::array<double, 3> normalised(const std::array<double, 3>& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0) {
        return v; // GLU leaves a zero vector as it is
    }
    return {v[0] / length, v[1] / length, v[2] / length};
}

} // namespace

// The sixteen numbers run column by column: row r of column c is at c * 4 + r, so indices 12 to 14
// hold a translation.
Matrix4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// With column vectors the product applies b first and then a.
Matrix4 product(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    squareProduct<4>(a.data(), b.data(), result.data(),
                     [](int row, int column) { return column * 4 + row; });
    return result;
}

// The fourth component is returned as computed; no division by it happens here.
Vector4 apply(const Matrix4& m, const Vector4& v) {
    Vector4 result{};
    for (int row = 0; row < 4; ++row) {
        result[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    return result;
}

Matrix4 translation(double x, double y, double z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Matrix4 scaling(double x, double y, double z) {
    return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
}

// Axis and angle form, counterclockwise when the axis points at the viewer: 90 degrees about z
// gives c = 0, s = 1, t = 1 and takes (1, 0, 0) to (0, 1, 0). The axis may have any length but
// zero, which gives the identity.
Matrix4 rotation(double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) {
        return identity();
    }
    const double radians = degrees * kPi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    const double ux = x / length, uy = y / length, uz = z / length;
    return {ux * ux * t + c,
            uy * ux * t + uz * s,
            ux * uz * t - uy * s,
            0,
            ux * uy * t - uz * s,
            uy * uy * t + c,
            uy * uz * t + ux * s,
            0,
            ux * uz * t + uy * s,
            uy * uz * t - ux * s,
            uz * uz * t + c,
            0,
            0,
            0,
            0,
            1};
}

Matrix4 ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
    Matrix4 m = identity();
    if (left == right || bottom == top || zNear == zFar) {
        return m; // GL refuses such a box and leaves the matrix as it was
    }
    // Each axis is scaled and shifted onto -1 to 1: left 0 and right 800 give m[0] = 0.0025 and
    // m[12] = -1, so x = 800 lands on 1.
    m[0] = 2 / (right - left);
    m[5] = 2 / (top - bottom);
    m[10] = -2 / (zFar - zNear);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4 perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    // Dividing by 360 halves the angle as it turns to radians; 90 degrees gives f = 1.
    const double half = fovyDegrees * kPi / 360.0;
    if (zFar == zNear || std::sin(half) == 0 || aspect == 0) {
        return identity(); // GLU leaves the matrix as it was for a view it cannot make
    }
    const double f = std::cos(half) / std::sin(half);
    Matrix4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    // This makes w = -z, the distance ahead of the eye. With zNear 1 and zFar 3, z = -1 divides to
    // -1 and z = -3 to 1.
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    return m;
}

Matrix4 lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
               double centerZ, double upX, double upY, double upZ) {
    const std::array<double, 3> f = normalised({centerX - eyeX, centerY - eyeY, centerZ - eyeZ});
    // GLU normalises the side vector, so an up vector that is not perpendicular to the line of
    // sight tilts nothing and scales nothing.
    const std::array<double, 3> s = normalised(cross(f, normalised({upX, upY, upZ})));
    // Already of unit length when s and f are perpendicular unit vectors.
    const std::array<double, 3> u = cross(s, f);
    // The rows are s, u and -f, since the eye looks down negative z.
    const Matrix4 rotate = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0,
                            s[2], u[2], -f[2], 0, 0,    0,    0,     1};
    // The eye moves to the origin before the turn: from (0, 0, 5) towards the origin, the origin
    // lands at z = -5.
    return product(rotate, translation(-eyeX, -eyeY, -eyeZ));
}

} // namespace glmath
