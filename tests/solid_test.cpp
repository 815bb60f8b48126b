// Tubes, balls and shells (solid/) against counts and volumes worked out by hand, and the mesh
// check against meshes broken on purpose. The files themselves are read by admesh, the glTF
// validator and Blender in affine_cli_solid.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solid/solid.h"

namespace {

const double kPi = 3.14159265358979323846;

Point3 p3(float x, float y, float z) {
    Point3 p;
    p.set(x, y, z);
    return p;
}

// The volume inside a closed mesh, from the tetrahedra of its triangles with the origin.
double volumeOf(const Mesh& m) {
    double v = 0;
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
        const Point3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                     c = m.vertices[m.triangles[t + 2]];
        v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
              double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
              double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
             6;
    }
    return v;
}

struct ShapeCase {
    const char* name;
    std::vector<Point3> points;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges; // tubes; none: balls
    SolidStyle style;
    std::size_t vertices, triangles;
    double volume;
};

class SolidShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(SolidShapeTest, IsClosedWithTheCountsAndVolume) {
    const ShapeCase& c = GetParam();
    Mesh m;
    if (c.edges.empty()) {
        addBalls(c.points.data(), c.points.size(), c.style, m);
    } else {
        addTubes(c.points.data(), c.edges.data(), c.edges.size(), c.style, m);
    }
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
    EXPECT_EQ(meshFault(m), MeshFault::None);
    EXPECT_NEAR(volumeOf(m), c.volume, 1e-6 * c.volume);
}

// A square prism of radius 0.1 (area 2 r^2 = 0.02) from x = 0 to 3, shortened at each end by
// half of sqrt(0.3^2 - 0.1^2) = sqrt 0.08 / 2: 8 corners, 8 side and 4 cap triangles.
const double kSquareTube = 0.02 * (3 - std::sqrt(0.08));

