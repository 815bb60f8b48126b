// The folding net through the recording GL: the recorder replays every transform, so each face
// can be compared with where the fold tables put it in the caller's coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <tuple>
#include <vector>

#include "figures/folding_net.h"
#include "figures/net_faces.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"

namespace {

using Args = std::vector<double>;

// Low and high end along each axis. A flat face has an equal pair on one axis: {0, 1, 0, 0, 0, 1}
// is the unit square in the plane y = 0.
struct Box {
    double x0, x1, y0, y1, z0, z1;
};

// The extent of the outline vertices of batches [first, last), in the caller's coordinates.
Box extent(size_t first, size_t last) {
    // Each pair starts inside out, so the first vertex replaces both ends. A range with no outline
    // stays inverted and matches no expected box.
    Box b{1e9, -1e9, 1e9, -1e9, 1e9, -1e9};
    for (size_t i = first; i < last; ++i) {
        const rec::Batch& batch = rec::batches()[i];
        // Fills are inset by 0.02, so only the outlines reach the whole-number corners that the
        // expected boxes are written in.
        if (batch.mode != GL_LINE_LOOP) {
            continue;
        }
        for (const rec::Vertex& v : batch.vertices) {
            b.x0 = std::min(b.x0, v.placed[0]);
            b.x1 = std::max(b.x1, v.placed[0]);
            b.y0 = std::min(b.y0, v.placed[1]);
            b.y1 = std::max(b.y1, v.placed[1]);
            b.z0 = std::min(b.z0, v.placed[2]);
            b.z1 = std::max(b.z1, v.placed[2]);
        }
    }
    return b;
}

void expectBox(const Box& got, const Box& want) {
    // Room for the rounding that chained rotations leave, yet far below the 0.02 inset, so an
    // inset corner cannot pass for an outline corner.
    const double e = 1e-9;
    EXPECT_NEAR(got.x0, want.x0, e);
    EXPECT_NEAR(got.x1, want.x1, e);
    EXPECT_NEAR(got.y0, want.y0, e);
    EXPECT_NEAR(got.y1, want.y1, e);
    EXPECT_NEAR(got.z0, want.z0, e);
    EXPECT_NEAR(got.z1, want.z1, e);
}

// The drawing calls with one face colour that they share, white as the viewer starts it.
class FoldingNetTest : public RecordingTest {
  protected:
    // The leading :: reaches the free function. Without it the name would find this member, which
    // takes no arguments, and the call would not compile.
    void drawUnitFace() { ::drawUnitFace(faceColour); }
    void drawFoldingCube(float angle) { ::drawFoldingCube(angle, faceColour); }
    void drawFoldingNet(float angle) { ::drawFoldingNet(angle, faceColour); }

    // gtest builds a new fixture for each test, so every test starts white. Within a test the
    // colour carries over: drawFoldingNet changes it, and later calls through these wrappers fill
    // with the changed value.
    Colour3 faceColour{1, 1, 1};
    void expectIdentityOnReturn() {
        const rec::Matrix m = rec::matrix(GL_MODELVIEW);
        // In a flat 4 by 4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5. The
        // comparison is exact, so a rotation undone by its inverse, with rounding left over, would
        // fail.
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(m[i], i % 5 == 0 ? 1 : 0) << i;
        }
        // White holds even after a dark red fill, because each face ends with its white outline.
        EXPECT_EQ(rec::colour(), (std::array<double, 3>{1, 1, 1}));
        expectBalanced();
    }
};

TEST_F(FoldingNetTest, FaceIsAnInsetQuadAndAWhiteOutline) {
    drawUnitFace();
    ASSERT_EQ(rec::batches().size(), 2u);
    const rec::Batch& quad = rec::batches()[0];
    const rec::Batch& outline = rec::batches()[1];
    EXPECT_EQ(quad.mode, static_cast<GLenum>(GL_QUADS));
    EXPECT_EQ(outline.mode, static_cast<GLenum>(GL_LINE_LOOP));
    // The single-precision 0.02 and 1 - d formed from it, not 0.02 and 0.98.
    const double d = 0.019999999552965164, e = 0.9800000004470348;
    // Both lists go round the square in the same order, so corner i of the fill lies next to
    // corner i of the outline. PlacedFacesTest relies on that order when it compares corner by
    // corner.
    const std::array<double, 3> inset[4] = {{d, 0, d}, {e, 0, d}, {e, 0, e}, {d, 0, e}};
    const std::array<double, 3> corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    ASSERT_EQ(quad.vertices.size(), 4u);
    ASSERT_EQ(outline.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.vertices[i].given, inset[i]);
        EXPECT_EQ(quad.vertices[i].colour, (std::array<double, 3>{1, 1, 1}));
        EXPECT_EQ(outline.vertices[i].given, corners[i]);
        EXPECT_EQ(outline.vertices[i].colour, (std::array<double, 3>{1, 1, 1}));
    }
    expectIdentityOnReturn();
}

