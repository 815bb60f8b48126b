// The mapping of points by a homogeneous 5x5 matrix, the figure transform's inner loop.
#pragma once

#include "common/geometry.h"
#include "common/matrix5.h"

// Maps points as fromColumn(multiply(t, p.toColumn())) does, without forming the four result
// columns that nobody reads. Rows 1..4 of t are held column by column, one row per lane, so
// each lane runs the full product's sum for its row: 0, + t(i,1)x, + t(i,2)y, + t(i,3)z,
// + t(i,4)q, + t(i,5), every product and partial sum rounded to float. The 0 it starts from is
// kept: it turns a sum of -0 into +0, as the full product does. Where the compiler has vector
// types (GCC and Clang, on any target) the four lanes are one; elsewhere they are four floats
// summed in the same order, which gives the same bits.
struct PointMap {
#if defined(__GNUC__)
    typedef float Lanes __attribute__((vector_size(16)));
#else
    struct Lanes {
        float lane[4];
        float operator[](int i) const { return lane[i]; }
    };
#endif
    Lanes columns[5];

    explicit PointMap(const Matrix5& t) {
        for (int c = 0; c < 5; ++c) {
            columns[c] = Lanes{t.get(1, c + 1), t.get(2, c + 1), t.get(3, c + 1), t.get(4, c + 1)};
        }
    }
    Point4 operator()(Point4 p) const {
#if defined(__GNUC__)
        Lanes sum = Lanes{0, 0, 0, 0};
        sum = sum + columns[0] * p.x;
        sum = sum + columns[1] * p.y;
        sum = sum + columns[2] * p.z;
        sum = sum + columns[3] * p.q;
        sum = sum + columns[4] * 1.0f;
        Point4 result;
        result.set(sum[0], sum[1], sum[2], sum[3]);
        return result;
#else
        float sum[4];
        for (int i = 0; i < 4; ++i) {
            float s = 0;
            s = s + columns[0][i] * p.x;
            s = s + columns[1][i] * p.y;
            s = s + columns[2][i] * p.z;
            s = s + columns[3][i] * p.q;
            s = s + columns[4][i] * 1.0f;
            sum[i] = s;
        }
        Point4 result;
        result.set(sum[0], sum[1], sum[2], sum[3]);
        return result;
#endif
    }

    // Maps count points (none if count <= 0) from one array into another; the arrays must not
    // overlap. Runs the widest kernel this CPU has, chosen on the first call; every kernel gives
    // the same bits.
    void mapPoints(const Point4* from, Point4* to, int count) const;
    // The kernels themselves, for tests that hold each to the full product: four floats at a
    // time (one point, as operator() maps it) on any target, and eight (two points) where the
    // target is x86 and the CPU has AVX2; elsewhere the second runs the first.
    void mapPointsSse(const Point4* from, Point4* to, int count) const;
    void mapPointsAvx2(const Point4* from, Point4* to, int count) const;
    // As mapPoints, and whether every coordinate written is finite (no inf, no NaN), told from
    // the results as they are written rather than by a second pass over them (the Python
    // module's map refuses a point mapped beyond float32). Its two kernels as above.
    bool mapPointsFinite(const Point4* from, Point4* to, int count) const;
    bool mapPointsFiniteSse(const Point4* from, Point4* to, int count) const;
    bool mapPointsFiniteAvx2(const Point4* from, Point4* to, int count) const;
    // False on every target but x86.
    static bool cpuHasAvx2();
};
