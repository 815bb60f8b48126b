// Cells found from vertices and faces alone: the same cells as the construction makes for every
// kind of polytope it makes, whatever way the faces are written (turned, cut in two, rounded to
// a file's five decimals); and the boundaries that are no convex polytope's refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "polytope/cells.h"
#include "polytope/diagram.h"

namespace {

// The polytope's vertices and faces only, as a file holds them.
Polytope bare(const Polytope& p) {
    Polytope out;
    out.vertices = p.vertices;
    out.faceVertices = p.faceVertices;
    out.faceEnds = p.faceEnds;
    return out;
}

// Each cell as the set of its faces' vertex sets, so that cells compare whatever the numbering.
std::set<std::set<std::set<std::uint32_t>>> cellShapes(const Polytope& p) {
    std::set<std::set<std::set<std::uint32_t>>> cells;
    for (std::size_t c = 0; c < p.cellCount(); ++c) {
        std::set<std::set<std::uint32_t>> faces;
        for (std::size_t i = p.cellBegin(c); i < p.cellEnds[c]; ++i) {
            const std::size_t f = p.cellFaces[i];
            faces.insert(std::set<std::uint32_t>(p.faceVertices.begin() + p.faceBegin(f),
                                                 p.faceVertices.begin() + p.faceEnds[f]));
        }
        cells.insert(faces);
    }
    return cells;
}

Polytope made(const char* diagram) {
    Polytope p;
    EXPECT_EQ(makePolytope(diagram, p), "");
    return p;
}

class FoundCellsTest : public testing::TestWithParam<const char*> {};

// The cells found are the construction's, and so are the ways the faces turn in them.
TEST_P(FoundCellsTest, AreTheConstructions) {
    const Polytope p = made(GetParam());
    Polytope found = bare(p);
    ASSERT_EQ(findCells(found, kCellTolerance), "");
    EXPECT_EQ(found.cellCount(), p.cellCount());
    EXPECT_EQ(cellShapes(found), cellShapes(p));
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        const auto same = [&](std::uint32_t a, std::uint32_t b) {
            return found.cellVertices(a) == p.cellVertices(b);
        };
        EXPECT_TRUE(same(found.faceCells[2 * f], p.faceCells[2 * f])) << "face " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Made, FoundCellsTest,
                         testing::Values("5-cell", "tesseract", "16-cell", "24-cell", "120-cell",
                                         "600-cell", "snub 24-cell", "grand antiprism", "x3x3x5x",
                                         "x3o4x3o", "x5o x6o", "x3o x64o", "x300o x300o", "x x5o3o",
                                         "x s5s3s", "x s2s8o"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c != 0; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// Every face written the other way round: the same cells, each face's two cells swapped.
TEST(FoundCells, FacesTurnedTheOtherWaySwapTheirCells) {
    const Polytope p = made("x3x4o3o");
    Polytope turned = bare(p);
    for (std::size_t f = 0; f < turned.faceCount(); ++f) {
        std::reverse(turned.faceVertices.begin() + turned.faceBegin(f),
                     turned.faceVertices.begin() + turned.faceEnds[f]);
    }
    ASSERT_EQ(findCells(turned, kCellTolerance), "");
    ASSERT_EQ(cellShapes(turned), cellShapes(p));
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        EXPECT_EQ(turned.cellVertices(turned.faceCells[2 * f]),
                  p.cellVertices(p.faceCells[2 * f + 1]));
    }
}

// The tesseract's squares each cut in two triangles along a diagonal: 48 faces, 8 cells of 12.
TEST(FoundCells, FacesCutInTwoStayInTheirCells) {
    const Polytope p = made("tesseract");
    Polytope cut;
    cut.vertices = p.vertices;
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        const std::uint32_t* c = &p.faceVertices[p.faceBegin(f)];
        for (const std::vector<std::uint32_t>& half :
             {std::vector<std::uint32_t>{c[0], c[1], c[2]},
              std::vector<std::uint32_t>{c[0], c[2], c[3]}}) {
            cut.faceVertices.insert(cut.faceVertices.end(), half.begin(), half.end());
            cut.faceEnds.push_back(cut.faceVertices.size());
        }
    }
    ASSERT_EQ(findCells(cut, kCellTolerance), "");
    ASSERT_EQ(cut.cellCount(), 8u);
    for (std::size_t c = 0; c < 8; ++c) {
        EXPECT_EQ(cut.cellEnds[c] - cut.cellBegin(c), 12u);
        EXPECT_EQ(cut.cellVertices(c).size(), 8u);
    }
}

// The same with vertex 0 moved 3e-4 along q: every triangle is flat and each two of a square
// still lie in one plane within the 1e-3 that says so, but the cube at q = -1/2 holding the
// vertex is bent three times more than the cells' flatness allows.
TEST(FoundCells, ACellBentMoreThanItsToleranceHasNone) {
    Polytope cut = bare(made("tesseract"));
    Polytope halves;
    halves.vertices = cut.vertices;
    for (std::size_t f = 0; f < cut.faceCount(); ++f) {
        const std::uint32_t* c = &cut.faceVertices[cut.faceBegin(f)];
        for (const std::vector<std::uint32_t>& half :
             {std::vector<std::uint32_t>{c[0], c[1], c[2]},
              std::vector<std::uint32_t>{c[0], c[2], c[3]}}) {
            halves.faceVertices.insert(halves.faceVertices.end(), half.begin(), half.end());
            halves.faceEnds.push_back(halves.faceVertices.size());
        }
    }
    halves.vertices[0].q += halves.vertices[0].q < 0 ? 3e-4f : -3e-4f;
    const std::string problem = findCells(halves, kCellTolerance);
    EXPECT_EQ(problem.substr(0, 5), "cell ");
    EXPECT_EQ(problem.substr(problem.size() - 22), " is not flat and solid");
    EXPECT_FALSE(halves.hasCells());
}

// Vertices rounded to five decimals, as files hold them: the 120-cell's cells still found.
TEST(FoundCells, FiveDecimalsAreEnough) {
    const Polytope p = made("120-cell");
    Polytope rounded = bare(p);
    for (Point4& v : rounded.vertices) {
        for (float* x : {&v.x, &v.y, &v.z, &v.q}) {
            *x = static_cast<float>(std::round(*x * 1e5) / 1e5);
        }
    }
    ASSERT_EQ(findCells(rounded, kCellTolerance), "");
    EXPECT_EQ(cellShapes(rounded), cellShapes(p));
}

struct RefusedCase {
    const char* name;
    void (*spoil)(Polytope&);
    const char* problem;
};

class RefusedCellsTest : public testing::TestWithParam<RefusedCase> {};

// [-1/2, 1/2]^4 numbered by hand: vertex v has coordinate i at +1/2 where bit i of v is set;
// its 24 squares are the pairs of free axes with the other two fixed, corners in turn, the
// first {0, 1, 3, 2}.
Polytope handTesseract() {
    Polytope t;
    for (int v = 0; v < 16; ++v) {
        t.vertices.emplace_back();
        t.vertices.back().set(v & 1 ? 0.5f : -0.5f, v & 2 ? 0.5f : -0.5f, v & 4 ? 0.5f : -0.5f,
                              v & 8 ? 0.5f : -0.5f);
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            for (std::uint32_t fixed = 0; fixed < 16; ++fixed) {
                if ((fixed & ((1U << i) | (1U << j))) != 0) {
                    continue;
                }
                const std::uint32_t corners[4] = {fixed, fixed | 1U << i, fixed | 1U << i | 1U << j,
                                                  fixed | 1U << j};
                t.faceVertices.insert(t.faceVertices.end(), corners, corners + 4);
                t.faceEnds.push_back(t.faceVertices.size());
            }
        }
    }
    return t;
}

