// The edges a polytope's faces share, the edge of each corner, and the vertices of a cell.
#include "polytope/faces.h"

#include <algorithm>

// Polygons given as runs of vertex numbers are turned into a sorted list of distinct edges, and
// each corner is then linked to its edge in that list. polytopeEdges comes first, since
// cornerEdges searches its result and depends on its order. Both group edges by smaller vertex
// with a counting pass and running totals. appendCellVertices is separate: it gathers a cell's
// vertices through its faces, with a flag array the caller keeps between calls.
std::vector<Edge> polytopeEdges(const FaceList& faces) {
    // Counted out by their smaller vertex, then each vertex's few sorted: linear in the corners
    // where one sort of them all is not.
    std::uint32_t top = 0;
    const std::size_t corners = faces.count == 0 ? 0 : faces.end(faces.count - 1);
    for (std::size_t i = 0; i < corners; ++i) {
        top = std::max(top, faces.vertices[i]);
    }
    // One slot past the highest vertex, for the shifted counts below; widening top first keeps the
    // sum from wrapping. Without corners a single 0 remains, so back() and end() - 1 stay valid.
    std::vector<std::size_t> start(corners == 0 ? 1 : std::size_t{top} + 2, 0);
    // Shared by the counting and the filling pass, which must see exactly the same edges or the
    // slots would not fit.
    const auto eachEdge = [&faces](auto&& use) {
        for (std::size_t f = 0; f < faces.count; ++f) {
            const std::size_t begin = faces.begin(f), end = faces.end(f);
            for (std::size_t i = begin; i < end; ++i) {
                const std::uint32_t a = faces.vertices[i];
                const std::uint32_t b = faces.vertices[i + 1 < end ? i + 1 : begin];
                if (a != b) {
                    use(std::min(a, b), std::max(a, b));
                }
            }
        }
    };
    // Counting one place higher lets the running sum turn start[v] into the first slot of v. The
    // faces 0 1 2 and 0 2 3 give start = 0, 4, 5, 6, 6.
    eachEdge([&start](std::uint32_t a, std::uint32_t) { ++start[a + 1]; });
    for (std::size_t v = 1; v < start.size(); ++v) {
        start[v] += start[v - 1];
    }
    std::vector<std::uint32_t> higher(start.back());
    // A copy to advance while filling; start itself is still needed for the bounds.
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    eachEdge([&](std::uint32_t a, std::uint32_t b) { higher[fill[a]++] = b; });
    std::vector<Edge> edges;
    // A guess that each edge lies on two faces or more; the vector grows if there are more edges.
    edges.reserve(higher.size() / 2 + 1);
    for (std::size_t v = 0; v + 1 < start.size(); ++v) {
        const auto first = higher.begin() + static_cast<std::ptrdiff_t>(start[v]);
        const auto last = higher.begin() + static_cast<std::ptrdiff_t>(start[v + 1]);
        std::sort(first, last);
        for (auto at = first; at != last; ++at) {
            // Equal neighbours are the same edge met on another face. In the example above vertex
            // 0 has 1, 2, 2, 3 and gives three edges.
            if (at == first || *at != *(at - 1)) {
                edges.emplace_back(static_cast<std::uint32_t>(v), *at);
            }
        }
    }
    return edges;
}

std::vector<std::uint32_t> cornerEdges(const FaceList& faces, const std::vector<Edge>& edges,
                                       std::size_t vertexCount) {
    // Where each vertex's edges to higher numbers begin among the sorted edges, so that a
    // corner's edge is looked up among its vertex's few.
    std::vector<std::size_t> from(vertexCount + 1, 0);
    for (const Edge& e : edges) {
        ++from[e.first + 1];
    }
    for (std::size_t v = 0; v < vertexCount; ++v) {
        from[v + 1] += from[v];
    }
    std::vector<std::uint32_t> corners(faces.count == 0 ? 0 : faces.end(faces.count - 1));
    for (std::size_t f = 0; f < faces.count; ++f) {
        const std::size_t begin = faces.begin(f), end = faces.end(f);
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t a = faces.vertices[i];
            const std::uint32_t b = faces.vertices[i + 1 < end ? i + 1 : begin];
            // One past the last edge, the mark kept when a corner is repeated.
            std::size_t edge = edges.size();
            if (a != b) {
                const Edge key(std::min(a, b), std::max(a, b));
                const auto first = edges.begin() + static_cast<std::ptrdiff_t>(from[key.first]);
                const auto last = edges.begin() + static_cast<std::ptrdiff_t>(from[key.first + 1]);
                // The result is not compared with the key, so the edges must come from these same
                // faces; a missing one would yield the number of its neighbour.
                edge = static_cast<std::size_t>(std::lower_bound(first, last, key) - edges.begin());
            }
            corners[i] = static_cast<std::uint32_t>(edge);
        }
    }
    return corners;
}

void appendCellVertices(const FaceList& faces, const CellList& cells, std::size_t c,
                        std::vector<char>& seen, std::vector<std::uint32_t>& out) {
    // out may already hold other cells' vertices, which the clearing below must leave alone.
    const std::size_t first = out.size();
    for (std::size_t i = cells.begin(c); i < cells.end(c); ++i) {
        const std::size_t f = cells.faces[i];
        for (std::size_t k = faces.begin(f); k < faces.end(f); ++k) {
            const std::uint32_t v = faces.vertices[k];
            if (!seen[v]) {
                seen[v] = 1;
                out.push_back(v);
            }
        }
    }
    // Clears just the flags set here, so the cost follows the size of the cell and not the number
    // of vertices.
    for (std::size_t i = first; i < out.size(); ++i) {
        seen[out[i]] = 0;
    }
}
