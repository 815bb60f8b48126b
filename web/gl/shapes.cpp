// GLUT's cone and sphere tessellations, from their geometry: rings of `slices` vertices, one ring
// per stack boundary, the rings joined by triangle strips (solid) or by meridians and parallels
// (wire). Positions are single precision and the cone's steps accumulate, as GLUT's do.
#include "web/gl/shapes.h"

#include <cmath>
#include <cstdlib>

namespace webgl {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A triangle strip's triangles, each kept unless it names a vertex twice (those cover no pixel
// and only close a strip's ends).
void addStrip(Mesh& mesh, const std::vector<std::uint16_t>& strip) {
    for (std::size_t i = 2; i < strip.size(); ++i) {
        const std::uint16_t a = strip[i - 2], b = strip[i - 1], c = strip[i];
        if (a != b && b != c && a != c) {
            mesh.triangles.push_back({a, b, c});
        }
    }
}

void addLineStrip(Mesh& mesh, const std::vector<std::uint16_t>& strip, bool closed) {
    for (std::size_t i = 1; i < strip.size(); ++i) {
        mesh.segments.push_back({strip[i - 1], strip[i]});
    }
    if (closed && strip.size() > 2) {
        mesh.segments.push_back({strip.back(), strip.front()});
    }
}

// The meshes index their vertices in 16 bits, as GLUT's vertex buffers do.
std::uint16_t vertexIndex(int i) {
    return static_cast<std::uint16_t>(i);
}

// Sphere vertices: the top pole, stacks - 1 rings from the top down, the bottom pole.
std::vector<std::array<float, 3>> sphereVertices(float radius, int slices, int stacks) {
    const CircleTable around = circleTable(-slices, false);
    const CircleTable down = circleTable(stacks, true);
    std::vector<std::array<float, 3>> vertices;
    vertices.push_back({0, 0, radius});
    for (int i = 1; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            const float x = around.cosines[j] * down.sines[i];
            const float y = around.sines[j] * down.sines[i];
            const float z = down.cosines[i];
            vertices.push_back({x * radius, y * radius, z * radius});
        }
    }
    vertices.push_back({0, 0, -radius});
    return vertices;
}

// The opening both sphere tessellations share: the mesh gets the sphere's vertices and the bottom
// pole's index comes back, or -1 with no vertices for a sphere GLUT draws nothing of (under one
// slice or two stacks).
int startSphere(Mesh& mesh, double radius, int slices, int stacks) {
    if (slices < 1 || stacks < 2) {
        return -1;
    }
    mesh.vertices = sphereVertices(static_cast<float>(radius), slices, stacks);
    return static_cast<int>(mesh.vertices.size()) - 1;
}

} // namespace

CircleTable circleTable(int n, bool halfCircle) {
    const int size = std::abs(n);
    const float angle =
        (halfCircle ? 1 : 2) * static_cast<float>(kPi) / static_cast<float>(n == 0 ? 1 : n);
    CircleTable table;
    table.sines.resize(size + 1);
    table.cosines.resize(size + 1);
    table.sines[0] = 0;
    table.cosines[0] = 1;
    // The angle is a float and the sine a double one, as in C's sin(float * int).
    for (int i = 1; i < size; ++i) {
        table.sines[i] = static_cast<float>(std::sin(static_cast<double>(angle * i)));
        table.cosines[i] = static_cast<float>(std::cos(static_cast<double>(angle * i)));
    }
    if (halfCircle) {
        table.sines[size] = 0;
        table.cosines[size] = -1;
    } else {
        table.sines[size] = table.sines[0];
        table.cosines[size] = table.cosines[0];
    }
    return table;
}

Mesh solidCone(double baseRadius, double height, int slices, int stacks) {
    Mesh mesh;
    if (slices < 1 || stacks < 1) {
        return mesh;
    }
    const float base = static_cast<float>(baseRadius);
    const float tall = static_cast<float>(height);
    const float zStep = tall / static_cast<float>(stacks);
    const float rStep = base / static_cast<float>(stacks);
    const CircleTable around = circleTable(-slices, false);

    // The base's centre, the base's ring (its own vertices, as the base has normals of its own),
    // then stacks + 1 rings up the side, the last one at the apex.
    float z = 0;
    float r = base;
    mesh.vertices.push_back({0, 0, z});
    for (int j = 0; j < slices; ++j) {
        mesh.vertices.push_back({around.cosines[j] * r, around.sines[j] * r, z});
    }
    for (int i = 0; i <= stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            mesh.vertices.push_back({around.cosines[j] * r, around.sines[j] * r, z});
        }
        z += zStep;
        r -= rStep;
    }

    std::vector<std::uint16_t> strip;
    for (int j = 0; j < slices; ++j) {
        strip.push_back(0);
        strip.push_back(vertexIndex(j + 1));
    }
    strip.push_back(0);
    strip.push_back(1);
    addStrip(mesh, strip);
    for (int i = 0; i < stacks; ++i) {
        const int offset = 1 + (i + 1) * slices;
        strip.clear();
        for (int j = 0; j < slices; ++j) {
            strip.push_back(vertexIndex(offset + j));
            strip.push_back(vertexIndex(offset + j + slices));
        }
        strip.push_back(vertexIndex(offset));
        strip.push_back(vertexIndex(offset + slices));
        addStrip(mesh, strip);
    }
    return mesh;
}

Mesh solidSphere(double radius, int slices, int stacks) {
    Mesh mesh;
    const int bottom = startSphere(mesh, radius, slices, stacks);
    if (bottom < 0) {
        return mesh;
    }

    std::vector<std::uint16_t> strip;
    for (int j = 0; j < slices; ++j) {
        strip.push_back(vertexIndex(j + 1));
        strip.push_back(0);
    }
    strip.push_back(1);
    strip.push_back(0);
    addStrip(mesh, strip);
    for (int i = 0; i < stacks - 2; ++i) {
        const int offset = 1 + i * slices;
        strip.clear();
        for (int j = 0; j < slices; ++j) {
            strip.push_back(vertexIndex(offset + j + slices));
            strip.push_back(vertexIndex(offset + j));
        }
        strip.push_back(vertexIndex(offset + slices));
        strip.push_back(vertexIndex(offset));
        addStrip(mesh, strip);
    }
    const int offset = 1 + (stacks - 2) * slices;
    strip.clear();
    for (int j = 0; j < slices; ++j) {
        strip.push_back(vertexIndex(bottom));
        strip.push_back(vertexIndex(offset + j));
    }
    strip.push_back(vertexIndex(bottom));
    strip.push_back(vertexIndex(offset));
    addStrip(mesh, strip);
    return mesh;
}

Mesh wireSphere(double radius, int slices, int stacks) {
    Mesh mesh;
    const int bottom = startSphere(mesh, radius, slices, stacks);
    if (bottom < 0) {
        return mesh;
    }

    // Meridians from pole to pole, then the parallels as closed loops.
    std::vector<std::uint16_t> line;
    for (int j = 0; j < slices; ++j) {
        line.assign(1, 0);
        for (int i = 0; i < stacks - 1; ++i) {
            line.push_back(vertexIndex(1 + j + i * slices));
        }
        line.push_back(vertexIndex(bottom));
        addLineStrip(mesh, line, false);
    }
    for (int i = 0; i < stacks - 1; ++i) {
        line.clear();
        for (int j = 0; j < slices; ++j) {
            line.push_back(vertexIndex(1 + i * slices + j));
        }
        addLineStrip(mesh, line, true);
    }
    return mesh;
}

} // namespace webgl
