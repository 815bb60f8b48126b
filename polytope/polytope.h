// A convex 4-D polytope whole: its vertices, edges, 2-faces and 3-cells, and which way each face
// turns seen from outside each of its two cells, as made from a diagram (diagram.h) or found
// from a file's vertices and faces (cells.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "polytope/faces.h"

// The hyperplane of a cell: normal . x = offset on it, normal . x < offset inside the polytope;
// the normal of length 1, pointing out. In double precision, from the float vertices.
struct CellPlane {
    double normal[4] = {0, 0, 0, 0};
    double offset = 0;
};

struct Polytope {
    std::vector<Point4> vertices;
    // Each edge once, the smaller vertex number first, in ascending order (polytopeEdges of the
    // faces).
    std::vector<Edge> edges;
    // Face f runs round its corners faceVertices[faceBegin(f)] .. faceVertices[faceEnds[f] - 1].
    std::vector<std::uint32_t> faceVertices;
    std::vector<std::size_t> faceEnds;
    // Beside faceVertices: the number (into edges) of the edge from each corner to the next one
    // round the face, the last corner's going back to the first.
    std::vector<std::uint32_t> faceEdges;
    // Cell c is bounded by the faces cellFaces[cellBegin(c)] .. cellFaces[cellEnds[c] - 1], in
    // ascending order. Empty for a polytope whose cells are not known.
    std::vector<std::uint32_t> cellFaces;
    std::vector<std::size_t> cellEnds;
    // Two a face: faceCells[2 f] is the cell seen from outside of which face f turns
    // counter-clockwise, faceCells[2 f + 1] the other, from outside of which it turns clockwise.
    // Counter-clockwise seen from outside a cell of outward normal n means: for corners a, b
    // following each other round the face, centre c of the face and centre k of the cell, the
    // determinant of (a - c, b - c, c - k, n), summed round the face, is positive. So each face
    // turns one way in one of its cells and the other way in the other, as the boundary of an
    // oriented solid does, and a section of a cell can be wound outward from it.
    std::vector<std::uint32_t> faceCells;
    std::vector<CellPlane> cellPlanes; // one a cell

    std::size_t faceCount() const { return faceEnds.size(); }
    std::size_t faceBegin(std::size_t f) const { return f == 0 ? 0 : faceEnds[f - 1]; }
    std::size_t cellCount() const { return cellEnds.size(); }
    std::size_t cellBegin(std::size_t c) const { return c == 0 ? 0 : cellEnds[c - 1]; }
    bool hasCells() const { return !cellEnds.empty(); }
    FaceList faces() const { return {faceVertices.data(), faceEnds.data(), faceEnds.size()}; }
    CellList cells() const { return {cellFaces.data(), cellEnds.data(), cellEnds.size()}; }

    // The vertices of cell c, each once, in ascending order.
    std::vector<std::uint32_t> cellVertices(std::size_t c) const;
    // The same in the order the cell's faces first reach them, into `out`, with `seen` one flag a
    // vertex, all 0 (and left so): for going over every cell.
    void cellVertices(std::size_t c, std::vector<char>& seen,
                      std::vector<std::uint32_t>& out) const;
    // True when face f turns counter-clockwise seen from outside cell c (one of its two cells).
    bool turnsOutwardIn(std::size_t f, std::size_t c) const { return faceCells[2 * f] == c; }
};

// The centre of the points (their mean, in double precision) into `centre`, and the distance of
// the farthest from it, which is returned: of a polytope's vertices, its circumradius.
double centreAndRadius(const Point4* points, std::size_t count, double centre[4]);

// Fills in the edges and faceEdges from the faces.
void findEdges(Polytope& polytope);

// Fills in what follows from the vertices, the faces and the cells' faces: the edges, faceEdges,
// the cell planes and faceCells. "" when it holds together as a convex polytope's boundary: each
// face in exactly two cells, each cell flat (its vertices within `tolerance` of its hyperplane,
// relative to the polytope's circumradius about its centroid) and the centroid inside every
// cell's hyperplane, each face turning opposite ways in its two cells; otherwise what does not,
// and the cell data is left empty.
std::string completePolytope(Polytope& polytope, double tolerance);

// The same with the edges and faceEdges already found (findEdges).
std::string completeCells(Polytope& polytope, double tolerance);
