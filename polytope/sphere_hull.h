// Inside this library: the facets of the convex hull of points on a sphere about the origin, in
// 3 or 4 dimensions, by wrapping from facet to facet: needs no hull library, so the web build
// makes the alternated polytopes and the grand antiprism as the native one does.
#pragma once

#include <cstdint>
#include <vector>

// The facets of the hull of `points` (`dimension` coordinates each, every point at the same
// distance from the origin and each a vertex of the hull), each as the numbers of the points
// within a billionth of the radius of its hyperplane, in ascending order; in the order found.
// False when the points span fewer dimensions or no facet is found at the first point.
bool sphereHullFacets(const std::vector<double>& points, int dimension,
                      std::vector<std::vector<std::uint32_t>>& facets);