struct CubeRow {
    const char* name;
    float angle;
    // In drawing order: entry i is checked against batches 2i and 2i + 1.
    Box faces[6];
};
HM_ROW_PRINTS_ITS_NAME(CubeRow)

std::vector<CubeRow> cubeRows() {
    // The angle is the one between neighbouring faces. At 180 the first four faces form a strip
    // from z = 1 down to z = -3, with the last two on either side of the third; at 0 all six lie
    // on the first.
    return {
        {"flat at 180",
         180,
         {{0, 1, 0, 0, 0, 1},
          {0, 1, 0, 0, -1, 0},
          {0, 1, 0, 0, -2, -1},
          {0, 1, 0, 0, -3, -2},
          {1, 2, 0, 0, -2, -1},
          {-1, 0, 0, 0, -2, -1}}},
        {"closed at 90",
         90,
         {{0, 1, 0, 0, 0, 1},   // y = 0
          {0, 1, 0, 1, 0, 0},   // z = 0
          {0, 1, 1, 1, 0, 1},   // y = 1
          {0, 1, 0, 1, 1, 1},   // z = 1
          {1, 1, 0, 1, 0, 1},   // x = 1
          {0, 0, 0, 1, 0, 1}}}, // x = 0
        {"folded flat at 0",
         0,
         {{0, 1, 0, 0, 0, 1},
          {0, 1, 0, 0, 0, 1},
          {0, 1, 0, 0, 0, 1},
          {0, 1, 0, 0, 0, 1},
          {0, 1, 0, 0, 0, 1},
          {0, 1, 0, 0, 0, 1}}},
    };
}

// WithParamInterface adds only GetParam. TestWithParam would bring in testing::Test a second time,
// beside the one the fixture already has.
class CubeFacesTest : public FoldingNetTest, public testing::WithParamInterface<CubeRow> {};

TEST_P(CubeFacesTest, LandWhereTheFoldPutsThem) {
    const CubeRow& c = GetParam();
    rec::reset();
    drawFoldingCube(c.angle);
    // Six faces of two batches each, and four vertices to a batch: 12 batches and 48 vertices.
    // This is an ASSERT because extent indexes the batches without checking the range.
    ASSERT_EQ(rec::batches().size(), 12u);
    int vertices = 0;
    for (const rec::Batch& batch : rec::batches()) {
        vertices += static_cast<int>(batch.vertices.size());
    }
    EXPECT_EQ(vertices, 48);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(testing::Message() << "face " << face + 1);
        expectBox(extent(2 * face, 2 * face + 2), c.faces[face]);
    }
    EXPECT_EQ(rec::maxDepth(GL_MODELVIEW), 3);
    expectIdentityOnReturn();
}

INSTANTIATE_TEST_SUITE_P(Rows, CubeFacesTest, testing::ValuesIn(cubeRows()), RowName());

TEST_F(FoldingNetTest, NetAt90IsACrossOfEightUnitCubes) {
    drawFoldingNet(90);
    // Eight cubes of six faces, two batches a face: 96 batches, and at four vertices each 384
    // vertices.
    ASSERT_EQ(rec::batches().size(), 96u);
    int vertices = 0;
    for (const rec::Batch& batch : rec::batches()) {
        vertices += static_cast<int>(batch.vertices.size());
    }
    EXPECT_EQ(vertices, 384);
    // In drawing order: the centre cube, its six neighbours at z - 1, y + 1, z + 1, x + 1, x - 1
    // and y - 1, then the eighth below the lower neighbour, which makes that arm two cubes long.
    const Box cubes[8] = {
        {0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, -1, 0}, {0, 1, 1, 2, 0, 1},  {0, 1, 0, 1, 1, 2},
        {1, 2, 0, 1, 0, 1}, {-1, 0, 0, 1, 0, 1}, {0, 1, -1, 0, 0, 1}, {0, 1, -2, -1, 0, 1},
    };
    for (int cube = 0; cube < 8; ++cube) {
        SCOPED_TRACE(testing::Message() << "cube " << cube + 1);
        // A cube takes 12 batches, so the third one (index 2) is batches 24 to 35.
        expectBox(extent(12 * cube, 12 * cube + 12), cubes[cube]);
    }
    for (const rec::Batch& batch : rec::batches()) {
        // The recorder holds colours as doubles, and 0.2f widens to about 0.200000003. A plain 0.2
        // here would never compare equal.
        const std::array<double, 3> fill{0.2f, 0, 0}, white{1, 1, 1};
        EXPECT_EQ(batch.vertices[0].colour, batch.mode == GL_QUADS ? fill : white);
    }
    EXPECT_EQ(rec::maxDepth(GL_MODELVIEW), 6);
    expectIdentityOnReturn();
}

