// The face placement of the folding figures: the hinge sequences of fold_hinges.h emitted into
// a matrix stack of doubles instead of GL, so a program without GL gets the faces the net window
// draws.
#include "figures/net_faces.h"

#include <math.h>

#include "figures/fold_hinges.h"

namespace {

// Column-major, as GL keeps its matrices: element (row, column) at column * 4 + row.
struct Matrix4d {
    double m[16];
};

Matrix4d identity() {
    Matrix4d r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

// a x b, each element summed over k in ascending order.
Matrix4d product(const Matrix4d& a, const Matrix4d& b) {
    Matrix4d r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            }
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

// The figures use at most six levels above the caller's.
constexpr int kStackCapacity = 8;

struct PlacingEmitter {
    Matrix4d stack[kStackCapacity];
    int top = 0;
    FoldedFaces faces;

    PlacingEmitter() { stack[0] = identity(); }

    void push() {
        stack[top + 1] = stack[top];
        ++top;
    }
    void pop() { --top; }
    void multiply(const Matrix4d& m) { stack[top] = product(stack[top], m); }
    void translate(double x, double y, double z) {
        Matrix4d t = identity();
        t.m[12] = x;
        t.m[13] = y;
        t.m[14] = z;
        multiply(t);
    }
    void scale(double x, double y, double z) {
        Matrix4d s = identity();
        s.m[0] = x;
        s.m[5] = y;
        s.m[10] = z;
        multiply(s);
    }
    void rotate(double degrees, double x, double y, double z) {
        const double length = sqrt(x * x + y * y + z * z);
        if (length == 0) {
            return; // GL leaves the matrix as it is for a zero axis
        }
        x /= length;
        y /= length;
        z /= length;
        const double radians = degrees * M_PI / 180.0;
        const double c = cos(radians), s = sin(radians), t = 1 - c;
        Matrix4d r = identity();
        // Row by row as the manual page writes it, stored by column.
        r.m[0] = x * x * t + c;
        r.m[4] = x * y * t - z * s;
        r.m[8] = x * z * t + y * s;
        r.m[1] = y * x * t + z * s;
        r.m[5] = y * y * t + c;
        r.m[9] = y * z * t - x * s;
        r.m[2] = x * z * t - y * s;
        r.m[6] = y * z * t + x * s;
        r.m[10] = z * z * t + c;
        multiply(r);
    }
    void place(const double (&corners)[4][3], double (&placed)[4][3]) const {
        const double* m = stack[top].m;
        for (int i = 0; i < 4; ++i) {
            const double* v = corners[i];
            for (int row = 0; row < 3; ++row) {
                placed[i][row] =
                    m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row];
            }
        }
    }
    void face() {
        place(fold::kFillCorners, faces.fill[faces.count]);
        place(fold::kOutlineCorners, faces.outline[faces.count]);
        ++faces.count;
    }
};

} // namespace

FoldedFaces foldedFaces(FoldFigure figure, float angle) {
    PlacingEmitter e;
    switch (figure) {
    case FoldFigure::Face:
        e.face();
        break;
    case FoldFigure::Cube:
        fold::cube(e, angle);
        break;
    case FoldFigure::Net:
        fold::net(e, angle);
        break;
    }
    return e.faces;
}