INSTANTIATE_TEST_SUITE_P(
    HandWorked, SolidShapeTest,
    testing::Values(
        ShapeCase{
            "SquareTube", {p3(0, 0, 0), p3(3, 0, 0)}, {{0, 1}}, {0.1, 0.3, 4}, 8, 12, kSquareTube},
        // The same edge twice, the other way round: one tube.
        ShapeCase{"EdgeTwiceOneTube",
                  {p3(0, 0, 0), p3(3, 0, 0)},
                  {{0, 1}, {1, 0}},
                  {0.1, 0.3, 4},
                  8,
                  12,
                  kSquareTube},
        // Ends at one place, or closer than sqrt(0.3^2 - 0.1^2): wholly inside the balls.
        ShapeCase{"InsideTheBallsNoTube",
                  {p3(0, 0, 0), p3(0.28f, 0, 0), p3(1, 1, 1), p3(1, 1, 1)},
                  {{0, 1}, {2, 3}},
                  {0.1, 0.3, 4},
                  0,
                  0,
                  0},
        // A hexagonal prism along a slanted edge of length 3 (area 3 sqrt 3 / 2 r^2).
        ShapeCase{"HexagonTubeSlanted",
                  {p3(1, 2, 3), p3(3, 3, 5)},
                  {{0, 1}},
                  {0.1, 0.3, 6},
                  12,
                  20,
                  1.5 * std::sqrt(3.0) * 0.01 * (3 - std::sqrt(0.08))},
        // Four sides: an octahedron of radius 0.5, 4 / 3 r^3; the second at the same place.
        ShapeCase{"OctahedronBallOnce",
                  {p3(1, 1, 1), p3(1, 1, 1)},
                  {},
                  {0.1, 0.5, 4},
                  6,
                  8,
                  4.0 / 3 * 0.125},
        // Six sides, three bands: two pyramids on hexagons of radius r sin 60 at heights
        // +-r cos 60, and the hexagonal prism between them.
        ShapeCase{"HexagonBall",
                  {p3(0, 0, 0)},
                  {},
                  {0.1, 1, 6},
                  14,
                  24,
                  [] {
                      const double area = 1.5 * std::sqrt(3.0) * 0.75;
                      return 2 * area * 0.5 / 3 + area * 1;
                  }()}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(SolidFrame, PointsThatDifferInTheirLastBitsAreOnePlace) {
    // Two samples a few float steps apart, each joined to a far point: one ball and one tube.
    // Beyond a thousandth of the ball's radius (0.3) from them, another with its own edge.
    const std::vector<Point3> points = {p3(1, 1, 1), p3(1.0000002f, 1, 0.9999999f),
                                        p3(1.0004f, 1, 1), p3(4, 1, 1), p3(1.0004f, 4, 1)};
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> edges = {{0, 3}, {1, 3}, {2, 4}};
    const std::vector<SolidPart> parts =
        frameParts(points.data(), points.size(), edges.data(), edges.size(), {0.1, 0.3, 4});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "edges");
    EXPECT_EQ(parts[0].mesh.triangleCount(), 2u * 12);
    EXPECT_EQ(parts[1].name, "vertices");
    EXPECT_EQ(parts[1].mesh.triangleCount(), 4u * 8);
    std::string part;
    EXPECT_EQ(partsFault(parts, part), MeshFault::None);
}

// The cube [0, 2]^3 with a vertex in the middle of its edge along x at y = z = 0, which the
// bottom and front faces both hold; the bottom listed from (0, 0, 0), whose fan would hold a
// triangle of no area.
std::vector<Point3> cubePoints() {
    return {p3(0, 0, 0), p3(2, 0, 0), p3(2, 2, 0), p3(0, 2, 0), p3(0, 0, 2),
            p3(2, 0, 2), p3(2, 2, 2), p3(0, 2, 2), p3(1, 0, 0)};
}
std::vector<std::vector<std::uint32_t>> cubeFaces() {
    return {{0, 3, 2, 1, 8}, {0, 8, 1, 5, 4}, {1, 2, 6, 5},
            {2, 3, 7, 6},    {3, 0, 4, 7},    {4, 5, 6, 7}};
}

TEST(SolidShell, FansAroundACornerInALine) {
    Mesh m;
    addShell(cubePoints().data(), cubePoints().size(), cubeFaces(), m);
    EXPECT_EQ(m.vertices.size(), 9u);
    EXPECT_EQ(m.triangleCount(), 3u + 3 + 2 * 4);
    EXPECT_EQ(meshFault(m), MeshFault::None);
    EXPECT_NEAR(volumeOf(m), 8, 1e-12);
}

TEST(SolidShell, PointsAtOnePlaceAreOneVertex) {
    // The vertex of the edge again as a point of its own, which the front face names.
    std::vector<Point3> points = cubePoints();
    points.push_back(p3(1, 0, 0));
    std::vector<std::vector<std::uint32_t>> faces = cubeFaces();
    faces[1] = {0, 9, 1, 5, 4};
    // A face with a corner repeated, and one that falls to two corners: dropped.
    faces[2] = {1, 2, 2, 6, 5, 1};
    faces.push_back({8, 9, 8});
    Mesh m;
    addShell(points.data(), points.size(), faces, m);
    EXPECT_EQ(m.vertices.size(), 9u);
    EXPECT_EQ(meshFault(m), MeshFault::None);
    EXPECT_NEAR(volumeOf(m), 8, 1e-12);
}

// A tetrahedron, counter-clockwise from outside, broken one way per row.
struct FaultCase {
    const char* name;
    std::vector<Point3> vertices;
    std::vector<std::uint32_t> triangles;
    MeshFault fault;
};

class MeshFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(MeshFaultTest, FindsTheFault) {
    Mesh m;
    m.vertices = GetParam().vertices;
    m.triangles = GetParam().triangles;
    EXPECT_EQ(meshFault(m), GetParam().fault);
}

const std::vector<Point3> kTetra = {p3(0, 0, 0), p3(1, 0, 0), p3(0, 1, 0), p3(0, 0, 1)};

INSTANTIATE_TEST_SUITE_P(
    Broken, MeshFaultTest,
    testing::Values(
        FaultCase{"Closed", kTetra, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}, MeshFault::None},
        FaultCase{"TriangleMissing", kTetra, {0, 2, 1, 0, 1, 3, 0, 3, 2}, MeshFault::Open},
        FaultCase{
            "TriangleFlipped", kTetra, {0, 1, 2, 0, 1, 3, 0, 3, 2, 1, 2, 3}, MeshFault::Crowded},
        // Vertices 0 and 4 at one place are one corner: the same as the closed one.
        FaultCase{"PlacesNotNumbers",
                  {p3(0, 0, 0), p3(1, 0, 0), p3(0, 1, 0), p3(0, 0, 1), p3(-0.0f, 0, 0)},
                  {4, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3},
                  MeshFault::None},
        // A second tetrahedron on the same face: that face's edges have four triangles.
        FaultCase{"TwoOnOneFace",
                  {p3(0, 0, 0), p3(1, 0, 0), p3(0, 1, 0), p3(0, 0, 1), p3(0, 0, -1)},
                  {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3, 0, 1, 2, 0, 4, 1, 0, 2, 4, 1, 4, 2},
                  MeshFault::Crowded},
        FaultCase{"CornersInALine",
                  {p3(0, 0, 0), p3(1, 0, 0), p3(2, 0, 0)},
                  {0, 1, 2, 0, 2, 1},
                  MeshFault::Degenerate},
        FaultCase{"CornersAtOnePlace",
                  {p3(0, 0, 0), p3(1, 0, 0), p3(1, 0, 0)},
                  {0, 1, 2, 0, 2, 1},
                  MeshFault::Degenerate}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

} // namespace
