// Polytopes made from their diagrams: the f-vectors of published tables (the 46 Wythoffian
// convex uniform polychora under all 60 diagrams, the snub 24-cell, the grand antiprism, the
// prisms of the uniform polyhedra, the duoprisms), the edge against the circumradius worked out
// apart, the record's own coherence (cells closed and wound outward, planes holding their cells),
// and the diagrams refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "polytope/diagram.h"

namespace {

const double kPi = 3.14159265358979323846;
// The golden ratio. It is also the circumradius of the 600-cell of unit edge, so the Named rows
// use it for the 600-cell and for the two polytopes made from its vertices.
const double kPhi = 1.6180339887498949;

// The circumradius of the Wythoffian polytope of unit edge worked out from the diagram's angles
// alone: with G the matrix of cosines between the mirrors' normals (1 on the diagonal,
// -cos(pi/m) for a branch m, 0 for nodes not joined) the point at distance 1/2 from each ringed
// mirror is the sum of the dual vectors of the ringed normals, halved, and its squared length
// is a quarter of the sum of the entries of G's inverse over the ringed rows and columns.
double wythoffRadius(const std::vector<int>& branches, const std::string& rings) {
    // The right half of each row starts as the identity, so when elimination has turned the left
    // half G into the identity, the right half holds G's inverse. Entry (i, j) of the inverse is
    // then g[i][n + j].
    const std::size_t n = rings.size();
    std::vector<std::vector<double>> g(n, std::vector<double>(2 * n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        g[i][i] = 1;
        g[i][n + i] = 1;
        if (i + 1 < n) {
            // Branch i joins nodes i and i + 1, so branches needs at least n - 1 entries. A branch
            // 3 gives -0.5; a branch 2 gives zero up to rounding, the same as nodes not joined.
            g[i][i + 1] = g[i + 1][i] = -std::cos(kPi / branches[i]);
        }
    }
    // Positive definite means that no pivot met on the way down the diagonal is zero, so rows are
    // never exchanged and the ringed rows keep their places.
    for (std::size_t c = 0; c < n; ++c) { // Gauss-Jordan; G is positive definite
        // The pivot is copied because the loop below also divides g[c][c] itself. Read through a
        // reference it would turn into 1 there, and the entries after it would stay undivided.
        const double pivot = g[c][c];
        for (double& x : g[c]) {
            x /= pivot;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (r != c) {
                // Copied for the same reason as the pivot: the step k == c clears g[r][c] while
                // the rest of the row still needs the factor.
                const double f = g[r][c];
                for (std::size_t k = 0; k < 2 * n; ++k) {
                    g[r][k] -= f * g[c][k];
                }
            }
        }
    }
    // For x3o the inverse of G is 4/3 times (1, 1/2; 1/2, 1). Only the first entry counts, so the
    // sum is 4/3 and the radius sqrt(1/3) = 0.577, that of a unit triangle. For x3x all four
    // entries count, the sum is 4 and the radius 1, that of a unit hexagon.
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (rings[i] == 'x' && rings[j] == 'x') {
                sum += g[i][n + j];
            }
        }
    }
    return std::sqrt(sum / 4);
}

// The circumradius of a product of unit-edged polytopes of these circumradii.
double productRadius(std::initializer_list<double> radii) {
    // The factors lie in subspaces at right angles to each other, so the squares of their radii
    // add. A unit segment (0.5) and a unit square (0.7071) give sqrt(0.25 + 0.5) = 0.866, the
    // circumradius of the unit cube.
    double sum = 0;
    for (const double r : radii) {
        sum += r * r;
    }
    return std::sqrt(sum);
}

// Half an edge, 1/2, is r sin(pi / n), since an edge is seen from the centre under the angle 2 pi
// / n. For n = 6 this gives 1.
double polygon(int n) {
    return 1 / (2 * std::sin(kPi / n));
}

// The n-gonal antiprism of unit edge: its two n-gons of circumradius r a height h apart, h^2 =
// 1 - (2 r sin(pi / 2n))^2 so that the side edges are 1 too.
double antiprism(int n) {
    // One n-gon is turned by pi / n against the other, so s is how far a side edge runs sideways,
    // and 1 - s^2 is the squared height. The centre lies at half the height, hence the division by
    // 4. For n = 3, r^2 and s^2 are both 1/3, so the radius is sqrt(1/3 + 1/6) = 0.7071, that of
    // the octahedron.
    const double r = polygon(n), s = 2 * r * std::sin(kPi / (2 * n));
    return std::sqrt(r * r + (1 - s * s) / 4);
}

