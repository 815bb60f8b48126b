// The making of polytopes, inside this library: a convex polytope of any dimension up to four
// as the lists of its faces of each dimension, products of such polytopes, the hull of points on
// a sphere as one, and the 4-D record made of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "polytope/polytope.h"

struct Complex {
    int dimension = 0;
    std::vector<double> points; // `dimension` coordinates each, centred on the origin
    // elements[k] for k = 1 .. dimension: the k-dimensional faces as the numbers of their
    // vertices, in ascending order, except for the 2-dimensional ones, which go round.
    // elements[dimension] holds the polytope itself.
    std::vector<std::vector<std::uint32_t>> elements[5];

    std::size_t vertexCount() const {
        return dimension == 0 ? 0 : points.size() / static_cast<std::size_t>(dimension);
    }
};

// The corners of a flat convex polygon, given as vertex numbers, put in order round it.
void roundPolygon(const Complex& complex, std::vector<std::uint32_t>& face);

// Scaled about the origin to edges of length 1 (all the same, as uniform polytopes have them).
void scaleToUnitEdge(Complex& complex);

// The product of two polytopes: the first's coordinates, then the second's; its faces the
// products of a face of each.
Complex productOf(const Complex& a, const Complex& b);

// The convex hull of points on a sphere about the origin, in their 2, 3 or 4 dimensions
// (`dimension` coordinates each): its facets those of sphereHullFacets, each holding every point
// within a billionth of the radius of its hyperplane. False when the points do not span the
// dimensions.
bool hullComplex(const std::vector<double>& points, int dimension, Complex& complex);

// True when every edge has the length of the first, within a billionth of the radius.
bool equalEdges(const Complex& complex);

// The 4-dimensional complex as a polytope record, scaled to circumradius 1 and rounded to float,
// its cells' faces found by their vertices; "" when it holds together (completePolytope).
std::string polytopeOf(const Complex& complex, Polytope& polytope);
