// A collection that moves with the step, shared by the step loop's tests and its benchmark so that
// both hold the same work: a rotation and a translation scaled by the step, and a fixed scale.
#pragma once

#include "common/affine_collection.h"

inline AffineCollection movingCollection() {
    AffineCollection c;
    c.clear();
    c.setEntry(0, 6, 0.5f, 1, 0, 0.5f, 0, 0.25f, 0);
    c.setEntry(1, 5, 1, 0.1f, 0, 0, 1, 1, 1);
    c.setEntry(2, 1, 1, 1.5f, 1.5f, 1.5f, 1.5f, 1, 1);
    c.count = 3;
    return c;
}
