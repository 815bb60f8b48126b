// The parts of hull.h that need no hull: the affine span of a set of points and the order of
// points around their centroid in a plane, in double precision.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "polytope/hull.h"

namespace {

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
        if (!(farthest > relativeTolerance * span.radius)) {
            break;
        }
        residual(at, r);
        for (int i = 0; i < dimension; ++i) {
            span.axes[span.dimension][i] = r[i] / farthest;
        }
        ++span.dimension;
    }
    return span;
}

std::vector<std::uint32_t> aroundCentroid(const double* points, std::size_t count,
                                          const double normal[3]) {
    double centre[3] = {0, 0, 0};
    for (std::size_t p = 0; p < count; ++p) {
        for (int i = 0; i < 3; ++i) {
            centre[i] += points[p * 3 + i] / static_cast<double>(count);
        }
    }
    // Axes in the plane: the farthest point's direction, and the normal turned a right angle
    // onto it, counter-clockwise about the normal.
    double first[3] = {0, 0, 0}, best = -1;
    for (std::size_t p = 0; p < count; ++p) {
        double r[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = points[p * 3 + i] - centre[i];
        }
        const double along = dot(r, normal, 3) / dot(normal, normal, 3);
        for (int i = 0; i < 3; ++i) {
            r[i] -= along * normal[i];
        }
        const double l = dot(r, r, 3);
        if (l > best) {
            best = l;
            std::copy(r, r + 3, first);
        }
    }
    const double second[3] = {normal[1] * first[2] - normal[2] * first[1],
                              normal[2] * first[0] - normal[0] * first[2],
                              normal[0] * first[1] - normal[1] * first[0]};
    std::vector<double> angles(count);
    for (std::size_t p = 0; p < count; ++p) {
        double r[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = points[p * 3 + i] - centre[i];
        }
        angles[p] = std::atan2(dot(r, second, 3), dot(r, first, 3));
    }
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return angles[a] < angles[b]; });
    return order;
}
