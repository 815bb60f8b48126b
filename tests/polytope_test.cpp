// The polytope geometry: the hyperplane's frame, cross-sections of polytopes worked out by hand
// (the tesseract, the 24-cell, the simplex, a dented tesseract that is not convex), polylines
// crossing a hyperplane, points put on the unit sphere and great-circle arcs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "polytope/faces.h"
#include "polytope/section.h"
#include "polytope/sphere.h"

namespace {

struct Polytope {
    std::vector<Point4> vertices;
    std::vector<std::uint32_t> faceVertices;
    std::vector<std::size_t> faceEnds;
    // Found by withCells(): each cell's faces.
    std::vector<std::uint32_t> cellFaces;
    std::vector<std::size_t> cellEnds;

    void face(std::initializer_list<std::uint32_t> corners) {
        faceVertices.insert(faceVertices.end(), corners);
        faceEnds.push_back(faceVertices.size());
    }
    FaceList faces() const { return {faceVertices.data(), faceEnds.data(), faceEnds.size()}; }
    CellList cells() const { return {cellFaces.data(), cellEnds.data(), cellEnds.size()}; }
};

Point4 point(float x, float y, float z, float q) {
    Point4 p;
    p.set(x, y, z, q);
    return p;
}

float coordinate(Point4 p, int i) {
    return i == 0 ? p.x : i == 1 ? p.y : i == 2 ? p.z : p.q;
}

// [-1, 1]^4: vertex v has coordinate i at +1 where bit i of v is set; its 24 squares are the
// pairs of free axes with the other two fixed, corners in turn.
Polytope tesseract() {
    Polytope t;
    for (int v = 0; v < 16; ++v) {
        t.vertices.push_back(point(v & 1 ? 1 : -1, v & 2 ? 1 : -1, v & 4 ? 1 : -1, v & 8 ? 1 : -1));
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            for (int fixed = 0; fixed < 16; ++fixed) {
                if (fixed & ((1 << i) | (1 << j))) {
                    continue;
                }
                const std::uint32_t a = fixed, b = fixed | 1 << i, c = fixed | 1 << i | 1 << j,
                                    d = fixed | 1 << j;
                t.face({a, b, c, d});
            }
        }
    }
    return t;
}

// The 24 permutations of (+-1, +-1, 0, 0); its 96 faces are the triangles of vertices at
// distance sqrt 2 from each other.
Polytope cell24() {
    Polytope t;
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            for (int signs = 0; signs < 4; ++signs) {
                float c[4] = {0, 0, 0, 0};
                c[i] = signs & 1 ? -1 : 1;
                c[j] = signs & 2 ? -1 : 1;
                t.vertices.push_back(point(c[0], c[1], c[2], c[3]));
            }
        }
    }
    const auto adjacent = [&](std::uint32_t a, std::uint32_t b) {
        float d = 0;
        for (int i = 0; i < 4; ++i) {
            const float e = coordinate(t.vertices[a], i) - coordinate(t.vertices[b], i);
            d += e * e;
        }
        return d == 2;
    };
    for (std::uint32_t a = 0; a < 24; ++a) {
        for (std::uint32_t b = a + 1; b < 24; ++b) {
            for (std::uint32_t c = b + 1; c < 24; ++c) {
                if (adjacent(a, b) && adjacent(b, c) && adjacent(a, c)) {
                    t.face({a, b, c});
                }
            }
        }
    }
    return t;
}

// The corner simplex 0, e1, e2, e3, e4 with its ten triangles.
Polytope cornerSimplex() {
    Polytope t;
    t.vertices = {point(0, 0, 0, 0), point(1, 0, 0, 0), point(0, 1, 0, 0), point(0, 0, 1, 0),
                  point(0, 0, 0, 1)};
    for (std::uint32_t a = 0; a < 5; ++a) {
        for (std::uint32_t b = a + 1; b < 5; ++b) {
            for (std::uint32_t c = b + 1; c < 5; ++c) {
                t.face({a, b, c});
            }
        }
    }
    return t;
}

// [-1000, 1000]^4: 2,000 from the centre, so that a vertex counts as on a hyperplane within
// 1e-5 of that, 0.02.
Polytope bigTesseract() {
    Polytope t = tesseract();
    for (Point4& v : t.vertices) {
        v.set(1000 * v.x, 1000 * v.y, 1000 * v.z, 1000 * v.q);
    }
    return t;
}

