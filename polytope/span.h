// The affine span of points, rows of `dimension` doubles one after another: what the polytope's
// making and its cells ask of a set of points. (Its hulls are polytope/sphere_hull.h's.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The affine span of a set of points: its dimension, its centroid and orthonormal axes, found
// by taking at each turn the point farthest from the span so far. A point nearer to the span
// than `relativeTolerance` times the radius (the largest distance from the centroid) adds no
// axis.
struct AffineSpan {
    int dimension = 0;
    double centre[4] = {0, 0, 0, 0};
    double axes[4][4] = {};
    double radius = 0;
};
AffineSpan affineSpan(const double* points, std::size_t count, int dimension,
                      double relativeTolerance);
