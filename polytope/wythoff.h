// Wythoff's construction, inside this library: the reflection group of a linear Coxeter diagram,
// the orbit of a point under it, and the polytope of a chain of ringed and unringed nodes or of
// alternated ones.
#pragma once

#include <string>
#include <vector>

#include "polytope/complex.h"

// One connected piece of a diagram as written: its nodes ('x' ringed, 'o' unringed, 's'
// alternated) and the branches between them, branches[i] joining nodes i and i + 1.
struct Chain {
    std::string nodes;
    std::vector<int> branches;
};

// The order of the reflection group of a chain whose branches are all 3 or more (or of one or two
// nodes), or 0 when it is not finite: the finite ones are [m], [3,3], [4,3], [5,3], [3,3,3],
// [4,3,3], [3,4,3], [5,3,3] and these read backwards.
double chainGroupOrder(const std::vector<int>& branches);

// The number of vertices the chain's polytope has, from the orders of its group and of the
// group of its unringed nodes (half of it for an alternated chain): known before it is made.
double chainVertexCount(const Chain& chain);

// The mirrors' unit normals, each chain of branches 3 or more in its own coordinates (a branch
// of 2 starting the next), the chains' groups finite. Each group's mirrors are fixed: [3,3,3]'s
// those of the 5-cell with a vertex at (0, 0, 0, 4/sqrt 5) and the others at (1, 1, 1, -1/sqrt 5)
// and its sign changes in pairs of the first three; [4,3,3]'s x = 0, y = x, z = y, q = z; [3,4,3]'s
// and [5,3,3]'s those of the 24-cell and 600-cell with vertices (1, 0, 0, 0) and its turns, (1/2,
// 1/2, 1/2, 1/2) with any signs and (for the 600-cell) the even permutations of (phi, 1, 1/phi,
// 0) / 2 with any signs; [3,3]'s, [4,3]'s and [5,3]'s those of the tetrahedron (1, 1, 1),
// (1, -1, -1) .., the cube and the icosahedron (0, phi, 1) and its cyclic turns with any signs;
// [m]'s the lines y = 0 and the one at pi/m from it, so that x m o has a vertex at (1, 0). A
// chain written backwards gets the mirrors of its group in the order read backwards.
std::vector<double> chainMirrors(const Chain& chain);

// Wythoff's polytope of a chain of ringed and unringed nodes (at least one ringed): the orbit of
// the point at distance 1/2 from each ringed node's mirror and on every other, with a face for
// each set of nodes each of whose connected pieces holds a ringed one.
Complex wythoffComplex(const Chain& chain);

// The alternated polytope of a chain of alternated and unringed nodes: of the vertices of the
// polytope with the alternated nodes ringed, every other one, the point placed so that the
// edges are all of one length. "" or why there is no such polytope.
std::string snubComplex(const Chain& chain, Complex& complex);
