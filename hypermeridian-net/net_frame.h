// The net window's GL: the fixed state set once after the window opens and the frame, which only
// emits what the state says (the swap is the caller's).
#pragma once

#include "hypermeridian-net/net_state.h"

// Background, depth test, projection and viewport of the window (shell/windows.h), as the viewer
// sets them but a mid grey on which both the dark red fill and the white outlines stand out.
void setUpNetGl();

// One figure at a fold angle in the current matrix.
void drawNetFigure(int figure, float angle);

// The status line at the top left and, when asked, the key list at the bottom left (else the
// hint "h: keys" under the status line), in window pixels over the scene, each on its box; both
// matrix stacks are left as they were.
void drawNetOverlay(const char* status, int showHelp);

// Clear, camera, axes, the figure and the overlay.
void drawNetFrame(const NetState& state);
