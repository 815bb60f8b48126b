// Polytopes as lists of faces by dimension: products, hulls of points on a sphere, and the 4-D
// record made of them. Everything here is in double precision; the record is rounded to float
// once, at the end.
#include "polytope/complex.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "polytope/span.h"
#include "polytope/sphere_hull.h"

namespace {

// Convex polytopes are held here as vertex coordinates plus lists of faces by dimension.
// hullComplex takes the facets of points on a sphere and works downwards to polygons and edges,
// while productOf pairs the faces of two finished complexes. polytopeOf turns a 4-dimensional
// result into the float record: vertices and polygons first, then each cell's faces, matched by
// vertex number. A polygon's corners go round it and the other lists ascend, which
// set_intersection and binary_search rely on. Edges are read off polygons, so corners have to be
// in round order before that step.
double distanceBetween(const Complex& c, std::uint32_t a, std::uint32_t b) {
    double sum = 0;
    for (int k = 0; k < c.dimension; ++k) {
        const double d = c.points[a * c.dimension + k] - c.points[b * c.dimension + k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Compares squared lengths and takes one root at the end. The largest distance from the origin
// counts; no points give 0, so a caller that divides by the result needs at least one.
double radiusOf(const std::vector<double>& points, int dimension) {
    double largest = 0;
    for (std::size_t i = 0; i < points.size(); i += static_cast<std::size_t>(dimension)) {
        double sum = 0;
        for (int k = 0; k < dimension; ++k) {
            sum += points[i + k] * points[i + k];
        }
        largest = std::max(largest, sum);
    }
    return std::sqrt(largest);
}

// The faces of dimension k of a complex, the vertices (k = 0) as one-vertex lists.
std::vector<std::vector<std::uint32_t>> elementsOf(const Complex& c, int k) {
    // Stored lists begin at k = 1, so the vertices have to be made up on demand; this lets
    // productOf treat a vertex like any other face.
    if (k > 0) {
        return c.elements[k];
    }
    std::vector<std::vector<std::uint32_t>> vertices(c.vertexCount());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        vertices[v] = {static_cast<std::uint32_t>(v)};
    }
    return vertices;
}

// Both lists must ascend, as set_intersection walks them in step; the result ascends too.
std::vector<std::uint32_t> shared(const std::vector<std::uint32_t>& a,
                                  const std::vector<std::uint32_t>& b) {
    std::vector<std::uint32_t> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

// The ridges of a hull's facets: each two facets meeting in at least `least` vertices.
std::vector<std::vector<std::uint32_t>>
ridgesOf(const std::vector<std::vector<std::uint32_t>>& facets, std::size_t least) {
    std::vector<std::vector<std::uint32_t>> ridges;
    for (std::size_t a = 0; a < facets.size(); ++a) {
        for (std::size_t b = a + 1; b < facets.size(); ++b) {
            std::vector<std::uint32_t> both = shared(facets[a], facets[b]);
            // In 4-D two cells can also touch in a vertex or an edge, 1 or 2 shared vertices; a
            // least of 3 keeps just the polygons.
            if (both.size() >= least) {
                ridges.push_back(both);
            }
        }
    }
    return ridges;
}

std::vector<std::vector<std::uint32_t>>
edgesRound(const std::vector<std::vector<std::uint32_t>>& faces) {
    std::vector<std::vector<std::uint32_t>> edges;
    for (const auto& face : faces) {
        for (std::size_t i = 0; i < face.size(); ++i) {
            const std::uint32_t a = face[i], b = face[(i + 1) % face.size()];
            // Two polygons that share an edge may run along it in opposite directions. With the
            // smaller number first both give the same pair, so unique can drop the repeat: the
            // face 0, 3, 2 gives {0,3}, {2,3} and {0,2}.
            edges.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

} // namespace

// Projects the corners onto two axes of their own plane and sorts them by angle about the span's
// centre. The corners must span a plane, since both axes are read. The round begins at the
// smallest atan2 angle, so its first corner need not have the lowest number.
void roundPolygon(const Complex& c, std::vector<std::uint32_t>& face) {
    const int d = c.dimension;
    std::vector<double> corners;
    for (const std::uint32_t v : face) {
        corners.insert(corners.end(), &c.points[v * d], &c.points[v * d] + d);
    }
    const AffineSpan span = affineSpan(corners.data(), face.size(), d, 1e-9);
    std::vector<double> angle(face.size());
    for (std::size_t i = 0; i < face.size(); ++i) {
        double u = 0, w = 0;
        for (int k = 0; k < d; ++k) {
            const double r = corners[i * d + k] - span.centre[k];
            u += r * span.axes[0][k];
            w += r * span.axes[1][k];
        }
        angle[i] = std::atan2(w, u);
    }
    std::vector<std::size_t> order(face.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Positions are sorted rather than vertex numbers, because angle is indexed by position in the
    // face.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return angle[a] < angle[b]; });
    std::vector<std::uint32_t> round;
    for (const std::size_t i : order) {
        round.push_back(face[i]);
    }
    face = round;
}

void scaleToUnitEdge(Complex& complex) {
    // Just the first edge is measured, so the list must not be empty and the edges must already be
    // equal.
    const std::vector<std::uint32_t>& edge = complex.elements[1].front();
    const double length = distanceBetween(complex, edge[0], edge[1]);
    for (double& x : complex.points) {
        x /= length;
    }
}

// Each vertex of a is paired with each of b, and each k-face is an i-face of a times a j-face of b
// with i + j = k. The sum of the dimensions must stay within 4, the last index of elements.
Complex productOf(const Complex& a, const Complex& b) {
    Complex c;
    c.dimension = a.dimension + b.dimension;
    const std::size_t nb = b.vertexCount();
    for (std::size_t i = 0; i < a.vertexCount(); ++i) {
        for (std::size_t j = 0; j < nb; ++j) {
            c.points.insert(c.points.end(), &a.points[i * a.dimension],
                            &a.points[i * a.dimension] + a.dimension);
            c.points.insert(c.points.end(), &b.points[j * b.dimension],
                            &b.points[j * b.dimension] + b.dimension);
        }
    }
    // Matches the order in which the points were appended, b's vertices running fastest: with 8
    // vertices in b, the pair (1, 3) is vertex 1 * 8 + 3 = 11.
    const auto at = [nb](std::uint32_t i, std::uint32_t j) {
        return static_cast<std::uint32_t>(i * nb + j);
    };
    for (int k = 1; k <= c.dimension; ++k) {
        // The bounds keep both i and j = k - i within their polytopes. For a pentagon times a
        // hexagon and k = 3, i runs from 1 to 2: 5 edges times the hexagon and 6 edges times the
        // pentagon, 11 cells.
        for (int i = std::max(0, k - b.dimension); i <= std::min(a.dimension, k); ++i) {
            const int j = k - i;
            const auto fa = elementsOf(a, i), fb = elementsOf(b, j);
            for (const auto& x : fa) {
                for (const auto& y : fb) {
                    std::vector<std::uint32_t> face;
                    if (i == 1 && j == 1) { // the square of two edges, in order round it
                        face = {at(x[0], y[0]), at(x[1], y[0]), at(x[1], y[1]), at(x[0], y[1])};
                    } else {
                        for (const std::uint32_t u : x) {
                            for (const std::uint32_t w : y) {
                                face.push_back(at(u, w));
                            }
                        }
                        // With k = 2 and no square, one factor is a single vertex, so the nested
                        // loops have already copied the other's polygon in its round order;
                        // sorting would spoil it.
                        if (k != 2) { // a polygon's round order kept; other faces' in order
                            std::sort(face.begin(), face.end());
                        }
                    }
                    c.elements[k].push_back(face);
                }
            }
        }
    }
    return c;
}

bool hullComplex(const std::vector<double>& points, int dimension, Complex& complex) {
    complex = Complex();
    complex.dimension = dimension;
    complex.points = points;
    const std::size_t count = complex.vertexCount();
    // Flat input is refused here, but the dimension and points stay set in the complex; a caller
    // that goes on after false must clear it.
    if (affineSpan(points.data(), count, dimension, 1e-9).dimension < dimension) {
        return false;
    }
    std::vector<std::uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0u);
    complex.elements[dimension] = {all};
    // Points on a circle are all corners of their hull, so ordering them round is enough and no
    // facet search is needed.
    if (dimension == 2) {
        roundPolygon(complex, complex.elements[2][0]);
        complex.elements[1] = edgesRound(complex.elements[2]);
        return true;
    }
    std::vector<std::vector<std::uint32_t>> facets;
    if (!sphereHullFacets(points, dimension, facets)) {
        return false;
    }
    // Puts the facets in lexicographic order, so their numbering does not hang on the order in
    // which the hull search gave them.
    std::sort(facets.begin(), facets.end());
    if (dimension == 3) {
        complex.elements[2] = facets;
    } else {
        complex.elements[3] = facets;
        complex.elements[2] = ridgesOf(facets, 3);
    }
    for (auto& face : complex.elements[2]) {
        roundPolygon(complex, face);
    }
    // Has to follow roundPolygon: in an ascending list two neighbours may be the ends of a
    // diagonal, which would be taken for an edge.
    complex.elements[1] = edgesRound(complex.elements[2]);
    return true;
}

// Needs at least one edge. The tolerance grows with the radius, so the answer does not depend on
// the scale.
bool equalEdges(const Complex& complex) {
    const double radius = radiusOf(complex.points, complex.dimension);
    const auto& edges = complex.elements[1];
    const double first = distanceBetween(complex, edges[0][0], edges[0][1]);
    for (const auto& e : edges) {
        if (std::fabs(distanceBetween(complex, e[0], e[1]) - first) > 1e-9 * radius) {
            return false;
        }
    }
    return true;
}

namespace {

// Each cell's faces: those of `faces` all of whose vertices are the cell's.
void cellsByVertices(const std::vector<std::vector<std::uint32_t>>& cells, std::size_t vertexCount,
                     Polytope& p) {
    std::vector<std::vector<std::uint32_t>> cellsAt(vertexCount);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        for (const std::uint32_t v : cells[c]) {
            cellsAt[v].push_back(static_cast<std::uint32_t>(c));
        }
    }
    std::vector<std::vector<std::uint32_t>> faces(cells.size());
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        const std::size_t begin = p.faceBegin(f), end = p.faceEnds[f];
        // A cell that holds the whole face holds its first vertex, so just the cells at that
        // vertex are tried.
        for (const std::uint32_t c : cellsAt[p.faceVertices[begin]]) {
            bool inside = true;
            for (std::size_t i = begin; i < end && inside; ++i) {
                inside = std::binary_search(cells[c].begin(), cells[c].end(), p.faceVertices[i]);
            }
            if (inside) {
                faces[c].push_back(static_cast<std::uint32_t>(f));
            }
        }
    }
    for (const auto& list : faces) {
        p.cellFaces.insert(p.cellFaces.end(), list.begin(), list.end());
        // Running totals: for a tesseract, 8 cells of 6 faces each, the ends are 6, 12 and so on
        // up to 48.
        p.cellEnds.push_back(p.cellFaces.size());
    }
}

} // namespace

std::string polytopeOf(const Complex& complex, Polytope& polytope) {
    polytope = Polytope();
    // An empty complex is how a failed hull arrives here, so it is caught before the division by
    // the radius.
    if (complex.dimension != 4 || complex.vertexCount() == 0) {
        return "it could not be made"; // a hull not found: not for any diagram made here
    }
    const double radius = radiusOf(complex.points, 4);
    polytope.vertices.resize(complex.vertexCount());
    for (std::size_t v = 0; v < polytope.vertices.size(); ++v) {
        const double* x = &complex.points[v * 4];
        // + 0 makes a -0 (a mirror's image of 0) the 0 any map would make of it.
        polytope.vertices[v].set(
            static_cast<float>(x[0] / radius + 0.0), static_cast<float>(x[1] / radius + 0.0),
            static_cast<float>(x[2] / radius + 0.0), static_cast<float>(x[3] / radius + 0.0));
    }
    for (const auto& face : complex.elements[2]) {
        polytope.faceVertices.insert(polytope.faceVertices.end(), face.begin(), face.end());
        polytope.faceEnds.push_back(polytope.faceVertices.size());
    }
    // Reads the polygons back from the record, so they must be in it by now.
    cellsByVertices(complex.elements[3], polytope.vertices.size(), polytope);
    return completePolytope(polytope, 1e-6);
}
