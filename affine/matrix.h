// Homogeneous 5x5 matrices of 4-space acting on columns (x, y, z, q, 1), and the 4x4 companion.
// Rows and columns are numbered from 1 and never checked.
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

// Rows 1..4 of (t x column of p): the same single-precision sums as multiply(t, p.toColumn())
// gives in column 1, without forming the four columns that nobody reads.
Point4 mapPoint(const Matrix5& t, Point4 p);

struct Matrix4 {
    float m[16];

    void clear();
    float get(int row, int column) const { return m[(row - 1) * 4 + (column - 1)]; }
    void add(int row, int column, float value) { m[(row - 1) * 4 + (column - 1)] += value; }
};

Matrix4 multiply(Matrix4 a, Matrix4 b);
Matrix4 sum(Matrix4 a, Matrix4 b);
Matrix4 fromValues(float v11, float v12, float v13, float v14, float v21, float v22, float v23,
                   float v24, float v31, float v32, float v33, float v34, float v41, float v42,
                   float v43, float v44);
