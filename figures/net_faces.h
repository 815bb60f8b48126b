// Where the faces of the folding figures lie at an angle, in numbers and without GL: the same
// hinge sequences the drawing emits, composed in double as GL composes them.
#pragma once

// The three figures of the folding net, as the net window offers them.
enum class FoldFigure { Face, Cube, Net };

constexpr int kNetFaceCount = 48; // the most faces a figure has: eight cubes of six

// The faces of a figure in drawing order, each as the corners of its filled quad (inset by the
// face inset) and of its outline (the whole unit square), in the order they are drawn, placed in
// the caller's coordinates when the caller's matrix is the identity.
struct FoldedFaces {
    int count = 0;
    double fill[kNetFaceCount][4][3];
    double outline[kNetFaceCount][4][3];
};

// Every face placed through the matrices the drawing hands to GL: translations and scalings as
// given, rotations by the glRotate manual page's matrix about the normalised axis, each
// multiplied on the right in double; a corner is the top matrix times (x, y, z, 1).
FoldedFaces foldedFaces(FoldFigure figure, float angle);
