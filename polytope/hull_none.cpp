// The hulls of hull.h where the build has no qhull (the web build's): no hull is taken; a
// polytope made by name or given its cells needs none.
#include "polytope/hull.h"

bool hullPlanes(const double*, std::size_t, int, std::vector<double>& planes) {
    planes.clear();
    return false;
}
