// The face placement of the folding figures: the hinge sequences of fold_hinges.h emitted into
// a matrix stack of doubles instead of GL, so a program without GL gets the faces the net window
// draws.
#include "figures/net_faces.h"

#include "common/gl_matrix.h"
#include "figures/fold_hinges.h"

namespace {

// The figures use at most six levels above the caller's.
constexpr int kStackCapacity = 8;

// GL's matrix stack for the hinges: each matrix multiplied on the right of the top one.
struct PlacingEmitter {
    glmath::Matrix4 stack[kStackCapacity];
    int top = 0;
    FoldedFaces faces;

    PlacingEmitter() { stack[0] = glmath::identity(); }

    void push() {
        stack[top + 1] = stack[top];
        ++top;
    }
    void pop() { --top; }
    void multiply(const glmath::Matrix4& m) { stack[top] = glmath::product(stack[top], m); }
    void translate(double x, double y, double z) { multiply(glmath::translation(x, y, z)); }
    void scale(double x, double y, double z) { multiply(glmath::scaling(x, y, z)); }
    void rotate(double degrees, double x, double y, double z) {
        multiply(glmath::rotation(degrees, x, y, z));
    }
    void place(const double (&corners)[4][3], double (&placed)[4][3]) const {
        for (int i = 0; i < 4; ++i) {
            const double* v = corners[i];
            const glmath::Vector4 p = glmath::apply(stack[top], {v[0], v[1], v[2], 1});
            for (int row = 0; row < 3; ++row) {
                placed[i][row] = p[row];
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
