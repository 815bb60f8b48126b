// GLUT's cone and spheres as GLUT builds them: the same vertices, in single precision, and the
// same triangles and lines, so a page shows the same silhouettes and edges as the native window.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace webgl {

struct Mesh {
    std::vector<std::array<float, 3>> vertices;
    // Triangles of the solid shapes, degenerate ones (a vertex named twice) left out.
    std::vector<std::array<std::uint16_t, 3>> triangles;
    // Segments of the wire shapes.
    std::vector<std::array<std::uint16_t, 2>> segments;
};

// The unit circle sampled n times (a negative n runs clockwise), GLUT's way: angle i is
// i * (2 pi / n) in single precision, and entry |n| repeats entry 0. A half circle spans pi and
// ends at (-1, 0).
struct CircleTable {
    std::vector<float> sines, cosines;
};
CircleTable circleTable(int n, bool halfCircle);

// Around the z axis: the cone's base circle at z = 0, its apex at z = height; the sphere's poles
// at z = +radius (the first vertex) and -radius (the last). Shapes with too few slices or stacks
// are empty, as GLUT draws nothing for them.
Mesh solidCone(double base, double height, int slices, int stacks);
Mesh solidSphere(double radius, int slices, int stacks);
Mesh wireSphere(double radius, int slices, int stacks);

} // namespace webgl