TEST(FoundCells, HandNumberedTesseract) {
    Polytope t = handTesseract();
    ASSERT_EQ(findCells(t, kCellTolerance), "");
    EXPECT_EQ(t.cellCount(), 8u);
}

TEST_P(RefusedCellsTest, SaysWhy) {
    Polytope p = handTesseract();
    GetParam().spoil(p);
    EXPECT_EQ(findCells(p, kCellTolerance), GetParam().problem);
    EXPECT_FALSE(p.hasCells());
    EXPECT_TRUE(p.cellPlanes.empty());
}

void dropFace(Polytope& p, std::size_t f) {
    const auto begin = p.faceVertices.begin() + static_cast<std::ptrdiff_t>(p.faceBegin(f));
    const auto end = p.faceVertices.begin() + static_cast<std::ptrdiff_t>(p.faceEnds[f]);
    const std::size_t n = static_cast<std::size_t>(end - begin);
    p.faceVertices.erase(begin, end);
    p.faceEnds.erase(p.faceEnds.begin() + static_cast<std::ptrdiff_t>(f));
    for (std::size_t g = f; g < p.faceEnds.size(); ++g) {
        p.faceEnds[g] -= n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, RefusedCellsTest,
    testing::Values(
        RefusedCase{"dented",
                    // Moved along x: the squares at it across x (the first, 12, in y and z) bend.
                    [](Polytope& p) { p.vertices[0].set(-0.1f, -0.5f, -0.5f, -0.5f); },
                    "face 12 is not one flat polygon"},
        RefusedCase{"pushed_in_evenly",
                    // Each square at vertex 0 stays flat only if the vertex moves along all four
                    // axes alike; it then dents the four cells there, which are no longer flat.
                    [](Polytope& p) { p.vertices[0].set(-0.4f, -0.4f, -0.4f, -0.4f); },
                    "face 0 is not one flat polygon"},
        RefusedCase{"open", [](Polytope& p) { dropFace(p, 0); },
                    "the edge from vertex 0 to 1 lies in 2 faces only, not in one plane: no "
                    "solid's boundary closes there"},
        RefusedCase{"flat",
                    [](Polytope& p) {
                        for (Point4& v : p.vertices) {
                            v.q = 0;
                        }
                    },
                    "the polytope is flat: it spans 3 dimensions, not 4"},
        RefusedCase{"vertex_in_no_face", [](Polytope& p) { p.vertices.push_back(Point4()); },
                    "vertex 16 lies in no face"},
        RefusedCase{"corner_twice",
                    [](Polytope& p) {
                        p.faceVertices.insert(p.faceVertices.begin() + 1, p.faceVertices[0]);
                        for (std::size_t& end : p.faceEnds) {
                            ++end;
                        }
                    },
                    "face 0 has a corner twice in a row"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The 16-cell numbered by hand, vertex 2 i at +1 on axis i and 2 i + 1 at -1; its 32 triangles
// one vertex from each of three axes, for the axis left out from the last to the first and the
// signs counted in binary: the first (0, 2, 4).
Polytope hand16Cell() {
    Polytope t;
    for (int v = 0; v < 8; ++v) {
        float c[4] = {0, 0, 0, 0};
        c[v / 2] = v % 2 == 0 ? 1.0f : -1.0f;
        t.vertices.emplace_back();
        t.vertices.back().set(c[0], c[1], c[2], c[3]);
    }
    for (int left = 3; left >= 0; --left) {
        for (std::uint32_t signs = 0; signs < 8; ++signs) {
            int bit = 0;
            for (std::uint32_t axis = 0; axis < 4; ++axis) {
                if (static_cast<int>(axis) != left) {
                    t.faceVertices.push_back(2 * axis + (signs >> bit++ & 1U));
                }
            }
            t.faceEnds.push_back(t.faceVertices.size());
        }
    }
    return t;
}

// Its vertex (1, 0, 0, 0) pulled through to (-1/2, 0, 0, 0): every face and cell still flat
// (triangles and tetrahedra are), but the solid folded in on itself.
TEST(FoundCells, AFoldedSolidIsNotConvex) {
    Polytope t = hand16Cell();
    ASSERT_EQ(findCells(t, kCellTolerance), "");
    ASSERT_EQ(t.cellCount(), 16u);
    t = hand16Cell();
    t.vertices[0].set(-0.5f, 0, 0, 0);
    // Along the edge from (0, 1, 0, 0) to (0, 0, 1, 0) the faces' third vertices are now
    // (-1/2, 0, 0, 0), (-1, 0, 0, 0) and (0, 0, 0, +-1): the first lies within the others' angle,
    // and seen from its face the other two stand more than a half turn apart.
    EXPECT_EQ(findCells(t, kCellTolerance),
              "the faces at the edge from vertex 2 to 4 spread over more than a half turn");
}

// A tesseract with a second, smaller one inside: faces that belong to no one solid.
TEST(FoundCells, TwoSolidsAreNoPolytope) {
    const Polytope t = made("tesseract");
    Polytope two = bare(t);
    for (const Point4& v : t.vertices) {
        Point4 w;
        w.set(v.x * 0.5f, v.y * 0.5f, v.z * 0.5f, v.q * 0.5f);
        two.vertices.push_back(w);
    }
    for (std::size_t i = 0; i < t.faceVertices.size(); ++i) {
        two.faceVertices.push_back(t.faceVertices[i] + 16);
    }
    for (const std::size_t end : t.faceEnds) {
        two.faceEnds.push_back(end + t.faceVertices.size());
    }
    EXPECT_EQ(findCells(two, kCellTolerance),
              "the faces bound more than one solid (cell 8 meets none of cell 0's)");
    EXPECT_FALSE(two.hasCells());
}

} // namespace