// The tesseract with its corner (1, 1, 1, 1) pushed in to (0.25, 0.25, 0.25, 0.25), inside the
// hull of the other fifteen (whose face there is x + y + z + q = 2).
Polytope dentedTesseract() {
    Polytope t = tesseract();
    t.vertices[15] = point(0.25f, 0.25f, 0.25f, 0.25f);
    return t;
}

double dot3(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double det3(const double a[3], const double b[3], const double c[3]) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// The cells of a convex polytope, found apart from the slicer: every hyperplane through three
// corners of a face and a fourth vertex off the face's plane that has all the vertices on one
// side, each once; a cell is the faces lying in it.
Polytope withCells(Polytope t) {
    const auto vec = [&](std::uint32_t a, std::uint32_t b, double out[4]) {
        for (int i = 0; i < 4; ++i) {
            out[i] = double(coordinate(t.vertices[b], i)) - coordinate(t.vertices[a], i);
        }
    };
    std::vector<std::vector<double>> planes;
    for (std::size_t f = 0; f < t.faceEnds.size(); ++f) {
        const std::uint32_t* c = &t.faceVertices[f == 0 ? 0 : t.faceEnds[f - 1]];
        for (std::uint32_t v = 0; v < t.vertices.size(); ++v) {
            double d[3][4];
            vec(c[0], c[1], d[0]);
            vec(c[0], c[2], d[1]);
            vec(c[0], v, d[2]);
            // The normal: the cofactors of the three rows (each coordinate's 3x3 minor).
            double n[4];
            for (int i = 0; i < 4; ++i) {
                double m[3][3];
                for (int r = 0; r < 3; ++r) {
                    for (int k = 0, col = 0; k < 4; ++k) {
                        if (k != i) {
                            m[r][col++] = d[r][k];
                        }
                    }
                }
                n[i] = (i % 2 == 0 ? 1 : -1) * det3(m[0], m[1], m[2]);
            }
            const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] + n[3] * n[3]);
            if (l < 1e-9) {
                continue;
            }
            bool above = false, below = false;
            for (std::uint32_t w = 0; w < t.vertices.size(); ++w) {
                double e[4];
                vec(c[0], w, e);
                const double side = (n[0] * e[0] + n[1] * e[1] + n[2] * e[2] + n[3] * e[3]) / l;
                above = above || side > 1e-9;
                below = below || side < -1e-9;
            }
            if (above && below) {
                continue;
            }
            std::vector<double> plane(5);
            for (int i = 0; i < 4; ++i) {
                plane[i] = (above ? -1 : 1) * n[i] / l;
            }
            plane[4] = plane[0] * coordinate(t.vertices[c[0]], 0) +
                       plane[1] * coordinate(t.vertices[c[0]], 1) +
                       plane[2] * coordinate(t.vertices[c[0]], 2) +
                       plane[3] * coordinate(t.vertices[c[0]], 3);
            bool known = false;
            for (const auto& p : planes) {
                known = known || (std::fabs(p[0] - plane[0]) + std::fabs(p[1] - plane[1]) +
                                      std::fabs(p[2] - plane[2]) + std::fabs(p[3] - plane[3]) +
                                      std::fabs(p[4] - plane[4]) <
                                  1e-9);
            }
            if (!known) {
                planes.push_back(plane);
            }
        }
    }
    for (const auto& p : planes) {
        for (std::size_t f = 0; f < t.faceEnds.size(); ++f) {
            bool in = true;
            for (std::size_t i = f == 0 ? 0 : t.faceEnds[f - 1]; i < t.faceEnds[f]; ++i) {
                const Point4 v = t.vertices[t.faceVertices[i]];
                in = in &&
                     std::fabs(p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3] * v.q - p[4]) < 1e-9;
            }
            if (in) {
                t.cellFaces.push_back(static_cast<std::uint32_t>(f));
            }
        }
        t.cellEnds.push_back(t.cellFaces.size());
    }
    return t;
}

