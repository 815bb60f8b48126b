// Point figures of 4-space with fixed capacities, and their transform by an affine collection.
#pragma once

#include <cstdint>

#include "affine/transform.h"
#include "common/affine_collection.h"
#include "common/geometry.h"

constexpr int kGroupCapacity = 90;
constexpr int kFigureCapacity = 90;

struct PointGroup {
    int pointCount = 0;
    Point4 points[kGroupCapacity];
    std::uint32_t trailing[3] = {0, 0, 0}; // carried along, never interpreted

    void copyTrailing(const PointGroup& other);
};

struct Figure {
    int groupCount = 0;
    std::uint32_t extra = 0; // carried along, never interpreted
    PointGroup groups[kFigureCapacity];

    void copyGroupTrailing(int index, const PointGroup& group);
    // Every point in use mapped by the transform's total; row 5 is dropped, not divided by.
    Figure transformed(AffineTransform transform) const;
};

// The collection's entries applied to a reset transform in index order, under the step value.
AffineTransform composeCollection(const AffineCollection& collection, float stepValue);

// Composes the collection under the step value, prints the matrix as "Matrix of Affine" and
// returns the mapped figure.
Figure transformFigure(Figure figure, AffineCollection collection, float stepValue);
