// Matrix5 arithmetic and print. Products are accumulated one float product at a time in
// ascending j; the build forbids contraction so no fused multiply-add changes the last bit.
#include "common/matrix5.h"

#include "common/numeric.h"
#include "common/square_product.h"
#include "common/trace.h"

void Matrix5::clear() {
    for (float& value : m) {
        value = 0;
    }
}

void Matrix5::setIdentity() {
    clear();
    for (int i = 1; i <= 5; ++i) {
        set(i, i, 1);
    }
}

Matrix5 multiply(Matrix5 a, Matrix5 b) {
    Matrix5 result;
    squareProduct<5>(a.m, b.m, result.m, [](int row, int column) { return row * 5 + column; });
    return result;
}

Matrix5 Point4::toColumn() const {
    Matrix5 column;
    column.clear();
    column.set(1, 1, x);
    column.set(2, 1, y);
    column.set(3, 1, z);
    column.set(4, 1, q);
    column.set(5, 1, 1);
    return column;
}

void Point4::fromColumn(Matrix5 column) {
    // Row 5 is the homogeneous 1 of an affine map; the point is deliberately not divided by it.
    set(column.get(1, 1), column.get(2, 1), column.get(3, 1), column.get(4, 1));
}

void Matrix5::print(const char* title) const {
    traceLine(title);
    traceLine("--------");
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 5; ++c) {
            if (c > 1) {
                traceText("\t");
            }
            traceFloat(truncateDecimals(get(r, c), 2));
        }
        traceEnd();
    }
    traceLine("--------");
    traceLine(" ");
}