struct SectionCase {
    const char* name;
    Polytope (*polytope)();
    double normal[4];
    double offset;
    bool convex;
    std::size_t vertices, edges;
    // Face sizes and how many faces have each.
    std::map<std::size_t, std::size_t> faceSizes;
    // Every edge this long (0: not checked), every vertex this far from the frame's origin.
    double edgeLength, radius;
};

class PolytopeSectionTest : public testing::TestWithParam<SectionCase> {};

// The section of `p` (with its cells, if it has them found) against the row.
void checkSection(const SectionCase& c, const Polytope& p) {
    PolytopeSlicer slicer(p.vertices.size(), p.faces(), p.cells());
    EXPECT_EQ(slicer.convex(), c.convex);
    Section s;
    slicer.slice(p.vertices.data(), sectionFrame(c.normal, c.offset), s);
    EXPECT_EQ(s.vertices.size(), c.vertices);
    EXPECT_EQ(s.edges.size(), c.edges);
    std::map<std::size_t, std::size_t> sizes;
    for (const auto& face : s.faces) {
        ++sizes[face.size()];
    }
    EXPECT_EQ(sizes, c.faceSizes);
    for (const Edge& e : s.edges) {
        const Point3 a = s.vertices[e.first], b = s.vertices[e.second];
        if (c.edgeLength > 0) {
            EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), c.edgeLength, 1e-6)
                << e.first << "-" << e.second;
        }
    }
    if (c.radius >= 0) {
        for (const Point3& v : s.vertices) {
            EXPECT_NEAR(std::hypot(v.x, v.y, v.z), c.radius, 1e-6);
        }
    }
    // Each face flat and turning counter-clockwise seen from outside: its normal (Newell's sum)
    // points away from the section's centroid.
    double centre[3] = {0, 0, 0};
    for (const Point3& v : s.vertices) {
        centre[0] += v.x / s.vertices.size();
        centre[1] += v.y / s.vertices.size();
        centre[2] += v.z / s.vertices.size();
    }
    for (const auto& face : s.faces) {
        double normal[3] = {0, 0, 0}, middle[3] = {0, 0, 0};
        for (std::size_t i = 0; i < face.size(); ++i) {
            const Point3 a = s.vertices[face[i]], b = s.vertices[face[(i + 1) % face.size()]];
            normal[0] += (a.y - b.y) * (a.z + b.z);
            normal[1] += (a.z - b.z) * (a.x + b.x);
            normal[2] += (a.x - b.x) * (a.y + b.y);
            middle[0] += (a.x - centre[0]) / face.size();
            middle[1] += (a.y - centre[1]) / face.size();
            middle[2] += (a.z - centre[2]) / face.size();
        }
        if (s.faces.size() > 1) {
            EXPECT_GT(dot3(normal, middle), 0);
        }
        const double length = std::sqrt(dot3(normal, normal));
        for (std::uint32_t v : face) {
            const Point3 a = s.vertices[v], b = s.vertices[face[0]];
            const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
            EXPECT_NEAR(dot3(d, normal) / length, 0, 1e-6);
        }
    }
    // Every vertex in a face, and a closed surface's count: V - E + F = 2.
    if (!s.faces.empty()) {
        std::vector<bool> inFace(s.vertices.size(), false);
        for (const auto& face : s.faces) {
            for (const std::uint32_t v : face) {
                inFace[v] = true;
            }
        }
        EXPECT_EQ(std::count(inFace.begin(), inFace.end(), false), 0);
    }
    if (s.faces.size() > 1) {
        EXPECT_EQ(static_cast<long>(s.vertices.size()) - static_cast<long>(s.edges.size()) +
                      static_cast<long>(s.faces.size()),
                  2);
    }
}

TEST(PolytopeSection, CellsFoundApartAreThePublishedOnes) {
    EXPECT_EQ(withCells(tesseract()).cellEnds.size(), 8u);
    EXPECT_EQ(withCells(cell24()).cellEnds.size(), 24u);
    EXPECT_EQ(withCells(cornerSimplex()).cellEnds.size(), 5u);
    EXPECT_EQ(withCells(cell24()).cellFaces.size(), 24u * 8);
}

