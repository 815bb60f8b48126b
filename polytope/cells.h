// The cells of a convex polytope found from its vertices and faces alone, as a file gives them:
// in time linear in the faces' corners (and their edges' faces), with no hull to build and
// nothing merged that the file keeps apart.
#pragma once

#include <string>

#include "polytope/polytope.h"

// How far a vertex may stray from its cell's hyperplane, or a cell bend outward, in a polytope
// read from a file, as a fraction of its circumradius: the files' five decimals and a float's
// rounding of the vertices stay well inside it.
constexpr double kCellTolerance = 1e-4;

// Finds the cells of a polytope whose vertices and faces are given, and fills in the rest of
// its record. Seen along an edge, the faces at it stand round it like pages of a book: each two
// next to each other bound one cell, and a cell is the faces joined so across all its edges.
// "" when the cells make a convex polytope's boundary: the polytope spans four dimensions and
// every vertex lies in a face; each face is flat; each edge lies in three faces or more, or in
// two in one plane (a face the file cuts in two); round each edge the faces stand within less
// than a half turn of each face, so that every two cells meet at a face bent inward; the cells
// make one solid; each cell is flat and holds the centre; each face turns opposite ways in its
// two cells; all within `tolerance` of the circumradius. Otherwise why not, and the record is left
// without cells.
std::string findCells(Polytope& polytope, double tolerance);
