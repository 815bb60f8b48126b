// The OFF text of a polytope figure, as hypermeridian-affine writes one step of it and the
// Python module's write_off writes a polytope, so that both write the same bytes.
#pragma once

#include <cstddef>
#include <string>

#include "figure_input/point_set.h"

// Appends to `out` the OFF of the set's faces (and with `cells` its cells) at the vertices
// `coordinates`, `dimension` (3 or 4) floats for each of the set's points: the header (OFF, or
// 4OFF for 4), the counts of the vertices, the faces and `edgeCount` edges (and with `cells` of
// the cells) on one line, each vertex as its coordinates written shortest round trip, each face
// as its vertex count and vertex numbers, then each cell as its face count and face numbers.
void appendOffText(const PointSet& set, const float* coordinates, int dimension,
                   std::size_t edgeCount, bool cells, std::string& out);