// The snubs need given numbers because wythoffRadius knows only ringed and unringed nodes, not
// alternated ones.
const double kSnubCube = 1.3437133737446017;         // published, unit edge
const double kSnubDodecahedron = 2.1558373751156397; // published, unit edge

// One expected polytope. The rows are filled by position, so the order of the fields matters. In
// the parameterized suites the name becomes part of the test's name, so it has to be unique within
// its suite and made of letters, digits and underscores. The diagram is only pointed to, so its
// text must outlive the case.
struct MadeCase {
    const char* name;
    const char* diagram;
    std::size_t vertices, edges, faces, cells;
    // The polytopes are made with circumradius 1, so the edge to expect is the inverse of this: 1
    // for the tesseract, 1.4142 for the 16-cell with its sqrt(0.5).
    double radiusPerEdge; // the circumradius of the polytope of unit edge
};

// GoogleTest finds this by argument lookup and shows a failing row as its diagram instead of its
// bytes.
void PrintTo(const MadeCase& c, std::ostream* os) {
    *os << c.diagram;
}

// Each coordinate is widened to double before the subtraction, so measuring adds no float rounding
// of its own to that of the stored vertices.
double length(Point4 a, Point4 b) {
    const double d[4] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z,
                         double(a.q) - b.q};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
}

// Counts, the one edge length and the circumradius 1.
void expectShape(const MadeCase& c, const Polytope& p) {
    // The four counts are expected, not asserted, so that a wrong polytope reports all of them at
    // once. The loops below assert, so the first bad vertex or edge ends this function, though not
    // the test that called it.
    EXPECT_EQ(p.vertices.size(), c.vertices);
    EXPECT_EQ(p.edges.size(), c.edges);
    EXPECT_EQ(p.faceCount(), c.faces);
    EXPECT_EQ(p.cellCount(), c.cells);
    const Point4 origin;
    for (const Point4& v : p.vertices) {
        // Coordinates are floats, whose steps just below 1 are about 6e-8, so 2e-7 leaves room for
        // a few roundings and no more.
        ASSERT_NEAR(length(v, origin), 1.0, 2e-7);
    }
    for (const Edge& e : p.edges) {
        ASSERT_NEAR(length(p.vertices[e.first], p.vertices[e.second]), 1 / c.radiusPerEdge, 2e-7)
            << "edge " << e.first << "-" << e.second;
    }
}

// Three orthonormal vectors at right angles to the unit n: Gram-Schmidt on the axes.
std::vector<std::array<double, 4>> hyperplaneBasis(const double* n) {
    // With n = (1, 0, 0, 0) the first axis leaves nothing and is skipped, and the other three form
    // the basis. With n = (0, 0, 0, 1) the first three are taken and the loop stops. The result
    // can hold fewer than three vectors if too many axes are skipped, so the caller checks its
    // size.
    std::vector<std::array<double, 4>> basis;
    for (int axis = 0; axis < 4 && basis.size() < 3; ++axis) {
        std::array<double, 4> e{0, 0, 0, 0};
        e[axis] = 1;
        // Takes away the part of e that runs along a vector. It does not divide by that vector's
        // length, so it is right only for unit vectors: n itself and the basis vectors already
        // scaled below.
        const auto remove = [&e](const double* along) {
            const double d = e[0] * along[0] + e[1] * along[1] + e[2] * along[2] + e[3] * along[3];
            for (int k = 0; k < 4; ++k) {
                e[k] -= d * along[k];
            }
        };
        remove(n);
        for (const auto& b : basis) {
            remove(b.data());
        }
        const double l = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3]);
        // An axis close to the span of n and the earlier vectors leaves a short remainder whose
        // direction would be largely rounding error once scaled up to length 1, so such an axis is
        // passed over.
        if (l > 0.3) {
            for (double& x : e) {
                x /= l;
            }
            basis.push_back(e);
        }
    }
    return basis;
}

// The determinant of the rows a, b, c, d, by elimination.
double det4(const double* a, const double* b, const double* cc, const double* d) {
    // Elimination overwrites its matrix, so it works on a copy and leaves the caller's vectors
    // alone. The rows have to be independent. The caller passes four orthonormal ones, so the
    // result is near 1 or -1 and only its sign is used.
    double m[4][4];
    for (int k = 0; k < 4; ++k) {
        m[0][k] = a[k];
        m[1][k] = b[k];
        m[2][k] = cc[k];
        m[3][k] = d[k];
    }
    double result = 1;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) {
                pivot = r;
            }
        }
        // Exchanging two rows changes the sign of a determinant, so the sign has to be turned with
        // each exchange. The whole purpose here is that sign.
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            result = -result;
        }
        result *= m[col][col];
        for (int r = col + 1; r < 4; ++r) {
            const double f = m[r][col] / m[col][col];
            for (int k = col; k < 4; ++k) {
                m[r][k] -= f * m[col][k];
            }
        }
    }
    return result;
}

