// Inside this library: the few operations on 4-vectors of doubles that the polytope's making, its
// cells and its sections share.
#pragma once

#include <cmath>

#include "common/geometry.h"

namespace vector4 {

struct Wide {
    double c[4];
};

inline Wide wide(Point4 p) {
    return {{p.x, p.y, p.z, p.q}};
}

inline double dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

inline double det3(double a0, double a1, double a2, double b0, double b1, double b2, double c0,
                   double c1, double c2) {
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

// The vector orthogonal to a, b and c whose product with any d is det(a, b, c, d).
inline void cross(const double* a, const double* b, const double* c, double out[4]) {
    out[0] = -det3(a[1], a[2], a[3], b[1], b[2], b[3], c[1], c[2], c[3]);
    out[1] = det3(a[0], a[2], a[3], b[0], b[2], b[3], c[0], c[2], c[3]);
    out[2] = -det3(a[0], a[1], a[3], b[0], b[1], b[3], c[0], c[1], c[3]);
    out[3] = det3(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
}

// r less its parts along the orthonormal unit vectors `along` (once: r is no longer than the
// polytope), and its length after.
inline double removeAlong(double r[4], const double (*along)[4], int count) {
    for (int a = 0; a < count; ++a) {
        const double d = dot(r, along[a]);
        for (int k = 0; k < 4; ++k) {
            r[k] -= d * along[a][k];
        }
    }
    return std::sqrt(dot(r, r));
}

} // namespace vector4
