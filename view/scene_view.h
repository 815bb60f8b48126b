// The orbit camera (eye, center, up), its reference geometry switches and its motions.
#pragma once

#include "common/geometry.h"

// The orbit angles in radians, beside the camera: the orbit motion turns them and puts the eye
// where they say, and reset sets them with the rest of the camera. Each window keeps its own.
struct OrbitAngles {
    float azimuth = 0;
    float elevation = 0;
};

struct SceneView {
    Point3 eye;
    Point3 center;
    Point3 up;
    int showTarget = 0;
    int showGrid = 0;
    int showAxes = 0;

    void reset(OrbitAngles& angles);

    void drawTarget() const;
    void drawGridIfShown() const;
    void drawAxesIfShown() const;

    // The camera put onto the current modelview matrix, as gluLookAt does.
    void look() const;
    // The camera, then the reference geometry that is shown: the target, the grid, the axes.
    void drawFromEye() const;

    float distance() const;
    void orbit(OrbitAngles& angles, float dx, float dy);
    // The eye put `distance` from the center, where the orbit angles say: as the next drag's
    // orbit would put it, so that drag goes on from there without a jump.
    void placeEye(OrbitAngles& angles, float distance);
    void pan(int dx, int dy, int dz);
    void zoom(int percent);
};

// A frame drawn from scratch: the modelview matrix made the identity, the colour and depth
// buffers cleared.
void beginFrame();

// Reference geometry in the current matrix; flags count only when they equal 1.
void drawGrids(int xy, int yz, int xz, int n);
void drawAxes(int x, int y, int z, int length);

// The elevation limits of the orbit: pi/2 in single precision, less 0.01 in double.
double elevationLimit();
