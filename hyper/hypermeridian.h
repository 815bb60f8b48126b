// Drawing of the projected hypermeridian and of the projection gizmo with its view report.
#pragma once

#include "common/geometry.h"

void drawHypermeridian();
void drawHypermeridianLayer();
void drawProjectionGizmo(float length);

// The gizmo's sphere at the projected tip and its segment from the origin, in the current colour.
void drawGizmoMarker(Point3 tip);
