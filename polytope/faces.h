// The faces and cells of a 4-D polytope as plain arrays, the edges the faces define and the
// vertices of a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Face f runs through the vertex numbers vertices[begin(f)] up to vertices[ends[f]]; the
// arrays belong to the caller.
struct FaceList {
    const std::uint32_t* vertices = nullptr;
    const std::size_t* ends = nullptr;
    std::size_t count = 0;

    std::size_t begin(std::size_t f) const { return f == 0 ? 0 : ends[f - 1]; }
    std::size_t end(std::size_t f) const { return ends[f]; }
};

// The 3-cells of a polytope as plain arrays: cell c is bounded by the faces (numbers into the
// polytope's FaceList) faces[begin(c)] up to faces[ends[c]]. The arrays belong to the caller.
struct CellList {
    const std::uint32_t* faces = nullptr;
    const std::size_t* ends = nullptr;
    std::size_t count = 0;

    std::size_t begin(std::size_t c) const { return c == 0 ? 0 : ends[c - 1]; }
    std::size_t end(std::size_t c) const { return ends[c]; }
};

// The smaller vertex number first.
using Edge = std::pair<std::uint32_t, std::uint32_t>;

// Every pair of vertices next to each other around a face (the last and the first included),
// each once, in ascending order: sorted rather than hashed, so that the order of the edges (and
// so every output made from them) depends on the faces only.
std::vector<Edge> polytopeEdges(const FaceList& faces);

// Beside the faces' corners: the number (into `edges`, polytopeEdges of the faces, over vertex
// numbers below `vertexCount`) of the edge from each corner to the next one round its face, the
// last corner's going back to the first. A corner repeated (a == b) has no edge: it is marked
// past the last.
std::vector<std::uint32_t> cornerEdges(const FaceList& faces, const std::vector<Edge>& edges,
                                       std::size_t vertexCount);

// Appends to `out` the vertices of cell c, each once, in the order the cell's faces first reach
// them; `seen` holds a flag a vertex, all 0 (and left so), for going over every cell.
void appendCellVertices(const FaceList& faces, const CellList& cells, std::size_t c,
                        std::vector<char>& seen, std::vector<std::uint32_t>& out);
