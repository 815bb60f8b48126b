// The 4x4 companion matrix. Rows and columns are numbered from 1 and never checked.
#pragma once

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