// A convex row's polytope with its cells; the one that is not convex has none to find.
TEST_P(PolytopeSectionTest, HasTheHandWorkedShape) {
    const Polytope p = GetParam().polytope();
    checkSection(GetParam(), GetParam().convex ? withCells(p) : p);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, PolytopeSectionTest,
    testing::Values(
        // The cube [-1, 1]^3: edges 2, corners sqrt 3 from the centre.
        SectionCase{
            "TesseractAtQ0", tesseract, {0, 0, 0, 1}, 0, true, 8, 12, {{4, 6}}, 2, std::sqrt(3.0)},
        // Normal (1, 1, 1, 1) / 2: the six vertices with two 1s and two -1s, the diagonals of
        // twelve squares (2 sqrt 2), each 2 from the centre; a regular octahedron.
        SectionCase{"TesseractAtSum0",
                    tesseract,
                    {1, 1, 1, 1},
                    0,
                    true,
                    6,
                    12,
                    {{3, 8}},
                    2 * std::sqrt(2.0),
                    2},
        SectionCase{
            "TesseractAtQ1", tesseract, {0, 0, 0, 1}, 1, true, 8, 12, {{4, 6}}, 2, std::sqrt(3.0)},
        // The square x = 1, q = 1: frame origin (1, 0, 0, 1), corners (y, z) = (+-1, +-1).
        SectionCase{"TesseractAtXPlusQ2",
                    tesseract,
                    {1, 0, 0, 1},
                    2,
                    true,
                    4,
                    4,
                    {{4, 1}},
                    2,
                    std::sqrt(2.0)},
        SectionCase{"TesseractAtSum4", tesseract, {1, 1, 1, 1}, 4, true, 1, 0, {}, 0, 0},
        SectionCase{"TesseractAtQ2", tesseract, {0, 0, 0, 1}, 2, true, 0, 0, {}, 0, 0},
        // A negative normal is the same hyperplane; the frame is still x, y, z.
        SectionCase{"TesseractAtMinusQHalf",
                    tesseract,
                    {0, 0, 0, -2},
                    1,
                    true,
                    8,
                    12,
                    {{4, 6}},
                    2,
                    std::sqrt(3.0)},
        // The 12 vertices with q = 0, permutations of (+-1, +-1, 0): a cuboctahedron, edges
        // sqrt 2, radius sqrt 2, 8 triangles and 6 squares.
        SectionCase{"Cell24AtQ0",
                    cell24,
                    {0, 0, 0, 1},
                    0,
                    true,
                    12,
                    24,
                    {{3, 8}, {4, 6}},
                    std::sqrt(2.0),
                    std::sqrt(2.0)},
        // The midpoints of the 24 edges from q = 1 to q = 0, permutations of (+-1, +-1/2, 0):
        // a truncated octahedron, edges sqrt 2 / 2, radius sqrt 5 / 2, 8 hexagons, 6 squares.
        SectionCase{"Cell24AtQHalf",
                    cell24,
                    {0, 0, 0, 1},
                    0.5,
                    true,
                    24,
                    36,
                    {{4, 6}, {6, 8}},
                    std::sqrt(0.5),
                    std::sqrt(1.25)},
        // Midpoints of the four edges from the origin: a regular tetrahedron of edge sqrt 2 / 2.
        SectionCase{"SimplexAtSumHalf",
                    cornerSimplex,
                    {1, 1, 1, 1},
                    0.5,
                    true,
                    4,
                    6,
                    {{3, 4}},
                    std::sqrt(0.5),
                    -1},
        // The big tesseract's cell q = 1000 lies 0.005 (a quarter of the tolerance, 0.02) below
        // q = 1000.005: that hyperplane holds it, and the section is the cube. At 1000.1, five
        // times the tolerance beyond, the hyperplane misses.
        SectionCase{"BigTesseractTouchedWithinTolerance",
                    bigTesseract,
                    {0, 0, 0, 1},
                    1000.005,
                    true,
                    8,
                    12,
                    {{4, 6}},
                    2000,
                    -1},
        SectionCase{"BigTesseractMissedBeyondTolerance",
                    bigTesseract,
                    {0, 0, 0, 1},
                    1000.1,
                    true,
                    0,
                    0,
                    {},
                    0,
                    0},
        // The face 0, e1, e2 in z + q = 0, the rest on one side: the one triangle.
        SectionCase{"SimplexAtZPlusQ0Triangle",
                    cornerSimplex,
                    {0, 0, 1, 1},
                    0,
                    true,
                    3,
                    3,
                    {{3, 1}},
                    0,
                    -1},
        // Not convex: edges only. Its crossings at q = 0 are the eight vertical edges', the
        // dented one's at (0.4, 0.4, 0.4).
        SectionCase{
            "DentedTesseractAtQ0", dentedTesseract, {0, 0, 0, 1}, 0, false, 8, 12, {}, 0, -1}),
    [](const testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

TEST(PolytopeSection, FrameOfAQHyperplaneIsXYZ) {
    const double normal[4] = {0, 0, 0, -3};
    const SectionFrame f = sectionFrame(normal, 6);
    const double expected[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f.axes[a][i], expected[a][i]);
        }
    }
    EXPECT_EQ(f.origin[3], -2); // q = -2
}

