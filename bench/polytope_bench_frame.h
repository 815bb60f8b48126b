// The polytope window's benchmark frame, the one place its two programs (polytope_calls, which
// writes the floor's scene, and polytope_frame_window, which draws it) take it from: the
// 120-cell turning steadily in x-q with its section by q = 0.1 shown.
#pragma once

#include "hypermeridian-polytope/polytope_state.h"
#include "hypermeridian-polytope/shown_polytope.h"

// The 120-cell into shown; false when it does not open.
inline bool openBenchPolytope(ShownPolytope& shown) {
    return openPolytope("120-cell", "", nullptr, shown).empty();
}

// The window's start with the steady turn running and the section by q = 0.1 shown.
inline PolytopeState benchPolytopeState() {
    PolytopeState state = startPolytopeState();
    state.turning = 1;
    state.showSection = 1;
    state.h = 0.1f;
    return state;
}
