// The edges a polytope's faces share.
#include "polytope/faces.h"

#include <algorithm>

// Collects each face's sides as ordered pairs, then sorts them so that repeats meet and drop out.
std::vector<Edge> polytopeEdges(const FaceList& faces) {
    std::vector<Edge> edges;
    edges.reserve(faces.count == 0 ? 0 : faces.end(faces.count - 1));
    for (std::size_t f = 0; f < faces.count; ++f) {
        const std::size_t begin = faces.begin(f), end = faces.end(f);
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t a = faces.vertices[i];
            const std::uint32_t b = faces.vertices[i + 1 < end ? i + 1 : begin];
            // A face with a single vertex wraps onto itself and gives no edge.
            if (a != b) {
                edges.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
    }
    std::sort(edges.begin(), edges.end());
    // unique removes only adjacent repeats, so the sort must come first.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}