// Each cell's faces, wound as seen from outside it, are a closed surface: each of its edges run
// once each way. And the volume the divergence theorem gives of them, in coordinates of the
// cell's hyperplane turned as (u, v, w, outward normal) is, is positive: wound outward.
void expectCellsWoundOutward(const Polytope& p) {
    // Each face lies between exactly two cells, hence two entries a face. Both sizes are asserted
    // before the loop, which indexes cellPlanes by cell.
    ASSERT_EQ(p.faceCells.size(), 2 * p.faceCount());
    ASSERT_EQ(p.cellPlanes.size(), p.cellCount());
    for (std::size_t c = 0; c < p.cellCount(); ++c) {
        // Counts how often each directed edge, from one vertex to the next, is run by the faces of
        // this one cell.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> runs;
        const double* n = p.cellPlanes[c].normal;
        const std::vector<std::array<double, 4>> basis = hyperplaneBasis(n);
        ASSERT_EQ(basis.size(), 3u);
        // The basis comes out left- or right-handed depending on the normal. Negating one of its
        // vectors changes the determinant's sign, so this factor, put on the third coordinate in
        // local, gives every cell the same handedness. Without it the sign of the volume would say
        // nothing about the winding.
        const double turn = det4(basis[0].data(), basis[1].data(), basis[2].data(), n) < 0 ? -1 : 1;
        // The coordinate along the normal is dropped. It is the same for all vertices of the cell,
        // up to rounding, so the cell's shape in three dimensions is kept whole.
        const auto local = [&](std::uint32_t vertex) {
            const Point4 v = p.vertices[vertex];
            const double x[4] = {v.x, v.y, v.z, v.q};
            std::array<double, 3> out{};
            for (int a = 0; a < 3; ++a) {
                out[a] = x[0] * basis[a][0] + x[1] * basis[a][1] + x[2] * basis[a][2] +
                         x[3] * basis[a][3];
            }
            out[2] *= turn;
            return out;
        };
        double volume = 0;
        // Cells and faces are stored as runs in flat arrays: a run goes from its begin up to, but
        // not including, its end, here over cellFaces and below over faceVertices.
        for (std::size_t i = p.cellBegin(c); i < p.cellEnds[c]; ++i) {
            const std::uint32_t f = p.cellFaces[i];
            std::vector<std::uint32_t> corners(p.faceVertices.begin() + p.faceBegin(f),
                                               p.faceVertices.begin() + p.faceEnds[f]);
            // A face is stored once, in one order, but its two cells look at it from opposite
            // sides. The copy of its corners is reversed where the stored order is not the outward
            // one for this cell.
            if (!p.turnsOutwardIn(f, c)) {
                std::reverse(corners.begin(), corners.end());
            }
            const std::array<double, 3> o = local(corners[0]);
            for (std::size_t k = 0; k < corners.size(); ++k) {
                // The remainder closes the ring, so the last corner runs back to the first.
                ++runs[{corners[k], corners[(k + 1) % corners.size()]}];
                // The face is cut into a fan of triangles from corner 0. A square gives (0, 1, 2)
                // at k = 1 and (0, 2, 3) at k = 2, and a triangle gives just one.
                if (k >= 1 && k + 1 < corners.size()) {
                    const std::array<double, 3> a = local(corners[k]), b = local(corners[k + 1]);
                    // The triple product o . (a x b) is six times the signed volume of the
                    // tetrahedron from the origin to this triangle. The factor six is left in,
                    // since only the sign of the sum is tested. Over a closed surface the sum does
                    // not depend on where the origin lies.
                    volume += o[0] * (a[1] * b[2] - a[2] * b[1]) -
                              o[1] * (a[0] * b[2] - a[2] * b[0]) +
                              o[2] * (a[0] * b[1] - a[1] * b[0]);
                }
            }
        }
        // Needed besides the edge check below: turning every face of a cell round would still run
        // each edge once each way, and only the volume would change its sign.
        EXPECT_GT(volume, 0) << "cell " << c;
        // Two neighbouring faces wound alike run their common edge in opposite directions. If one
        // were turned, a direction would be counted twice or its reverse would be absent; a face
        // left out also shows as an absent reverse.
        for (const auto& run : runs) {
            EXPECT_EQ(run.second, 1) << "cell " << c;
            EXPECT_EQ(runs.count({run.first.second, run.first.first}), 1u) << "cell " << c;
        }
    }
}

