// The faces of a 4-D polytope as plain arrays, and the edges they define.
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
