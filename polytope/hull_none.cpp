// The hulls of hull.h where the build has no qhull (the web build's): no hull is taken, so a
// polytope without cells counts as not convex and its sections have their edges alone, as a
// non-convex one's do; a polytope made by name or given its cells needs no hull.
#include "polytope/hull.h"

bool inConvexPosition(const double*, std::size_t, int, double) {
    return false;
}

bool hullFacets3(const double*, std::size_t, double,
                 std::vector<std::vector<std::uint32_t>>& facets) {
    facets.clear();
    return false;
}

bool hullPlanes(const double*, std::size_t, int, std::vector<double>& planes) {
    planes.clear();
    return false;
}
