// The mapping of points by a homogeneous 5x5 matrix, and the 4x4 companion matrix. Rows and
// columns are numbered from 1 and never checked.
#pragma once

#include "common/geometry.h"
#include "common/matrix5.h"

// Maps points as fromColumn(multiply(t, p.toColumn())) does, without forming the four result
// columns that nobody reads. Rows 1..4 of t are held column by column, one row per lane, so
// each lane runs the full product's sum for its row: 0, + t(i,1)x, + t(i,2)y, + t(i,3)z,
// + t(i,4)q, + t(i,5), every product and partial sum rounded to float. The 0 it starts from is
// kept: it turns a sum of -0 into +0, as the full product does.
struct PointMap {
    typedef float Lanes __attribute__((vector_size(16)));
    Lanes columns[5];

    explicit PointMap(const Matrix5& t) {
        for (int c = 0; c < 5; ++c) {
            columns[c] = Lanes{t.get(1, c + 1), t.get(2, c + 1), t.get(3, c + 1), t.get(4, c + 1)};
        }
    }
    Point4 operator()(Point4 p) const {
        Lanes sum = Lanes{0, 0, 0, 0};
        sum = sum + columns[0] * p.x;
        sum = sum + columns[1] * p.y;
        sum = sum + columns[2] * p.z;
        sum = sum + columns[3] * p.q;
        sum = sum + columns[4] * 1.0f;
        Point4 result;
        result.set(sum[0], sum[1], sum[2], sum[3]);
        return result;
    }

    // Maps count points (none if count <= 0) from one array into another; the arrays must not
    // overlap. Runs the widest kernel this CPU has, chosen on the first call; every kernel gives
    // the same bits.
    void mapPoints(const Point4* from, Point4* to, int count) const;
    // The kernels themselves, for tests that hold each to the full product: four floats per
    // register on any x86-64, and eight (two points) where the CPU has AVX2.
    void mapPointsSse(const Point4* from, Point4* to, int count) const;
    void mapPointsAvx2(const Point4* from, Point4* to, int count) const;
    static bool cpuHasAvx2();
};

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
