// Convex hulls, from Debian's qhull: whether a polytope's vertices are in convex position, and
// the faces of a 3-D section's hull. Points are rows of `dimension` doubles, one after another.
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

// True when every point lies on the boundary of the convex hull of them all, within
// `relativeTolerance` times the set's radius: no point lies inside. The hull is taken in the
// points' affine span, so a flat polytope (a polyhedron in a hyperplane of 4-space) is judged in
// its own three dimensions; a set of dimension 0 or 1 is convex. False too when qhull cannot
// take the points.
bool inConvexPosition(const double* points, std::size_t count, int dimension,
                      double relativeTolerance);

// The facets of the convex hull of 3-D points, facets whose centres lie within
// `mergeTolerance` of a neighbour's plane merged into one; each facet as the numbers of its
// vertices (into points), counter-clockwise seen from outside. The points must span three
// dimensions; false when qhull cannot take them.
bool hullFacets3(const double* points, std::size_t count, double mergeTolerance,
                 std::vector<std::vector<std::uint32_t>>& facets);

// The hyperplanes of the facets of the convex hull of points in `dimension` (2 to 4) dimensions,
// coplanar facets merged as qhull does by default (only where its own rounding cannot tell
// them apart): each as its outward unit normal, then the offset d of normal . x + d = 0 on it.
// False when qhull cannot take the points (too few, or not spanning the dimensions).
bool hullPlanes(const double* points, std::size_t count, int dimension,
                std::vector<double>& planes);

// The numbers 0 .. count - 1 of points lying in one plane (3-D rows), in order of their angle
// around their centroid, seen from the side the plane's normal `normal` points to.
std::vector<std::uint32_t> aroundCentroid(const double* points, std::size_t count,
                                          const double normal[3]);
