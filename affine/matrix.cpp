// The 4x4 companion matrix. Products are accumulated one float product at a time in ascending j,
// as for Matrix5.
#include "affine/matrix.h"

// Plain 4x4 float arithmetic on matrices passed and returned by value, so no caller's operand is
// changed.
void Matrix4::clear() {
    for (float& value : m) {
        value = 0;
    }
}

Matrix4 multiply(Matrix4 a, Matrix4 b) {
    Matrix4 result;
    // add accumulates onto what is there and Matrix4 has no initializers, so without this the sums
    // would start from indeterminate values.
    result.clear();
    for (int i = 1; i <= 4; ++i) {
        for (int k = 1; k <= 4; ++k) {
            for (int j = 1; j <= 4; ++j) {
                const float product = a.get(i, j) * b.get(j, k);
                result.add(i, k, product);
            }
        }
    }
    return result;
}

Matrix4 sum(Matrix4 a, Matrix4 b) {
    Matrix4 result;
    for (int i = 0; i < 16; ++i) {
        result.m[i] = a.m[i] + b.m[i];
    }
    return result;
}

Matrix4 fromValues(float v11, float v12, float v13, float v14, float v21, float v22, float v23,
                   float v24, float v31, float v32, float v33, float v34, float v41, float v42,
                   float v43, float v44) {
    // Values go in row by row, matching get: v23 lands in m[6], as (2 - 1) * 4 + (3 - 1) is 6.
    return Matrix4{
        {v11, v12, v13, v14, v21, v22, v23, v24, v31, v32, v33, v34, v41, v42, v43, v44}};
}
