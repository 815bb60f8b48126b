// Sampling of the unit 3-sphere, the transform stage and the parallel projection into 3-space.
#pragma once

#include "common/affine_collection.h"
#include "common/geometry.h"

struct Segment4 {
    Point4 origin;
    Point4 tip;
};

// Axis 1..4 is x, y, z, q of the hyperspherical point with angles a, b, c (radians).
float hyperCoordinate(int axis, float a, float b, float c);
Point4 hyperPoint(float a, float b, float c);

// Every sample passes through here on its way to the projection. The viewer's collection is
// always empty and the stage hands the point back as it came.
Point4 transformPoint(Point4 point, AffineCollection collection, float globalStep);

// Slides the point along the direction until q is zero and drops q. A direction with q = 0 is
// not guarded: the quotients become inf or NaN and go on as they are.
Point3 projectAlong(Point4 point, Point4 direction);

// The hypermeridian's sampling: 9-degree steps, 41 longitudes, the second angle fixed at 54
// degrees, 21 colatitudes; each strip visits (a, c), (a', c), (a, c) for every row.
constexpr int kLongitudeSteps = 41;
constexpr int kColatitudeSteps = 21;
constexpr int kMeridianIndex = 6;
constexpr int kAngleStepDegrees = 9;
constexpr int kStripVertices = 3 * kColatitudeSteps;