TEST_F(FoldingNetTest, NetAt180LiesFlatInTheFloor) {
    drawFoldingNet(180);
    for (const rec::Batch& batch : rec::batches()) {
        for (const rec::Vertex& v : batch.vertices) {
            EXPECT_NEAR(v.placed[1], 0, 1e-9);
        }
    }
    expectIdentityOnReturn();
}

TEST_F(FoldingNetTest, HingeAnglesAreFormedInDouble) {
    // 33.3f is 33.299999237060546875: -angle exactly, 180 - angle and 90 - angle in double.
    drawFoldingNet(33.3f);
    std::vector<double> angles;
    for (const rec::Call& call : rec::callsNamed("glRotated")) {
        angles.push_back(call.args[0]);
    }
    // Counts exact matches, which works because the long literals below are exact binary values.
    // Formed in float, 180 - angle would round to about 146.699997 and not be found.
    auto seen = [&](double a) { return std::count(angles.begin(), angles.end(), a); };
    EXPECT_GT(seen(-33.299999237060546875), 0);
    EXPECT_GT(seen(146.700000762939453125), 0);
    EXPECT_EQ(seen(56.700000762939453125), 2); // the two hinges of cube 8
    // The double nearest 146.7 would appear only if the angle had been 33.3 in double rather than
    // the widened 33.3f.
    EXPECT_EQ(seen(146.7), 0);
}

TEST_F(FoldingNetTest, FillColourIsWhiteUntilTheFirstNet) {
    drawFoldingCube(90);
    for (const rec::Batch& batch : rec::batches()) {
        EXPECT_EQ(batch.vertices[0].colour, (std::array<double, 3>{1, 1, 1}));
    }
    drawFoldingNet(90);
    // Drops the recorded batches but not faceColour, which belongs to the fixture, so the cube and
    // the face below are filled with the colour the net left there.
    rec::reset();
    drawFoldingCube(90);
    drawUnitFace();
    for (const rec::Batch& batch : rec::batches()) {
        if (batch.mode == GL_QUADS) {
            EXPECT_EQ(batch.vertices[0].colour, (std::array<double, 3>{0.2f, 0, 0}));
        }
    }
    EXPECT_EQ(faceColour.r, 0.2f);
    expectIdentityOnReturn();
}

TEST_F(FoldingNetTest, DrawingInsideACallersMatrixLeavesItAsItWas) {
    // The translation comes between two pushes, so the net starts from a matrix that is not the
    // identity, at a level above the base. expectIdentityOnReturn does not apply here; the matrix
    // is compared with a copy taken before the call.
    glPushMatrix();
    glTranslated(5, 6, 7);
    glPushMatrix();
    rec::markCallerLevel();
    const rec::Matrix before = rec::matrix(GL_MODELVIEW);
    drawFoldingNet(45);
    EXPECT_EQ(rec::matrix(GL_MODELVIEW), before);
    // An equal matrix is not enough: a push left without its pop could still show the same values
    // on top.
    EXPECT_EQ(rec::depth(GL_MODELVIEW), 2);
    EXPECT_EQ(rec::misuse(), 0) << rec::misuseReport();
    // Face 1 of cube 1 sits in the caller's coordinates, shifted by (5, 6, 7).
    expectBox(extent(0, 2), {5, 6, 6, 6, 7, 8});
}

// The faces placed without GL are the faces the drawing sends to GL: face i is batch 2i (its
// fill) and batch 2i + 1 (its outline), every corner where the recorder's own matrix stack puts
// the vertex.
struct FigureRow {
    const char* name;
    FoldFigure figure;
    // Expected face count, which also bounds the comparison loops.
    int faces;
};
HM_ROW_PRINTS_ITS_NAME(FigureRow)

