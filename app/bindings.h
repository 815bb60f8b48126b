// The viewer's state bound to the subsystems: the argument-free drawing and loading calls that
// read and write the process-wide viewer state, each one line in bindings.cpp.
#pragma once

void drawHypermeridian();
void drawHypermeridianLayer();
void drawProjectionGizmo(float length);
void loadAffineFile(const char* fileName);
void drawUnitFace();
void drawFoldingCube(float angle);
void drawFoldingNet(float angle);
// The camera with the viewer's process-wide orbit angles.
void resetCamera();
void dragCamera(int button, int dx, int dy);
