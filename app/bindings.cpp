// The one place where the process-wide viewer state meets the subsystems, which take their inputs
// as arguments: each function binds the state's fields to one call, and does nothing else.
#include "app/bindings.h"

#include "affine/loader.h"
#include "app/viewer_state.h"
#include "figures/folding_net.h"
#include "hyper/hypermeridian.h"
#include "view/drag.h"

void drawHypermeridian() {
    drawHypermeridian(viewerState.projectionVector, viewerState.collection, viewerState.globalStep);
}

void drawHypermeridianLayer() {
    drawHypermeridianLayer(viewerState.projectionVector, viewerState.collection,
                           viewerState.globalStep);
}

void drawProjectionGizmo(float length) {
    drawProjectionGizmo(length, viewerState.projectionVector, viewerState.showProjectionGuides,
                        viewerState.view.eye, viewerState.globalStep);
}

void loadAffineFile(const char* fileName) {
    readAffineFile(fileName, viewerState.collection, viewerState.projectionVector);
}

void drawUnitFace() {
    drawUnitFace(viewerState.faceColour);
}

void drawFoldingCube(float angle) {
    drawFoldingCube(angle, viewerState.faceColour);
}

void drawFoldingNet(float angle) {
    drawFoldingNet(angle, viewerState.faceColour);
}

// The angles go in and come back out, so they stay the two process-wide floats they are.
void resetCamera() {
    OrbitAngles angles{azimuth, elevation};
    viewerState.view.reset(angles);
    azimuth = angles.azimuth;
    elevation = angles.elevation;
}

void dragCamera(int button, int dx, int dy) {
    OrbitAngles angles{azimuth, elevation};
    dragCamera(viewerState.view, angles, button, dx, dy);
    azimuth = angles.azimuth;
    elevation = angles.elevation;
}
