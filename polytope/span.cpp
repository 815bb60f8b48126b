// The affine span of a set of points, in double precision.
#include "polytope/span.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Finds a span's axes greedily: points are centred on their mean, then each turn strips from them
// their parts along the axes so far and scales the longest remainder into the next axis.
double dot(const double* a, const double* b, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

} // namespace

AffineSpan affineSpan(const double* points, std::size_t count, int dimension,
                      double relativeTolerance) {
    AffineSpan span;
    // Without points the span keeps dimension 0, and the mean's division by zero is avoided.
    if (count == 0) {
        return span;
    }
    for (std::size_t p = 0; p < count; ++p) {
        for (int i = 0; i < dimension; ++i) {
            span.centre[i] += points[p * dimension + i];
        }
    }
    for (int i = 0; i < dimension; ++i) {
        span.centre[i] /= static_cast<double>(count);
    }
    // Captures span by reference, so each axis added shortens later results.
    const auto residual = [&](std::size_t p, double r[4]) {
        for (int i = 0; i < dimension; ++i) {
            r[i] = points[p * dimension + i] - span.centre[i];
        }
        // Twice, so that rounding leaves no part along an axis already taken.
        for (int pass = 0; pass < 2; ++pass) {
            for (int a = 0; a < span.dimension; ++a) {
                const double along = dot(r, span.axes[a], dimension);
                for (int i = 0; i < dimension; ++i) {
                    r[i] -= along * span.axes[a][i];
                }
            }
        }
        return std::sqrt(dot(r, r, dimension));
    };
    // Must precede the first axis: only then is a residual the plain distance from the centroid.
    double r[4];
    for (std::size_t p = 0; p < count; ++p) {
        span.radius = std::max(span.radius, residual(p, r));
    }
    while (span.dimension < dimension) {
        double farthest = 0;
        std::size_t at = 0;
        for (std::size_t p = 0; p < count; ++p) {
            const double d = residual(p, r);
            if (d > farthest) {
                farthest = d;
                at = p;
            }
        }
        // Coinciding points give 0 > 0, which stops here before dividing by farthest. Points (0,
        // 0) and (2, 0) have radius 1 and stop at dimension 1.
        if (!(farthest > relativeTolerance * span.radius)) {
            break;
        }
        // The scan left r holding the last point's remainder, not the farthest one's.
        residual(at, r);
        for (int i = 0; i < dimension; ++i) {
            span.axes[span.dimension][i] = r[i] / farthest;
        }
        ++span.dimension;
    }
    return span;
}
