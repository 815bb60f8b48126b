// Polytopes made from their names or their Coxeter-Dynkin diagrams written inline: every
// convex uniform polychoron Wythoff's construction makes, the snub 24-cell, the grand
// antiprism, and the products of lower-dimensional uniform polytopes (prisms, duoprisms).
#pragma once

#include <string>

#include "polytope/polytope.h"

// The most vertices a polytope is made with.
constexpr double kMostVertices = 1e6;

// Makes the polytope `text` names, whole (vertices, edges, faces and cells), centred on the
// origin with circumradius 1, in the orientation its group's mirrors give (chainMirrors in
// wythoff.h). A diagram is written inline: x a ringed node, o an unringed one, s an alternated
// one, the branch number between each two joined nodes (2 for nodes not joined), a space between
// the parts of a product, which take their coordinates in turn: x4o3o3o the tesseract, x3o3o5o
// the 600-cell, x3x3o3o the truncated 5-cell, x5o x6o the 5-6 duoprism, x x5o3o the
// dodecahedral prism, s3s4o3o the snub 24-cell, x s2s8o the square antiprismatic prism. The
// names are 5-cell, tesseract (or 8-cell), 16-cell, 24-cell, 120-cell, 600-cell, snub 24-cell
// and grand antiprism. "" when made; otherwise what is wrong, and where (the character, counted
// from 1), and the polytope is left empty.
std::string makePolytope(const std::string& text, Polytope& polytope);
