// The edges a polytope's faces share, found by sorting rather than hashing so that the order of
// the edges (and so the output) depends on the faces only.
#include "hypermeridian-affine/point_set.h"

#include <algorithm>

std::vector<std::pair<std::uint32_t, std::uint32_t>> faceEdges(const PointSet& set) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    edges.reserve(set.faceVertices.size());
    for (std::size_t f = 0; f < set.faceCount(); ++f) {
        const std::size_t begin = set.faceBegin(f), end = set.faceEnds[f];
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t a = set.faceVertices[i];
            const std::uint32_t b = set.faceVertices[i + 1 < end ? i + 1 : begin];
            if (a != b) {
                edges.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}
