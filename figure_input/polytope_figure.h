// Polytope figures whole: made from a name or diagram, or a file's completed with its cells.
#pragma once

#include <string>

#include "figure_input/point_set.h"

// The figure of the polytope `diagram` names (makePolytope): its vertices as one group, its
// faces and its cells. "" when made; otherwise what is wrong with the diagram, and the set is
// left empty.
std::string makeFigure(const std::string& diagram, PointSet& set);

// A polytope figure read from a file given its cells, once: those found from its faces
// (findCells) when they bound a convex polytope. "" when it has them; otherwise why it has none
// (not convex, flat, or not closed), and it is left without.
std::string completeFigure(PointSet& set);