class PlacedFacesTest : public FoldingNetTest,
                        public testing::WithParamInterface<std::tuple<FigureRow, float>> {};

// Three figures at seven angles make 21 cases. Angles outside 0 to 180 have no hand-made boxes;
// here the two computations only have to agree with each other.
INSTANTIATE_TEST_SUITE_P(Rows, PlacedFacesTest,
                         testing::Combine(testing::Values(FigureRow{"face", FoldFigure::Face, 1},
                                                          FigureRow{"cube", FoldFigure::Cube, 6},
                                                          FigureRow{"net", FoldFigure::Net, 48}),
                                          testing::Values(0.0f, 33.3f, 90.0f, 135.0f, 180.0f,
                                                          -20.0f, 271.5f)),
                         [](const testing::TestParamInfo<std::tuple<FigureRow, float>>& info) {
                             // A stream writes 33.3f as 33.3, where std::to_string would give
                             // 33.299999. The point and the minus sign are not allowed in a gtest
                             // name, so the text then goes through spelledTestName.
                             std::ostringstream angle;
                             angle << std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_at_" +
                                    spelledTestName(angle.str());
                         });

TEST_P(PlacedFacesTest, AreTheDrawnFaces) {
    const FigureRow& c = std::get<0>(GetParam());
    const float angle = std::get<1>(GetParam());
    rec::reset();
    switch (c.figure) {
    case FoldFigure::Face:
        drawUnitFace();
        break;
    case FoldFigure::Cube:
        drawFoldingCube(angle);
        break;
    case FoldFigure::Net:
        drawFoldingNet(angle);
        break;
    }
    const FoldedFaces placed = foldedFaces(c.figure, angle);
    // Both counts are asserted before the loops index the faces and the batches by c.faces.
    ASSERT_EQ(placed.count, c.faces);
    ASSERT_EQ(rec::batches().size(), 2u * c.faces);
    for (int face = 0; face < c.faces; ++face) {
        const rec::Batch& fill = rec::batches()[2 * face];
        const rec::Batch& outline = rec::batches()[2 * face + 1];
        for (int corner = 0; corner < 4; ++corner) {
            for (int axis = 0; axis < 3; ++axis) {
                SCOPED_TRACE(testing::Message()
                             << "face " << face << " corner " << corner << " axis " << axis);
                // Tight enough to tell the single-precision inset from the decimal one:
                // 0.9800000004470348 and 0.98 differ by about 4.5e-10, which a tolerance of 1e-9
                // would let through.
                EXPECT_NEAR(placed.fill[face][corner][axis], fill.vertices[corner].placed[axis],
                            1e-12);
                EXPECT_NEAR(placed.outline[face][corner][axis],
                            outline.vertices[corner].placed[axis], 1e-12);
            }
        }
    }
}

// At 90 degrees the placed outlines close the eight unit cubes of the cross, worked out by hand.
TEST_F(FoldingNetTest, PlacedNetAt90IsTheCross) {
    const FoldedFaces placed = foldedFaces(FoldFigure::Net, 90);
    ASSERT_EQ(placed.count, 48);
    const Box cubes[8] = {
        {0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, -1, 0}, {0, 1, 1, 2, 0, 1},  {0, 1, 0, 1, 1, 2},
        {1, 2, 0, 1, 0, 1}, {-1, 0, 0, 1, 0, 1}, {0, 1, -1, 0, 0, 1}, {0, 1, -2, -1, 0, 1},
    };
    for (int cube = 0; cube < 8; ++cube) {
        SCOPED_TRACE(testing::Message() << "cube " << cube + 1);
        Box b{1e9, -1e9, 1e9, -1e9, 1e9, -1e9};
        // Placed faces are counted singly, not as pairs of batches, so a cube spans 6 entries here
        // against 12 batches in the recorder.
        for (int face = 6 * cube; face < 6 * cube + 6; ++face) {
            for (const auto& v : placed.outline[face]) {
                // The new box is built in full from the old b before it is assigned, so no minimum
                // or maximum sees a half-updated value.
                b = {std::min(b.x0, v[0]), std::max(b.x1, v[0]), std::min(b.y0, v[1]),
                     std::max(b.y1, v[1]), std::min(b.z0, v[2]), std::max(b.z1, v[2])};
            }
        }
        expectBox(b, cubes[cube]);
    }
}

} // namespace