TEST(PolytopeSection, FrameOfXPlusQLeavesOutXAndTiltsQ) {
    const double normal[4] = {1, 0, 0, 1};
    const SectionFrame f = sectionFrame(normal, 2);
    const double h = std::sqrt(0.5);
    const double expected[3][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {-h, 0, 0, h}};
    for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(f.axes[a][i], expected[a][i], 1e-15);
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(f.origin[i], i == 0 || i == 3 ? 1 : 0, 1e-15);
    }
}

TEST(PolytopeSection, TesseractAtQ0IsTheCubeItself) {
    const Polytope p = tesseract();
    PolytopeSlicer slicer(p.vertices.size(), p.faces(), p.cells());
    Section s;
    const double normal[4] = {0, 0, 0, 1};
    slicer.slice(p.vertices.data(), sectionFrame(normal, 0), s);
    // Where the q edges cross, in edge order: vertex v and v + 8 for v = 0 .. 7.
    ASSERT_EQ(s.vertices.size(), 8u);
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(s.vertices[v].x, v & 1 ? 1 : -1);
        EXPECT_EQ(s.vertices[v].y, v & 2 ? 1 : -1);
        EXPECT_EQ(s.vertices[v].z, v & 4 ? 1 : -1);
    }
}

TEST(PolytopeSection, DentedVertexCrossesWhereWorkedOut) {
    const Polytope p = dentedTesseract();
    PolytopeSlicer slicer(p.vertices.size(), p.faces(), p.cells());
    Section s;
    const double normal[4] = {0, 0, 0, 1};
    slicer.slice(p.vertices.data(), sectionFrame(normal, 0), s);
    ASSERT_EQ(s.vertices.size(), 8u);
    // From (1, 1, 1, -1) to (0.25, ...): a fifth of the way back from the dent, 1 - 0.8 * 0.75.
    EXPECT_NEAR(s.vertices[7].x, 0.4, 1e-7);
    EXPECT_NEAR(s.vertices[7].y, 0.4, 1e-7);
    EXPECT_NEAR(s.vertices[7].z, 0.4, 1e-7);
    EXPECT_TRUE(s.faces.empty());
}

TEST(PolytopeSection, PolylinesCrossInOrderAndOnceAtAPointOnTheHyperplane) {
    const std::vector<Point4> points = {point(0, 0, 0, -1), point(0, 0, 0, 1),  point(1, 0, 0, 1),
                                        point(1, 0, 0, 0),  point(2, 0, 0, -1), point(5, 5, 5, 2),
                                        point(5, 5, 5, 4),  point(3, 0, 0, 1),  point(3, 0, 0, -3)};
    const std::size_t ends[] = {5, 7, 9};
    const double normal[4] = {0, 0, 0, 1};
    std::vector<Point3> crossings;
    std::vector<std::size_t> crossingEnds;
    slicePolylines(points.data(), ends, 3, sectionFrame(normal, 0), crossings, crossingEnds);
    ASSERT_EQ(crossingEnds, (std::vector<std::size_t>{2, 2, 3}));
    EXPECT_EQ(crossings[0].x, 0);
    EXPECT_EQ(crossings[1].x, 1);
    EXPECT_EQ(crossings[2].x, 3); // a quarter of the way from q = 1 to q = -3
}

