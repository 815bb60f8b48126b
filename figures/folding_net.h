// A folding figure of unit squares hinged at their edges: one face, a cube of six faces and a
// net of eight cubes, all folded by one angle in degrees (180 flat, 90 closed, 0 folded flat).
#pragma once

void drawUnitFace();
void drawFoldingCube(float angle);
void drawFoldingNet(float angle);
