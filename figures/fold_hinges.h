// The hinges of the folding figures, written once: each figure is a sequence of matrix pushes,
// pops, shifts, turns and scalings with faces between them, told to an emitter. The GL drawing
// (folding_net.cpp) emits them as GL calls; the face placement (net_faces.cpp) composes the same
// matrices in numbers. An emitter offers push(), pop(), translate(x, y, z), rotate(degrees, x,
// y, z), scale(x, y, z) and face(); the last transform given acts first on what follows, as GL
// composes on the right.
#pragma once

namespace fold {

// The inset of a face's fill: the single-precision 0.02, and 1 - d formed from that float, so
// the outline shows between neighbouring faces.
constexpr float kInset = 0.02f;
constexpr double kFillLow = kInset;
constexpr double kFillHigh = 1.0 - static_cast<double>(kInset);

// A face in its own coordinates: the filled quad, inset on all four sides, and the outline of
// the whole unit square of the plane y = 0, corners in the order they are drawn.
constexpr double kFillCorners[4][3] = {{kFillLow, 0, kFillLow},
                                       {kFillHigh, 0, kFillLow},
                                       {kFillHigh, 0, kFillHigh},
                                       {kFillLow, 0, kFillHigh}};
constexpr double kOutlineCorners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};

inline double hingeAngle(float angle) {
    return -static_cast<double>(angle);
}
inline double supplement(float angle) {
    return static_cast<double>(180.0f) - angle;
}
inline double complement(float angle) {
    return static_cast<double>(90.0f) - angle;
}

// Face hinged on the far edge (z = 1) of the current face.
template <class Emitter> void turnOntoFarEdge(Emitter& e, float angle) {
    e.translate(0, 0, 1);
    e.rotate(supplement(angle), 1, 0, 0);
}

// Face hinged on the side edge x = 1 of the current face.
template <class Emitter> void turnOntoRightEdge(Emitter& e, float angle) {
    e.translate(1, 0, 1);
    e.rotate(180, 0, 1, 0);
    e.rotate(hingeAngle(angle), 0, 0, 1);
}

// Six faces: a column of four hinged one on the next, and one on each side of the third.
template <class Emitter> void cube(Emitter& e, float angle) {
    e.face();

    e.push();
    e.rotate(hingeAngle(angle), 1, 0, 0);
    e.face();

    e.push();
    turnOntoFarEdge(e, angle);
    e.face();

    e.push();
    turnOntoFarEdge(e, angle);
    e.face();
    e.pop();

    e.push();
    turnOntoRightEdge(e, angle);
    e.face();
    e.pop();

    e.push();
    e.rotate(hingeAngle(angle), 0, 0, 1);
    e.face();
    e.pop();

    e.pop();
    e.pop();
}

// Eight cubes hinged as the faces of one cube are, with two more below the first.
template <class Emitter> void net(Emitter& e, float angle) {
    cube(e, angle);

    e.push();
    e.rotate(hingeAngle(angle), 1, 0, 0);
    cube(e, angle);

    e.push();
    turnOntoFarEdge(e, angle);
    cube(e, angle);

    e.push();
    turnOntoFarEdge(e, angle);
    cube(e, angle);
    e.pop();

    // The side cubes are mirrored and given a quarter turn so that they close onto cube 1.
    e.push();
    turnOntoRightEdge(e, angle);
    e.scale(1, -1, 1);
    e.rotate(-90, 0, 1, 0);
    e.translate(0, 0, -1);
    cube(e, angle);
    e.pop();

    e.push();
    e.rotate(hingeAngle(angle), 0, 0, 1);
    e.scale(-1, -1, 1);
    e.rotate(90, 0, 1, 0);
    e.translate(-1, 0, -1);
    cube(e, angle);
    e.pop();

    e.pop();
    e.pop();

    e.push();
    e.scale(1, -1, -1);
    e.translate(0, 0, -1);
    cube(e, angle);

    // Cube 8 continues from cube 7's matrix without a push of its own.
    e.rotate(complement(angle), 1, 0, 0);
    e.translate(0, 1, 0);
    e.rotate(complement(angle), 1, 0, 0);
    e.rotate(180, 0, 1, 0);
    e.translate(-1, 0, -1);
    cube(e, angle);
    e.pop();
}

} // namespace fold
