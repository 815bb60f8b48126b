// The one process-wide record of the viewer: camera, projection vector, step, flags, counters,
// mouse state, face colour and the affine collection. Every handler reads and writes it.
#pragma once

#include "common/affine_collection.h"
#include "common/geometry.h"
#include "view/scene_view.h"

struct ViewerState {
    float windowWidth = 800;
    float windowHeight = 600;
    Point4 projectionVector; // (2, 0, 0, 1) from initScene
    float globalStep = 0;
    int showHypermeridian = 1;
    int showProjectionGuides = 0;
    int meridianNumber = 1;
    int meridianTotal = 15;
    int lastMouseX = -1;
    int lastMouseY = -1;
    int mouseButton = 0;
    Colour3 faceColour; // (1, 1, 1) from initScene
    AffineCollection collection;
    SceneView view; // from SceneView::reset in initScene
};

extern ViewerState viewerState;
