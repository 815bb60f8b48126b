// A figure of 4-space points of any size, as the command reads it: every group's points one
// after another, where each group ends, and the faces and cells of a polytope (read from a
// file or made from its diagram). The figure record of the toolkit holds at most 90 groups of
// 90; this one grows with its input only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/geometry.h"

struct PointSet {
    std::vector<Point4> points;
    // Group g holds the points from groupEnds[g - 1] (0 for the first) up to groupEnds[g].
    std::vector<std::size_t> groupEnds;
    // Face f runs through the vertex numbers (into points, from 0) from faceEnds[f - 1] (0 for
    // the first) up to faceEnds[f]; a points file has none.
    std::vector<std::uint32_t> faceVertices;
    std::vector<std::size_t> faceEnds;
    bool polytope = false; // an OFF file's or a diagram's: its vertices are no polyline
    // The 3-cells of a convex polytope, where they are known: cell c is bounded by the faces
    // (numbers into the faces above) cellFaces[cellEnds[c - 1]] (0 for the first) up to
    // cellFaces[cellEnds[c]], in ascending order. Made with a diagram (makeFigure), or found
    // from a file's faces once it is read (completeFigure). A polytope's sections are cut from
    // them; without them, a polytope read from a file is judged convex or not from its vertices.
    std::vector<std::uint32_t> cellFaces;
    std::vector<std::size_t> cellEnds;
    std::string noCells; // why a file's polytope has none, where completeFigure found none

    void clear() {
        polytope = false;
        points.clear();
        groupEnds.clear();
        faceVertices.clear();
        faceEnds.clear();
        cellFaces.clear();
        cellEnds.clear();
        noCells.clear();
    }
    std::size_t groupCount() const { return groupEnds.size(); }
    std::size_t groupBegin(std::size_t g) const { return g == 0 ? 0 : groupEnds[g - 1]; }
    std::size_t faceCount() const { return faceEnds.size(); }
    std::size_t faceBegin(std::size_t f) const { return f == 0 ? 0 : faceEnds[f - 1]; }
    std::size_t cellCount() const { return cellEnds.size(); }
    std::size_t cellBegin(std::size_t c) const { return c == 0 ? 0 : cellEnds[c - 1]; }
};

// The edges of the faces: every pair of vertices next to each other around a face (the last
// and the first included), each once, the smaller number first, in ascending order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> faceEdges(const PointSet& set);
