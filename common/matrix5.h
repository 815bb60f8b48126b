// Homogeneous 5x5 matrices of 4-space acting on columns (x, y, z, q, 1). A shared record like
// the points: it lives here with its own operations, so that Point4's column conversions are
// defined in the same library that declares them.
#pragma once

#include "common/geometry.h"

struct Matrix5 {
    float m[25];

    void setIdentity();
    void clear();
    void set(int row, int column, float value) { m[(row - 1) * 5 + (column - 1)] = value; }
    void add(int row, int column, float value) { m[(row - 1) * 5 + (column - 1)] += value; }
    float get(int row, int column) const { return m[(row - 1) * 5 + (column - 1)]; }

    // Nine console lines: title, rule, five rows truncated to two decimals, rule, a space.
    void print(const char* title) const;
};

// a x b, each product and partial sum in single precision, summed over j in ascending order.
Matrix5 multiply(Matrix5 a, Matrix5 b);
