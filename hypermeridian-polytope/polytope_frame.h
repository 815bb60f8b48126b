// The polytope window's GL: the fixed state set once after the window opens and the frame, which
// only emits what the scene holds (the swap is the caller's).
#pragma once

#include "hypermeridian-polytope/polytope_scene.h"
#include "hypermeridian-polytope/polytope_state.h"

// Background, depth test, projection and viewport of the window (shell/windows.h).
void setUpPolytopeGl();

// The legend at the right edge: a bar from q = -1 (bottom) to q = +1 (top) in the colours of
// colourAlongQ, its three values beside it and its title above, in the overlay's pixels (y up).
struct LegendLayout {
    int left, right, bottom, top; // the bar, edges included
};
LegendLayout legendLayout();
// The height in the bar of a value of q (held within the bar).
int legendRow(const LegendLayout& legend, float q);
extern const char* const kLegendTitle;

// The polytope's edges (at kEdgeWidth, or kFadedEdgeWidth while faded), its faces, and the
// section's faces and edges, in the current matrix.
constexpr float kEdgeWidth = 2;
constexpr float kFadedEdgeWidth = 1;
void drawPolytopeScene(const Scene& scene, int faded);

// The status line and the key hint (or the key list) at the left, the legend with the section's
// h marked on it while it is shown; both matrix stacks are left as they were.
void drawPolytopeOverlay(const char* status, int showHelp, int showSection, float h);

// Clear, camera, the scene and the overlay.
void drawPolytopeFrame(const PolytopeState& state, const Scene& scene, const char* status);
