// Convex hulls, from Debian's qhull: the hyperplanes of a hull's facets, for the making of
// polytopes; and the affine span of points. Points are rows of `dimension` doubles, one after
// another.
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

// The hyperplanes of the facets of the convex hull of points in `dimension` (2 to 4) dimensions,
// coplanar facets merged as qhull does by default (only where its own rounding cannot tell
// them apart): each as its outward unit normal, then the offset d of normal . x + d = 0 on it.
// False when qhull cannot take the points (too few, or not spanning the dimensions).
bool hullPlanes(const double* points, std::size_t count, int dimension,
                std::vector<double>& planes);
