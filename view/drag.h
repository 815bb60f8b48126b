// The mouse drag of the orbit camera, shared by every window program: which motion a button
// makes and how a pointer movement in pixels scales into it.
#pragma once

#include "view/scene_view.h"

// dx and dy are the previous pointer position minus the new one (right or down is negative).
// GLUT's left button orbits (turning the angles), the middle one pans by whole tenths of the
// movement, the right one zooms; any other button does nothing.
void dragCamera(SceneView& view, OrbitAngles& angles, int button, int dx, int dy);