// Each cell's vertices on its plane, every vertex inside every cell's plane.
void expectPlanesHoldTheCells(const Polytope& p) {
    for (std::size_t c = 0; c < p.cellCount(); ++c) {
        const CellPlane& plane = p.cellPlanes[c];
        const double* n = plane.normal;
        // Normals are doubles and are held to 1e-12, while the distances below are measured to
        // float vertices and so get the wider 1e-6.
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] + n[3] * n[3], 1.0, 1e-12);
        // The binary search below needs this list in ascending order. Unsorted, vertices of the
        // cell could be missed and then judged as ones that must lie inside.
        const std::vector<std::uint32_t> mine = p.cellVertices(c);
        for (std::uint32_t v = 0; v < p.vertices.size(); ++v) {
            const Point4 x = p.vertices[v];
            // The signed distance from the plane, as the normal has length 1: negative on the
            // inner side, where the polytope lies.
            const double d = n[0] * x.x + n[1] * x.y + n[2] * x.z + n[3] * x.q - plane.offset;
            if (std::binary_search(mine.begin(), mine.end(), v)) {
                EXPECT_NEAR(d, 0.0, 1e-6) << "cell " << c << " vertex " << v;
            } else {
                // Strictly inside, by more than the tolerance: a vertex on the plane but absent
                // from the cell's list fails, as it would if one cell had been split into two on
                // the same plane.
                EXPECT_LT(d, -1e-6) << "cell " << c << " vertex " << v;
            }
        }
    }
}

class MadePolytopeTest : public testing::TestWithParam<MadeCase> {};

// The one body run for the Wythoffian, Named and Prisms tables alike. makePolytope returns the
// problem as text, empty when it succeeded, so a refusal ends the test before an unfilled polytope
// is measured.
TEST_P(MadePolytopeTest, HasThePublishedShape) {
    const MadeCase& c = GetParam();
    Polytope p;
    ASSERT_EQ(makePolytope(c.diagram, p), "");
    expectShape(c, p);
    // The plane check tests every vertex against every cell, which for x5x3x3x would be 14400 *
    // 2640, about 38 million tests. Larger polytopes are therefore checked only for counts, radius
    // and edge length.
    if (p.vertices.size() <= 2000) {
        expectCellsWoundOutward(p);
        expectPlanesHoldTheCells(p);
    }
}

// x m o ... written as branches and rings, the expected radius from them.
MadeCase wythoff(const char* name, const char* diagram, std::size_t v, std::size_t e, std::size_t f,
                 std::size_t c) {
    // Each character other than x and o is taken as a branch of a single digit, so a diagram given
    // here can hold neither spaces nor branches of 10 or more. From x4o3x3o come the branches 4,
    // 3, 3 and the rings xoxo.
    std::vector<int> branches;
    std::string rings;
    for (const char* at = diagram; *at != 0; ++at) {
        if (*at == 'x' || *at == 'o') {
            rings += *at;
        } else {
            branches.push_back(*at - '0');
        }
    }
    return {name, diagram, v, e, f, c, wythoffRadius(branches, rings)};
}

