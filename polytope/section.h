// Cross-sections of 4-D figures by a hyperplane A x + B y + C z + D q = E, written in 3-D
// coordinates of the hyperplane itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/geometry.h"
#include "polytope/faces.h"
#include "polytope/polytope.h"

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

struct Section {
    std::vector<Point3> vertices; // in the frame's coordinates
    std::vector<Edge> edges;      // ascending
    // Counter-clockwise seen from outside, each starting at its smallest vertex number, in
    // ascending order; none for a section of a non-convex polytope.
    std::vector<std::vector<std::uint32_t>> faces;
};

// The sections of one polytope at any vertices of the same count: the same polytope mapped (by
// an affine map, which keeps its cells). With its cells (a convex polytope's), a section's faces
// are the cells it crosses, one face each; without them, its sections have edges only.
class PolytopeSlicer {
  public:
    PolytopeSlicer(std::size_t vertexCount, const FaceList& faces,
                   const CellList& cells = CellList());
    // A polytope record's: with its cells where it has them; without, its sections have edges
    // only (the record has cells exactly where it is convex).
    explicit PolytopeSlicer(const Polytope& polytope);

    // Given cells: its sections have faces.
    bool convex() const { return convex_; }
    const std::vector<Edge>& edges() const { return edges_; }

    // What of a section is made: its vertices alone, them and its edges, or all three.
    enum Parts { Vertices, Edges, Faces };

    // The section's vertices: every vertex on the hyperplane (once) in vertex order, then where
    // each edge crosses it, in edge order. Its edges, from `Edges` on: where each face crosses
    // the hyperplane, once each; a face lying in it gives its own edges. Its faces, with `Faces`
    // and for a convex polytope: from the cells, each cell the hyperplane crosses (a vertex on each
    // side) as the polygon of the places where the cell's faces cross it, and each face of the
    // polytope lying in the hyperplane as itself, or, where a whole cell lies in the hyperplane,
    // that cell's faces. A section of one or two points has none.
    void slice(const Point4* vertices, const SectionFrame& frame, Section& section,
               Parts parts = Faces);

  private:
    void takeFaces(const FaceList& faces);
    void takeCells(const CellList& cells);
    void placeVertices(const Point4* vertices, const SectionFrame& frame, Section& section);
    void cutFaces(Section& section);
    void cellFaces(Section& section);
    bool cellPolygon(std::size_t cell, const double centre[3], std::vector<std::uint32_t>& face);
    void wholeCell(std::size_t cell, const double centre[3], Section& section);

    std::size_t vertexCount_;
    std::vector<std::uint32_t> faceVertices_;
    std::vector<std::size_t> faceEnds_;
    std::vector<Edge> edges_;
    // For each corner of each face (as faceVertices_), the number of the edge to the next one.
    std::vector<std::uint32_t> cornerEdges_;
    // The cells: their faces (as CellList) and their vertices, each once.
    std::vector<std::uint32_t> cellFaces_, cellVertices_;
    std::vector<std::size_t> cellEnds_, cellVertexEnds_;
    bool convex_ = false;
    // Room kept from one slice to the next.
    std::vector<double> distance_;
    std::vector<signed char> side_;
    std::vector<std::int64_t> vertexAt_, edgeAt_;
    std::vector<double> points_; // the section's vertices in the frame, 3 doubles each
    std::vector<std::uint32_t> items_;
    // For each face, where it crosses the hyperplane: two section vertices, or -1.
    std::vector<std::int64_t> faceCut_;
    std::vector<char> faceInHyperplane_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cuts_;
    std::vector<char> used_;
};

// Where polylines cross the hyperplane: for each group (the points from groupEnds[g - 1], or
// 0, up to groupEnds[g]) its points on the hyperplane and the crossings of its segments, in
// order along it. crossingEnds[g] ends group g's crossings in `crossings`.
void slicePolylines(const Point4* points, const std::size_t* groupEnds, std::size_t groupCount,
                    const SectionFrame& frame, std::vector<Point3>& crossings,
                    std::vector<std::size_t>& crossingEnds);
