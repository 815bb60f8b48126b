// The product of two square matrices, written once for GL's 4x4 matrices (double, column-major),
// the 5x5 homogeneous matrices of 4-space (float, row-major) and the polytope window's rotations
// of 4-space (double, row-major): each element the sum from zero of its N products in ascending
// order, every product and partial sum in the element type, so that each keeps the precision and
// the order of sums its traces are computed with.
#pragma once

// result = a * b, where index(row, column) is where an element lies in each array.
template <int N, typename T, typename Index>
void squareProduct(const T* a, const T* b, T* result, Index index) {
    for (int row = 0; row < N; ++row) {
        for (int column = 0; column < N; ++column) {
            T total = 0;
            for (int k = 0; k < N; ++k) {
                total += a[index(row, k)] * b[index(k, column)];
            }
            result[index(row, column)] = total;
        }
    }
}