// The f-vectors of the uniform polychora as published, each diagram of the four groups; a diagram
// read backwards is the same polytope.
INSTANTIATE_TEST_SUITE_P(
    Wythoffian, MadePolytopeTest,
    testing::Values(
        wythoff("pen", "x3o3o3o", 5, 10, 10, 5), wythoff("rap", "o3x3o3o", 10, 30, 30, 10),
        wythoff("rap_backwards", "o3o3x3o", 10, 30, 30, 10),
        wythoff("pen_backwards", "o3o3o3x", 5, 10, 10, 5),
        wythoff("tip", "x3x3o3o", 20, 40, 30, 10),
        wythoff("tip_backwards", "o3o3x3x", 20, 40, 30, 10),
        wythoff("srip", "x3o3x3o", 30, 90, 80, 20),
        wythoff("srip_backwards", "o3x3o3x", 30, 90, 80, 20),
        wythoff("spid", "x3o3o3x", 20, 60, 70, 30), wythoff("deca", "o3x3x3o", 30, 60, 40, 10),
        wythoff("grip", "x3x3x3o", 60, 120, 80, 20),
        wythoff("grip_backwards", "o3x3x3x", 60, 120, 80, 20),
        wythoff("prip", "x3x3o3x", 60, 150, 120, 30),
        wythoff("prip_backwards", "x3o3x3x", 60, 150, 120, 30),
        wythoff("gippid", "x3x3x3x", 120, 240, 150, 30), wythoff("tes", "x4o3o3o", 16, 32, 24, 8),
        wythoff("rit", "o4x3o3o", 32, 96, 88, 24),
        wythoff("ico_as_rectified_hex", "o4o3x3o", 24, 96, 96, 24),
        wythoff("hex", "o4o3o3x", 8, 24, 32, 16), wythoff("tat", "x4x3o3o", 64, 128, 88, 24),
        wythoff("srit", "x4o3x3o", 96, 288, 248, 56),
        wythoff("sidpith", "x4o3o3x", 64, 192, 208, 80),
        wythoff("tah", "o4x3x3o", 96, 192, 120, 24), wythoff("thex", "o4o3x3x", 48, 120, 96, 24),
        wythoff("rico_as_small_rhombated_hex", "o4x3o3x", 96, 288, 240, 48),
        wythoff("grit", "x4x3x3o", 192, 384, 248, 56),
        wythoff("proh", "x4x3o3x", 192, 480, 368, 80),
        wythoff("prit", "x4o3x3x", 192, 480, 368, 80),
        wythoff("tico_as_great_rhombated_hex", "o4x3x3x", 192, 384, 240, 48),
        wythoff("gidpith", "x4x3x3x", 384, 768, 464, 80), wythoff("ico", "x3o4o3o", 24, 96, 96, 24),
        wythoff("ico_backwards", "o3o4o3x", 24, 96, 96, 24),
        wythoff("rico", "o3x4o3o", 96, 288, 240, 48),
        wythoff("rico_backwards", "o3o4x3o", 96, 288, 240, 48),
        wythoff("tico", "x3x4o3o", 192, 384, 240, 48),
        wythoff("tico_backwards", "o3o4x3x", 192, 384, 240, 48),
        wythoff("srico", "x3o4x3o", 288, 864, 720, 144),
        wythoff("srico_backwards", "o3x4o3x", 288, 864, 720, 144),
        wythoff("spic", "x3o4o3x", 144, 576, 672, 240),
        wythoff("cont", "o3x4x3o", 288, 576, 336, 48),
        wythoff("grico", "x3x4x3o", 576, 1152, 720, 144),
        wythoff("grico_backwards", "o3x4x3x", 576, 1152, 720, 144),
        wythoff("prico", "x3x4o3x", 576, 1440, 1104, 240),
        wythoff("prico_backwards", "x3o4x3x", 576, 1440, 1104, 240),
        wythoff("gippic", "x3x4x3x", 1152, 2304, 1392, 240),
        wythoff("hi", "x5o3o3o", 600, 1200, 720, 120),
        wythoff("rahi", "o5x3o3o", 1200, 3600, 3120, 720),
        wythoff("rox", "o5o3x3o", 720, 3600, 3600, 720),
        wythoff("ex", "o5o3o3x", 120, 720, 1200, 600),
        wythoff("thi", "x5x3o3o", 2400, 4800, 3120, 720),
        wythoff("srahi", "x5o3x3o", 3600, 10800, 9120, 1920),
        wythoff("sidpixhi", "x5o3o3x", 2400, 7200, 7440, 2640),
        wythoff("xhi", "o5x3x3o", 3600, 7200, 4320, 720),
        wythoff("tex", "o5o3x3x", 1440, 4320, 3600, 720),
        wythoff("srix", "o5x3o3x", 3600, 10800, 8640, 1440),
        wythoff("grahi", "x5x3x3o", 7200, 14400, 9120, 1920),
        wythoff("prix", "x5x3o3x", 7200, 18000, 13440, 2640),
        wythoff("prahi", "x5o3x3x", 7200, 18000, 13440, 2640),
        wythoff("grix", "o5x3x3x", 7200, 14400, 8640, 1440),
        wythoff("gidpixhi", "x5x3x3x", 14400, 28800, 17040, 2640),
        wythoff("ex_backwards", "x3o3o5o", 120, 720, 1200, 600),
        wythoff("hi_backwards", "o3o3o5x", 600, 1200, 720, 120),
        wythoff("tes_backwards", "o3o3o4x", 16, 32, 24, 8)),
    [](const testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

// The regular polychora by name, the snub 24-cell and the grand antiprism: each of the last two
// takes 96 and 100 of the 600-cell's vertices, so has its edge for the same circumradius.
INSTANTIATE_TEST_SUITE_P(
    Named, MadePolytopeTest,
    testing::Values(MadeCase{"five_cell", "5-cell", 5, 10, 10, 5, std::sqrt(0.4)},
                    MadeCase{"tesseract", "tesseract", 16, 32, 24, 8, 1},
                    MadeCase{"eight_cell", "8-cell", 16, 32, 24, 8, 1},
                    MadeCase{"sixteen_cell", "16-cell", 8, 24, 32, 16, std::sqrt(0.5)},
                    MadeCase{"twenty_four_cell", "24-cell", 24, 96, 96, 24, 1},
                    MadeCase{"hundred_twenty_cell", "120-cell", 600, 1200, 720, 120,
                             kPhi* kPhi* std::sqrt(2.0)},
                    MadeCase{"six_hundred_cell", "600-cell", 120, 720, 1200, 600, kPhi},
                    MadeCase{"any_case", "Tesseract", 16, 32, 24, 8, 1},
                    MadeCase{"snub_24_cell", "s3s4o3o", 96, 432, 480, 144, kPhi},
                    MadeCase{"snub_24_cell_by_name", "snub 24-cell", 96, 432, 480, 144, kPhi},
                    MadeCase{"grand_antiprism", "grand antiprism", 100, 500, 720, 320, kPhi},
                    MadeCase{"demitesseract", "s4o3o3o", 8, 24, 32, 16, std::sqrt(0.5)}),
    [](const testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

// A prism of a polyhedron (v, e, f): 2v vertices, 2e + v edges, 2f + e faces, f + 2 cells.
MadeCase prism(const char* name, const char* diagram, std::size_t v, std::size_t e, std::size_t f,
               double radius) {
    // The prism is two copies of the polyhedron joined by v edges. Its e edges sweep out squares
    // and its f faces sweep out cells, to which the two copies add 2. The cube (8, 12, 6) gives
    // 16, 32, 24, 8, the tesseract. The 0.5 is the circumradius of the unit segment.
    return {name, diagram, 2 * v, 2 * e + v, 2 * f + e, f + 2, productRadius({0.5, radius})};
}

// Borrows wythoff for its reading of the diagram and its radius. The counts are not used, so they
// are passed as zeros.
double polyhedron(const char* diagram) {
    return wythoff("", diagram, 0, 0, 0, 0).radiusPerEdge;
}

// The prisms of the Platonic and Archimedean solids, the polyhedra's (v, e, f) as published.
INSTANTIATE_TEST_SUITE_P(
    Prisms, MadePolytopeTest,
    testing::Values(
        prism("tetrahedral", "x x3o3o", 4, 6, 4, polyhedron("x3o3o")),
        prism("truncated_tetrahedral", "x x3x3o", 12, 18, 8, polyhedron("x3x3o")),
        prism("octahedral", "x o4o3x", 6, 12, 8, polyhedron("o4o3x")),
        prism("cubic", "x x4o3o", 8, 12, 6, polyhedron("x4o3o")),
        prism("cuboctahedral", "x o4x3o", 12, 24, 14, polyhedron("o4x3o")),
        prism("truncated_cubic", "x x4x3o", 24, 36, 14, polyhedron("x4x3o")),
        prism("truncated_octahedral", "x o4x3x", 24, 36, 14, polyhedron("o4x3x")),
        prism("rhombicuboctahedral", "x x4o3x", 24, 48, 26, polyhedron("x4o3x")),
        prism("truncated_cuboctahedral", "x x4x3x", 48, 72, 26, polyhedron("x4x3x")),
        prism("snub_cubic", "x s4s3s", 24, 60, 38, kSnubCube),
        prism("icosahedral", "x o5o3x", 12, 30, 20, polyhedron("o5o3x")),
        prism("dodecahedral", "x x5o3o", 20, 30, 12, polyhedron("x5o3o")),
        prism("icosidodecahedral", "x o5x3o", 30, 60, 32, polyhedron("o5x3o")),
        prism("truncated_dodecahedral", "x x5x3o", 60, 90, 32, polyhedron("x5x3o")),
        prism("truncated_icosahedral", "x o5x3x", 60, 90, 32, polyhedron("o5x3x")),
        prism("rhombicosidodecahedral", "x x5o3x", 60, 120, 62, polyhedron("x5o3x")),
        prism("truncated_icosidodecahedral", "x x5x3x", 120, 180, 62, polyhedron("x5x3x")),
        prism("snub_dodecahedral", "x s5s3s", 60, 150, 92, kSnubDodecahedron),
        prism("dodecahedral_segment_last", "x5o3o x", 20, 30, 12, polyhedron("x5o3o")),
        prism("dodecahedral_branch_2", "x2x5o3o", 20, 30, 12, polyhedron("x5o3o")),
        prism("icosahedral_as_snub_tetrahedral", "x s3s3s", 12, 30, 20, polyhedron("o5o3x")),
        prism("icosahedral_as_snub_octahedral", "x s3s4o", 12, 30, 20, polyhedron("o5o3x")),
        prism("tetrahedral_as_alternated_cubic", "x s4o3o", 4, 6, 4, polyhedron("x3o3o")),
        prism("triangular_antiprismatic", "x s2s6o", 6, 12, 8, antiprism(3)),
        prism("square_antiprismatic", "x s2s8o", 8, 16, 10, antiprism(4)),
        prism("pentagonal_antiprismatic", "x s2s10o", 10, 20, 12, antiprism(5)),
        prism("pentagonal_prismatic_as_duoprism", "x x x5o", 10, 15, 7,
              productRadius({0.5, polygon(5)}))),
    [](const testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

// Every duoprism p-q, 3 <= p, q <= 64: pq vertices, 2pq edges, pq + p + q faces, p + q cells.
TEST(MadePolytope, EveryDuoprismHasItsShape) {
    // Both orders of each pair are made, 62 * 62 = 3844 diagrams. For 4 and 4 the formulas give
    // 16, 32, 24 and 8 with radius sqrt(0.5 + 0.5) = 1, the tesseract.
    for (int a = 3; a <= 64; ++a) {
        for (int b = 3; b <= 64; ++b) {
            const std::string diagram = "x" + std::to_string(a) + "o x" + std::to_string(b) + "o";
            const std::size_t ab = static_cast<std::size_t>(a * b);
            // The case points into the local diagram string, which lives until the end of this
            // turn of the loop. The name stays empty because no test is named after it.
            const MadeCase c{"",
                             diagram.c_str(),
                             ab,
                             2 * ab,
                             ab + a + b,
                             static_cast<std::size_t>(a + b),
                             productRadius({polygon(a), polygon(b)})};
            Polytope p;
            ASSERT_EQ(makePolytope(diagram, p), "") << diagram;
            SCOPED_TRACE(diagram);
            expectShape(c, p);
            // Stops at the first diagram that fails, since a fault common to all of them would
            // otherwise be reported thousands of times.
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// Every antiprismatic prism up to the 64-gonal: 4n vertices, 10n edges, 8n + 4 faces, 2n + 4 cells.
TEST(MadePolytope, EveryAntiprismaticPrismHasItsShape) {
    for (int n = 3; n <= 64; ++n) {
        // The branch is 2n because alternation keeps every second vertex, making n-gons out of
        // 2n-gons. For n = 3 the diagram is x s2s6o with 12 vertices, 30 edges, 28 faces and 10
        // cells, the same as the triangular row of the Prisms table.
        const std::string diagram = "x s2s" + std::to_string(2 * n) + "o";
        const std::size_t m = static_cast<std::size_t>(n);
        const MadeCase c{"",
                         diagram.c_str(),
                         4 * m,
                         10 * m,
                         8 * m + 4,
                         2 * m + 4,
                         productRadius({0.5, antiprism(n)})};
        Polytope p;
        ASSERT_EQ(makePolytope(diagram, p), "") << diagram;
        SCOPED_TRACE(diagram);
        expectShape(c, p);
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

// The tesseract's and 600-cell's stated places: (+-1/2, ..) and the 600-cell's 120 vertices.
TEST(MadePolytope, RegularOnesLieWhereStated) {
    Polytope t;
    ASSERT_EQ(makePolytope("tesseract", t), "");
    for (const Point4& v : t.vertices) {
        for (const float x : {v.x, v.y, v.z, v.q}) {
            // Compared exactly, as 0.5 has an exact float. Four such coordinates give the squared
            // length 4 * 0.25 = 1.
            EXPECT_EQ(std::fabs(x), 0.5f);
        }
    }
    Polytope s;
    ASSERT_EQ(makePolytope("600-cell", s), "");
    // The 600-cell's vertices fall into three kinds: one coordinate +-1 and the rest 0, all four
    // +-1/2, and one 0 with one +-1/2 beside two golden-ratio values, about 0.809 and 0.309. 8 +
    // 16 + 96 makes all 120, so a vertex of no kind leaves a count short.
    std::size_t axes = 0, halves = 0, golden = 0;
    for (const Point4& v : s.vertices) {
        int zeros = 0, ones = 0, half = 0;
        for (const float x : {v.x, v.y, v.z, v.q}) {
            zeros += std::fabs(x) < 1e-6f;
            ones += std::fabs(std::fabs(x) - 1) < 1e-6f;
            half += std::fabs(std::fabs(x) - 0.5f) < 1e-6f;
        }
        axes += zeros == 3 && ones == 1;
        halves += half == 4;
        golden += zeros == 1 && half == 1;
    }
    EXPECT_EQ(axes, 8u);
    EXPECT_EQ(halves, 16u);
    EXPECT_EQ(golden, 96u);
}

// A diagram that must be refused and the complete message expected for it. The message is compared
// word for word, so a change of wording in the maker has to be made here too.
struct RefusedCase {
    const char* name;
    const char* diagram;
    const char* problem;
};

class RefusedDiagramTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDiagramTest, SaysWhatAndWhere) {
    Polytope p;
    EXPECT_EQ(makePolytope(GetParam().diagram, p), GetParam().problem);
    // A refusal must leave no half-made polytope behind: neither vertices nor cells.
    EXPECT_TRUE(p.vertices.empty());
    EXPECT_FALSE(p.hasCells());
}

// Positions in the messages count characters from 1, spaces included: in x3o3q3o the q is
// character 5. A branch 2 separates parts just as a space does, so in x3o3o2o the last o is a part
// of its own at character 7. The last row is just past the limit, with 1001 * 1000 = 1001000
// vertices.
INSTANTIATE_TEST_SUITE_P(
    Diagrams, RefusedDiagramTest,
    testing::Values(
        RefusedCase{"empty", "", "the diagram is empty"},
        RefusedCase{"blank", "   ", "the diagram is empty"},
        RefusedCase{"unknown_node", "x3o3q3o",
                    "'q' at character 5 is not a node (x ringed, o unringed, s alternated)"},
        RefusedCase{"control_byte", "x3\x1b",
                    "'\\x1b' at character 3 is not a node (x ringed, o "
                    "unringed, s alternated)"},
        RefusedCase{"no_branch", "x3oo3o", "no branch between the nodes at character 3 and 4"},
        RefusedCase{"trailing_branch", "x4o3o3",
                    "the branch 3 at character 6 has no node after it"},
        RefusedCase{"leading_branch", "3x3o3o3o",
                    "the branch at character 1 has no node before it"},
        RefusedCase{"branch_one", "x1o3o3o",
                    "the branch 1 at character 2 is below 2 (a branch is a whole number from 2; 2 "
                    "for nodes not joined)"},
        RefusedCase{"star", "x5/2o3o3o",
                    "the branch 5/2 at character 2 makes a star polytope, which is not convex"},
        RefusedCase{"huge_branch", "x12345678o x3o",
                    "the branch 12345678 at character 2 is too large"},
        RefusedCase{"tab", "x4o\t3o3o",
                    "'\\x09' at character 4 is neither a branch nor a space between parts"},
        RefusedCase{"not_linear", "x3o3o *b3o",
                    "'*' at character 7: only linear diagrams (a chain of nodes) are made"},
        RefusedCase{"no_ring", "o3o3o3o",
                    "the part o3o3o3o at character 1 has no ringed node, so makes no polytope"},
        RefusedCase{"no_ring_in_a_part", "x3o o3o",
                    "the part o3o at character 5 has no ringed node, so makes no polytope"},
        RefusedCase{"no_ring_after_a_two", "x3o3o2o",
                    "the part o at character 7 has no ringed node, so makes no polytope"},
        RefusedCase{"too_few_nodes", "x4o3o",
                    "the diagram has 3 nodes; a polychoron's has 4 in all (x4o3o3o, x x4o3o, x5o "
                    "x6o)"},
        RefusedCase{"too_many_nodes", "x3o3o3o3o",
                    "the diagram has 5 nodes; a polychoron's has 4 in all (x4o3o3o, x x4o3o, x5o "
                    "x6o)"},
        RefusedCase{"tiling", "x3o6o x",
                    "the nodes from character 1 to 5 make the group [3,6], which is not finite: no "
                    "polytope (the finite ones are [m], [3,3], [4,3], [5,3], [3,3,3], [4,3,3], "
                    "[3,4,3], [5,3,3] and these backwards)"},
        RefusedCase{"hyperbolic", "x4o3o5o",
                    "the nodes from character 1 to 7 make the group [4,3,5], which is not finite: "
                    "no polytope (the finite ones are [m], [3,3], [4,3], [5,3], [3,3,3], [4,3,3], "
                    "[3,4,3], [5,3,3] and these backwards)"},
        RefusedCase{"mixed", "x3s4o3o",
                    "the part x3s4o3o at character 1 mixes ringed (x) and "
                    "alternated (s) nodes"},
        RefusedCase{"odd_alternation", "s3o3o3o",
                    "the branch 3 at character 2 joins an alternated node to an unringed one: an "
                    "alternation needs an even branch there"},
        RefusedCase{"no_uniform_snub", "s3s3s3s",
                    "the part s3s3s3s at character 1: no alternation of it has edges all of one "
                    "length, so makes no uniform polytope"},
        RefusedCase{"flat_alternation", "x s4o x",
                    "the part s4o at character 3: its alternation is flat, so makes no uniform "
                    "polytope"},
        RefusedCase{"too_many_vertices", "x1001o x1000o",
                    "it has 1001000 vertices, more than the 1000000 a polytope is made with"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

} // namespace
