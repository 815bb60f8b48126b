// The net window's GL: the fixed state set once after the window opens and the frame, which only
// emits what the state says (the swap is the caller's).
#pragma once

#include "hypermeridian-net/net_state.h"

// Background, depth test, projection and viewport of the window (shell/windows.h), as the viewer
// sets them but a mid grey on which both the dark red fill and the white outlines stand out.
void setUpNetGl();

// The window's text: GLUT's 8x13 font, whose glyphs are 8 pixels wide and reach 11 pixels above
// the baseline and 2 below, black on a pale grey box that reaches kTextBoxPadding pixels beyond
// the glyphs on every side.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphAscent = 11;
constexpr int kGlyphDescent = 2;
constexpr int kTextBoxPadding = 2;
constexpr Colour3 kTextBoxColour{0.85f, 0.85f, 0.85f};

// A box in the overlay's window pixels (y up), edges included.
struct TextBox {
    int left = 0, right = 0, bottom = 0, top = 0;
};

// The box behind lines whose first and last baselines are given, as wide as the widest line.
TextBox textBoxFor(int topBaseline, int bottomBaseline, const char* const* lines, int count);

// One figure at a fold angle in the current matrix.
void drawNetFigure(int figure, float angle);

// The status line at the top left and, when asked, the key list at the bottom left (else the
// hint "h: keys" under the status line), in window pixels over the scene, each on its box; both
// matrix stacks are left as they were.
void drawNetOverlay(const char* status, int showHelp);

// Clear, camera, axes, the figure and the overlay.
void drawNetFrame(const NetState& state);
