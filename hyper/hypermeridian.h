// Drawing of the projected hypermeridian and of the projection gizmo with its view report. Every
// function takes what it draws from its arguments; the viewer binds its own state to them.
#pragma once

#include "common/affine_collection.h"
#include "common/geometry.h"

// The wireframe: 41 line strips of 63 vertices, each sample sent through the transform stage
// and projected along the vector.
void drawHypermeridian(Point4 projectionVector, const AffineCollection& collection,
                       float globalStep);
// The wireframe in black at line width 1; green is current afterwards.
void drawHypermeridianLayer(Point4 projectionVector, const AffineCollection& collection,
                            float globalStep);

// Where the q axis tip of the given length lands, the transform stage not applied.
Point3 projectedAxisTip(float length, Point4 projectionVector);
// The gizmo in three steps: where the q axis tip lands, the magenta marker with its optional
// guides, and the four report lines.
void drawProjectionGizmo(float length, Point4 projectionVector, int showGuides, Point3 eye,
                         float globalStep);

// The gizmo's sphere at the projected tip and its segment from the origin, in the current colour.
void drawGizmoMarker(Point3 tip);
