// The window's rotation numbers: plane rotations composed in double and made orthonormal again
// after every step, so no drift of scale or shear builds up over a long steady turn.
#include "hypermeridian-polytope/rotation.h"

#include <cmath>

#include "common/square_product.h"

namespace {

// Indexed by the value of Plane, as kPlaneNames is, so both tables must keep the enum's order. The
// order within a pair sets the sense of a positive angle: first axis toward second.
constexpr int kAxes[kPlaneCount][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
const char* const kPlaneNames[kPlaneCount] = {"x-y", "x-z", "x-q", "y-z", "y-q", "z-q"};

double dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// The determinant of the 3x3 minor without row 0 and column `column`.
double minor3(const Rotation4& r, int column) {
    // The three columns left, in ascending order (column 1 leaves 0, 2, 3); determinant's
    // alternating signs rely on that order.
    int c[3];
    for (int k = 0, n = 0; k < 4; ++k) {
        if (k != column) {
            c[n++] = k;
        }
    }
    const double(*m)[4] = r.m;
    return m[1][c[0]] * (m[2][c[1]] * m[3][c[2]] - m[2][c[2]] * m[3][c[1]]) -
           m[1][c[1]] * (m[2][c[0]] * m[3][c[2]] - m[2][c[2]] * m[3][c[0]]) +
           m[1][c[2]] * (m[2][c[0]] * m[3][c[1]] - m[2][c[1]] * m[3][c[0]]);
}

} // namespace

void planeAxes(Plane plane, int& first, int& second) {
    first = kAxes[static_cast<int>(plane)][0];
    second = kAxes[static_cast<int>(plane)][1];
}

const char* planeName(Plane plane) {
    return kPlaneNames[static_cast<int>(plane)];
}

Rotation4 identityRotation() {
    Rotation4 r{};
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1;
    }
    return r;
}

Rotation4 planeRotation(Plane plane, double angle) {
    int i = 0, j = 0;
    planeAxes(plane, i, j);
    Rotation4 r = identityRotation();
    const double c = std::cos(angle), s = std::sin(angle);
    // For XQ, i = 0 and j = 3: a quarter turn has c = 0 and s = 1, and takes (1, 0, 0, 0) to (0,
    // 0, 0, 1), x toward q.
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

Rotation4 product(const Rotation4& a, const Rotation4& b) {
    Rotation4 p;
    squareProduct<4>(&a.m[0][0], &b.m[0][0], &p.m[0][0],
                     [](int row, int column) { return row * 4 + column; });
    return p;
}

Rotation4 reorthonormalised(const Rotation4& r) {
    Rotation4 q = r;
    for (int i = 0; i < 4; ++i) {
        // The rows above are already of unit length, so the dot product alone is the part to take
        // away. Row 0 is only rescaled and keeps its direction.
        for (int k = 0; k < i; ++k) {
            const double along = dot(q.m[i], q.m[k]);
            for (int j = 0; j < 4; ++j) {
                q.m[i][j] -= along * q.m[k][j];
            }
        }
        // The rows must be linearly independent: one reduced to zero here would be divided by a
        // length of 0.
        const double length = std::sqrt(dot(q.m[i], q.m[i]));
        for (int j = 0; j < 4; ++j) {
            q.m[i][j] /= length;
        }
    }
    return q;
}

Rotation4 turned(const Rotation4& r, Plane plane, double angle) {
    return reorthonormalised(product(planeRotation(plane, angle), r));
}

double determinant(const Rotation4& r) {
    double sum = 0;
    for (int column = 0; column < 4; ++column) {
        // Expansion along row 0 with signs +, -, +, -. A reflection gives -1, which
        // orthonormalityError cannot tell from a rotation.
        const double sign = column % 2 == 0 ? 1 : -1;
        sum += sign * r.m[0][column] * minor3(r, column);
    }
    return sum;
}

double orthonormalityError(const Rotation4& r) {
    double worst = 0;
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Diagonal entries test the rows' lengths, the others their right angles: one row
            // stretched to length 1.01 gives 1.0201 - 1 = 0.0201.
            worst = std::fmax(worst, std::fabs(dot(r.m[i], r.m[k]) - (i == k ? 1 : 0)));
        }
    }
    return worst;
}

Point4 turnPoint(const Rotation4& r, Point4 p) {
    const double v[4] = {p.x, p.y, p.z, p.q};
    return turnPoint(r, v);
}

// Taking doubles lets PolytopeCutter::cut pass a section's vertex without rounding it to float
// before the turn.
Point4 turnPoint(const Rotation4& r, const double v[4]) {
    Point4 out;
    out.set(static_cast<float>(dot(r.m[0], v)), static_cast<float>(dot(r.m[1], v)),
            static_cast<float>(dot(r.m[2], v)), static_cast<float>(dot(r.m[3], v)));
    return out;
}
