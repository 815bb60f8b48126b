// The polytope window's console trace: every frame, once it is on screen, writes what a reader
// needs to check the picture against the numbers, in the viewer's style (floats as %g writes
// them, coordinates in parentheses with " , " between them):
//
//            Start Draw
// Polytope tesseract: 16 vertices, 32 edges, 24 faces, 8 cells
// Rotation row 1 (x,y,z,q) (1 , 0 , 0 , 0)
//   ... rows 2 to 4 ...
// Projection perspective from (0 , 0 , 0 , 2)
// Section q = 0 hidden: 8 vertices, 12 edges, 6 faces
// Motion steady turn off (x-q +), sweep off
// Eye (x,y,z) (-3.10433 , 2.87655 , 4.25814)
// -----------End Draw-----------
// ==============================
#pragma once

#include <cstddef>

#include "hypermeridian-polytope/polytope_state.h"
#include "hypermeridian-polytope/shown_polytope.h"

void writeFrameTrace(const PolytopeState& state, const ShownPolytope& shown,
                     const SectionCounts& counts);

// The status line at the top of the window: "tesseract: perspective, section q = 0.25,
// turning", cut short to fit `size`.
void statusLine(const PolytopeState& state, const ShownPolytope& shown, char* text,
                std::size_t size);
