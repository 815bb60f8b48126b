// The floor of the frame benchmarks: a frame that issues the viewer's primitives with the same
// GL state from vertices computed beforehand.
#pragma once

#include "common/geometry.h"
#include "hyper/projection.h"

// The 41 strips of 63 projected vertices of the start view, and the gizmo tip.
struct PrecomputedFrame {
    Point3 strips[kStripCount][kStripVertices];
    Point3 gizmoTip;
};

void computeStartFrame(PrecomputedFrame& frame);

// The floor's frame: same clear, camera, axes with cones, gizmo and strips, no sampling, no
// projection and no trace.
void drawFloorFrame(const PrecomputedFrame& frame);
