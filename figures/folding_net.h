// A folding figure of unit squares hinged at their edges: one face, a cube of six faces and a
// net of eight cubes, all folded by one angle in degrees (180 flat, 90 closed, 0 folded flat).
#pragma once

#include "common/geometry.h"

// Faces are filled with the given colour and outlined in white.
void drawUnitFace(Colour3 fill);
void drawFoldingCube(float angle, Colour3 fill);
// The net sets the face colour to dark red (0.2, 0, 0), fills with it and leaves it so.
void drawFoldingNet(float angle, Colour3& faceColour);
