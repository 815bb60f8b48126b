// The one process-wide record of the viewer: camera, projection vector, step, flags, counters,
// mouse state, face colour and the affine collection, and beside it the orbit angles. Every
// handler reads and writes them.
#pragma once

#include "common/affine_collection.h"
#include "common/geometry.h"
#include "shell/windows.h"
#include "view/scene_view.h"

struct ViewerState {
    float windowWidth = static_cast<float>(kViewerWindow.width);
    float windowHeight = static_cast<float>(kViewerWindow.height);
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

// The viewer's orbit angles in radians, process-wide beside the record: set by the camera's reset
// and turned by the orbit drag, through the bindings (app/bindings.cpp).
extern float azimuth;
extern float elevation;
