// Cross-sections of 4-D figures by a hyperplane A x + B y + C z + D q = E, written in 3-D
// coordinates of the hyperplane itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/geometry.h"
#include "polytope/faces.h"

// The hyperplane's own coordinates: its point nearest the origin is the origin; the axes are
// the coordinate axes x, y, z, q, with the one along which the normal is largest left out (the
// first of equal ones), each made orthogonal to the normal and to the axes before it and of
// length 1 (Gram-Schmidt, in double precision). With A = B = C = 0 they are x, y and z.
struct SectionFrame {
    double normal[4]; // of length 1
    double distance;  // E / |(A, B, C, D)|: where the origin of the frame lies along normal
    double origin[4];
    double axes[3][4];
};

// The frame of the hyperplane; the normal (A, B, C, D) must not be 0.
SectionFrame sectionFrame(const double normal[4], double offset);

// How near the hyperplane a vertex counts as on it: this fraction of the largest distance of a
// vertex from the origin, well above a float's rounding of the mapped vertices and well below
// the five decimals polytope files hold.
constexpr double kOnHyperplane = 1e-5;
// Section faces nearer to one plane than this fraction of the section's circumradius are one
// face; the same decides whether a section is flat, and whether a polytope is convex.
constexpr double kCoplanar = 1e-4;

struct Section {
    std::vector<Point3> vertices; // in the frame's coordinates
    std::vector<Edge> edges;      // ascending
    // Counter-clockwise seen from outside, each starting at its smallest vertex number, in
    // ascending order; none for a section of a non-convex polytope.
    std::vector<std::vector<std::uint32_t>> faces;
};

// The sections of one polytope (its faces and whether it is convex, decided once from the
// vertices it is made with) at any vertices of the same count: the same polytope mapped.
class PolytopeSlicer {
  public:
    PolytopeSlicer(const Point4* vertices, std::size_t vertexCount, const FaceList& faces);

    // Every vertex on the boundary of the convex hull (decided by qhull in the vertices'
    // affine span, within kCoplanar of their radius): its sections have faces.
    bool convex() const { return convex_; }
    const std::vector<Edge>& edges() const { return edges_; }

    // The section's vertices: every vertex on the hyperplane (once) in vertex order, then where
    // each edge crosses it, in edge order. Its edges: where each face crosses the hyperplane,
    // once each; a face lying in it gives its own edges. Its faces, for a convex polytope: the
    // facets of the hull of the section's vertices, coplanar ones merged; a flat section is
    // one face, a section of one or two points has none.
    void slice(const Point4* vertices, const SectionFrame& frame, Section& section);

  private:
    std::size_t vertexCount_;
    std::vector<std::uint32_t> faceVertices_;
    std::vector<std::size_t> faceEnds_;
    std::vector<Edge> edges_;
    // For each corner of each face (as faceVertices_), the number of the edge to the next one.
    std::vector<std::uint32_t> cornerEdges_;
    bool convex_ = false;
    // Room kept from one slice to the next.
    std::vector<double> distance_;
    std::vector<signed char> side_;
    std::vector<std::int64_t> vertexAt_, edgeAt_;
    std::vector<double> points_; // the section's vertices in the frame, 3 doubles each
    std::vector<std::uint32_t> items_;
};

// Where polylines cross the hyperplane: for each group (the points from groupEnds[g - 1], or
// 0, up to groupEnds[g]) its points on the hyperplane and the crossings of its segments, in
// order along it. crossingEnds[g] ends group g's crossings in `crossings`.
void slicePolylines(const Point4* points, const std::size_t* groupEnds, std::size_t groupCount,
                    const SectionFrame& frame, std::vector<Point3>& crossings,
                    std::vector<std::size_t>& crossingEnds);
