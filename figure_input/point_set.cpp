// The edges a polytope's faces share, as the polytope library finds them.
#include "figure_input/point_set.h"

#include "polytope/faces.h"

std::vector<std::pair<std::uint32_t, std::uint32_t>> faceEdges(const PointSet& set) {
    return polytopeEdges({set.faceVertices.data(), set.faceEnds.data(), set.faceCount()});
}