TEST(UnitSphere, ScalesByTheLengthAndNamesAPointAtTheOrigin) {
    std::vector<Point4> points = {point(3, 4, 0, 0), point(0, 0, -2, 0), point(0, 0, 0, 0),
                                  point(1, 1, 1, 1)};
    std::vector<Point4> out(points.size());
    EXPECT_EQ(scaleToUnitSphere(points.data(), out.data(), 2), 2u);
    EXPECT_EQ(out[0].x, 0.6f);
    EXPECT_EQ(out[0].y, 0.8f);
    EXPECT_EQ(out[1].z, -1.0f);
    EXPECT_EQ(scaleToUnitSphere(points.data(), out.data(), 4), 2u);
    EXPECT_EQ(out[2].x, 0); // left as it is, and the points after it still scaled
    EXPECT_EQ(out[3].q, 0.5f);
}

TEST(GreatCircleArcs, CutAQuarterCircleIntoEqualAngles) {
    const std::vector<Point4> vertices = {point(1, 0, 0, 0), point(0, 0, 0, 1)};
    const std::vector<Edge> edges = {{0, 1}};
    std::vector<Point4> out(9);
    const ArcsResult r = greatCircleArcs(vertices.data(), edges, 8, out.data());
    EXPECT_EQ(r.problem, ArcProblem::None);
    for (int k = 0; k <= 8; ++k) {
        const double angle = k * std::acos(-1.0) / 16;
        EXPECT_NEAR(out[k].x, std::cos(angle), 1e-7) << k;
        EXPECT_NEAR(out[k].q, std::sin(angle), 1e-7) << k;
        EXPECT_EQ(out[k].y, 0);
    }
    EXPECT_EQ(out[0].x, 1);
    EXPECT_EQ(out[8].q, 1);
}

struct ArcProblemCase {
    const char* name;
    Point4 a, b;
    ArcProblem problem;
    std::uint32_t vertex;
};

class GreatCircleArcProblemTest : public testing::TestWithParam<ArcProblemCase> {};

TEST_P(GreatCircleArcProblemTest, NamesTheEdgeAndTheEnd) {
    const ArcProblemCase& c = GetParam();
    const std::vector<Point4> vertices = {point(0, 1, 0, 0), c.a, c.b, point(0, 0, 0, 1)};
    const std::vector<Edge> edges = {{0, 3}, {1, 2}};
    std::vector<Point4> out(6);
    const ArcsResult r = greatCircleArcs(vertices.data(), edges, 2, out.data());
    EXPECT_EQ(r.problem, c.problem);
    if (c.problem != ArcProblem::None) {
        EXPECT_EQ(r.edge, 1u);
    }
    if (c.problem == ArcProblem::OffSphere) {
        EXPECT_EQ(r.vertex, c.vertex);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, GreatCircleArcProblemTest,
    testing::Values(ArcProblemCase{"WithinTheTolerance", point(1, 0, 0, 0),
                                   point(0, 0, 1.0000005f, 0), ArcProblem::None, 0},
                    ArcProblemCase{"SecondEndOff", point(1, 0, 0, 0), point(0, 0, 1.00001f, 0),
                                   ArcProblem::OffSphere, 2},
                    // 5e-6 off: beyond kOnUnitSphere (1e-6), within ten times it.
                    ArcProblemCase{"FiveMillionthsOff", point(1, 0, 0, 0),
                                   point(0, 0, 1.000005f, 0), ArcProblem::OffSphere, 2},
                    ArcProblemCase{"FirstEndInside", point(0.9f, 0, 0, 0), point(0, 0, 1, 0),
                                   ArcProblem::OffSphere, 1},
                    ArcProblemCase{"Antipodal", point(1, 0, 0, 0), point(-1, 0, 0, 0),
                                   ArcProblem::Antipodal, 0}),
    [](const testing::TestParamInfo<ArcProblemCase>& info) {
        return std::string(info.param.name);
    });

TEST(PolytopeEdges, EachOnceSmallerFirstInOrder) {
    Polytope p;
    p.face({2, 0, 1});
    p.face({1, 2, 3, 3});
    EXPECT_EQ(polytopeEdges(p.faces()),
              (std::vector<Edge>{{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}));
}

} // namespace
