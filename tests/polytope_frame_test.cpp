// The polytope window through the recording GL: the scene of a tesseract (made here from its
// coordinates, its 24 squares listed apart from the program's code) in each projection, the
// section by q = h against the cube it must be, the frame's batches, text and legend, the trace
// line by line, and the callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hypermeridian-polytope/polytope_frame.h"
#include "hypermeridian-polytope/polytope_scene.h"
#include "hypermeridian-polytope/polytope_state.h"
#include "hypermeridian-polytope/polytope_trace.h"
#include "hypermeridian-polytope/polytope_window.h"
#include "shell/windows.h"
#include "tests/support/gl_test.h"
#include "tests/support/input_files.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"

namespace {

// The tesseract (+-1)^4, shown at circumradius 1: its vertices (+-1/2)^4. Vertex v has the
// coordinate bits of v (bit k set: coordinate k positive); each square keeps two coordinates
// fixed and runs around the other two.
ShownPolytope tesseract() {
    PointSet set;
    for (int v = 0; v < 16; ++v) {
        set.points.push_back(p4(v & 1 ? 1 : -1, v & 2 ? 1 : -1, v & 4 ? 1 : -1, v & 8 ? 1 : -1));
    }
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            for (int fixed = 0; fixed < 16; ++fixed) {
                if (fixed & ((1 << a) | (1 << b))) {
                    continue;
                }
                const std::uint32_t f = static_cast<std::uint32_t>(fixed);
                const std::uint32_t around[4] = {f, f | 1u << a, f | 1u << a | 1u << b,
                                                 f | 1u << b};
                set.faceVertices.insert(set.faceVertices.end(), around, around + 4);
                set.faceEnds.push_back(set.faceVertices.size());
            }
        }
    }
    ShownPolytope shown;
    std::string problem;
    EXPECT_TRUE(shownFromPointSet(set, "tesseract", shown, problem)) << problem;
    return shown;
}

std::array<double, 3> colourOf(Colour3 c) {
    return {c.r, c.g, c.b};
}

class SceneTest : public testing::Test {
  protected:
    ShownPolytope shown = tesseract();
    PolytopeCutter cutter{shown};
    Scene scene;
    PolytopeState state = startPolytopeState();
};

TEST_F(SceneTest, TheTesseractHas16Vertices32EdgesAnd24Squares) {
    EXPECT_EQ(shown.polytope.vertices.size(), 16u);
    EXPECT_EQ(shown.polytope.edges.size(), 32u);
    EXPECT_EQ(shown.polytope.faceCount(), 24u);
    EXPECT_EQ(shown.polytope.vertices[15].q, 0.5f);
    EXPECT_TRUE(cutter.convex());
}

TEST_F(SceneTest, PerspectiveDrawsEachEdgeBetweenItsEndsImagesInTheirColours) {
    computeScene(state, shown, cutter, scene);
    ASSERT_EQ(scene.edges.size(), 64u);
    for (std::size_t e = 0; e < shown.polytope.edges.size(); ++e) {
        for (int end = 0; end < 2; ++end) {
            const Point4 v = shown.polytope.vertices[end == 0 ? shown.polytope.edges[e].first
                                                              : shown.polytope.edges[e].second];
            const ScenePoint& p = scene.edges[2 * e + end];
            // (x, y, z) 2 / (2 - q) for q = +-1/2: 4/3 or 4/5 of the coordinates.
            const double k = v.q > 0 ? 4.0 / 3 : 0.8;
            EXPECT_NEAR(p.at.x, v.x * k, 1e-6);
            EXPECT_NEAR(p.at.y, v.y * k, 1e-6);
            EXPECT_NEAR(p.at.z, v.z * k, 1e-6);
            EXPECT_EQ(colourOf(p.colour), colourOf(colourAlongQ(v.q)));
        }
    }
    EXPECT_TRUE(scene.faces.empty());
    EXPECT_TRUE(scene.cutFaces.empty());
    EXPECT_EQ(scene.range.low, -0.5f);
    EXPECT_EQ(scene.range.high, 0.5f);
}

TEST_F(SceneTest, TheTurnComesBeforeTheProjection) {
    // A quarter turn in x-q takes the vertex (1/2, 1/2, 1/2, -1/2) to (1/2, 1/2, 1/2, 1/2).
    state.rotation = planeRotation(Plane::XQ, M_PI / 2);
    computeScene(state, shown, cutter, scene);
    const Point4 t = scene.turned[7]; // bits x, y, z set, q not
    EXPECT_NEAR(t.x, 0.5, 1e-7);
    EXPECT_NEAR(t.q, 0.5, 1e-7);
}

TEST_F(SceneTest, StereographicDrawsEachEdgeAsItsArc) {
    state.projection = Projection::Stereographic;
    computeScene(state, shown, cutter, scene);
    ASSERT_EQ(scene.edges.size(), 2u * kArcPieces * shown.polytope.edges.size());
    // The edge from (-,-,-,-) to (+,-,-,-), on the sphere: the arc's middle is
    // (0, -1, -1, -1) / sqrt 3, whose image is (0, -1, -1) / (sqrt 3 + 1).
    ASSERT_EQ(shown.polytope.edges[0], (Edge{0, 1}));
    const ScenePoint& middle = scene.edges[kArcPieces]; // the start of the second half
    const double d = std::sqrt(3.0) + 1;
    EXPECT_NEAR(middle.at.x, 0, 1e-6);
    EXPECT_NEAR(middle.at.y, -1 / d, 1e-6);
    EXPECT_NEAR(middle.at.z, -1 / d, 1e-6);
    EXPECT_EQ(colourOf(middle.colour),
              colourOf(colourAlongQ(static_cast<float>(-1 / std::sqrt(3.0)))));
    // The pieces join up: each ends where the next starts.
    for (int k = 1; k < kArcPieces; ++k) {
        EXPECT_EQ(scene.edges[2 * k - 1].at.x, scene.edges[2 * k].at.x);
    }
}

TEST_F(SceneTest, ParallelSlidesAlongTheVector) {
    state.projection = Projection::Parallel;
    computeScene(state, shown, cutter, scene);
    const ScenePoint& p = scene.edges[0]; // vertex 0, (-1/2)^4
    EXPECT_NEAR(p.at.x, -0.5 + 0.5 * 0.6, 1e-6);
    EXPECT_NEAR(p.at.y, -0.5 + 0.5 * 0.4, 1e-6);
    EXPECT_NEAR(p.at.z, -0.5 + 0.5 * 0.2, 1e-6);
}

TEST_F(SceneTest, FacesAreFansOfLitTriangles) {
    state.showFaces = 1;
    computeScene(state, shown, cutter, scene);
    // Four triangles a square, around its centre.
    EXPECT_EQ(scene.faces.size(), 24u * 4 * 3);
    state.projection = Projection::Stereographic;
    computeScene(state, shown, cutter, scene);
    EXPECT_EQ(scene.faces.size(), 24u * 4 * kFacePieces * kFacePieces * 3);
}

TEST_F(SceneTest, SectionAtQZeroIsTheCubeInsideTheFadedTesseract) {
    state.showSection = 1;
    computeScene(state, shown, cutter, scene);
    // The eight edges along q cross q = 0 at (+-1/2, +-1/2, +-1/2): a cube of 8 vertices,
    // 12 edges and 6 squares, each square two triangles.
    EXPECT_EQ(scene.counts.vertices, 8u);
    EXPECT_EQ(scene.counts.edges, 12u);
    EXPECT_EQ(scene.counts.faces, 6u);
    EXPECT_EQ(scene.cutFaces.size(), 6u * 2 * 3);
    EXPECT_EQ(scene.cutEdges.size(), 12u * 2);
    for (const ScenePoint& p : scene.cutFaces) {
        // At q = 0 the perspective leaves x, y, z as they are.
        EXPECT_EQ(std::fabs(p.at.x), 0.5f);
        EXPECT_EQ(std::fabs(p.at.z), 0.5f);
        EXPECT_LE(p.colour.r, kMiddleColour.r);
        EXPECT_GE(p.colour.r, kMiddleColour.r * kAmbient - 1e-6);
    }
    EXPECT_EQ(colourOf(scene.cutEdges[0].colour), colourOf(kSectionEdgeColour));
    // The polytope fades meanwhile.
    EXPECT_EQ(colourOf(scene.edges[0].colour), colourOf(faded(colourAlongQ(-0.5f), kFadeShare)));
    // At q = 1/4 the cube is the same; beyond the tesseract there is none.
    state.h = 0.25f;
    computeScene(state, shown, cutter, scene);
    EXPECT_EQ(scene.counts.faces, 6u);
    EXPECT_NEAR(scene.cutFaces[0].at.x, 0.5 * 2 / 1.75 * (scene.cutFaces[0].at.x > 0 ? 1 : -1),
                1e-6);
    state.h = 0.75f;
    computeScene(state, shown, cutter, scene);
    EXPECT_EQ(scene.counts.vertices, 0u);
    EXPECT_TRUE(scene.cutFaces.empty());
    // Hidden, the counts are still taken, and nothing of it is drawn.
    state.h = 0;
    state.showSection = 0;
    computeScene(state, shown, cutter, scene);
    EXPECT_EQ(scene.counts.faces, 6u);
    EXPECT_TRUE(scene.cutFaces.empty());
    EXPECT_TRUE(scene.cutEdges.empty());
}

TEST_F(SceneTest, SectionTurnedByAnEighthInXQIsAPrism) {
    // Turned by 45 degrees in x-q, q = 0 meets the tesseract in the box |x| <= 1/sqrt 2,
    // |y|, |z| <= 1/2: still 8 vertices, 12 edges, 6 faces, now where the squares in x-q cross.
    state = turnedIn(state, Plane::XQ, M_PI / 4);
    state.showSection = 1;
    computeScene(state, shown, cutter, scene);
    EXPECT_EQ(scene.counts.vertices, 8u);
    EXPECT_EQ(scene.counts.faces, 6u);
    double widest = 0;
    for (const ScenePoint& p : scene.cutFaces) {
        widest = std::fmax(widest, std::fabs(p.at.x));
    }
    EXPECT_NEAR(widest, std::sqrt(0.5), 1e-6);
}

// Polytopes made by name carry their cells: every section's faces are the cells the hyperplane
// crosses, its vertices the edges and its edges the faces, counted here from the turned
// vertices' q alone; each section vertex lies at q = h.
struct CutRow {
    const char* name;
    const char* polytope;
    Plane plane;
    double angle;
    float h;
};
HM_ROW_PRINTS_ITS_NAME(CutRow)

class CellCutTest : public testing::TestWithParam<CutRow> {};

INSTANTIATE_TEST_SUITE_P(
    Rows, CellCutTest,
    testing::Values(CutRow{"tesseract turned in x-q", "tesseract", Plane::XQ, 0.7, 0.13f},
                    CutRow{"24-cell turned in y-q", "24-cell", Plane::YQ, 0.3, -0.21f},
                    CutRow{"600-cell turned in z-q", "600-cell", Plane::ZQ, 1.1, 0.37f},
                    CutRow{"120-cell turned in x-y", "120-cell", Plane::XY, 0.2, 0.05f},
                    CutRow{"5-6 duoprism turned in x-q", "x5o x6o", Plane::XQ, 0.9, 0.11f}),
    RowName());

TEST_P(CellCutTest, EachCrossedCellIsOneFace) {
    const CutRow& c = GetParam();
    ShownPolytope shown;
    std::string problem;
    ASSERT_TRUE(shownByName(c.polytope, shown, problem)) << problem;
    const Polytope& p = shown.polytope;
    ASSERT_TRUE(p.hasCells());
    PolytopeState state = startPolytopeState();
    state = turnedIn(turnedIn(state, c.plane, c.angle), Plane::XZ, 0.4);
    state.h = c.h;
    PolytopeCutter cutter(shown);
    Scene scene;
    computeScene(state, shown, cutter, scene);
    std::vector<int> above(p.vertices.size());
    for (size_t v = 0; v < p.vertices.size(); ++v) {
        const Point4 w = p.vertices[v];
        const double* row = state.rotation.m[3];
        const double q = row[0] * w.x + row[1] * w.y + row[2] * w.z + row[3] * w.q - c.h;
        ASSERT_GT(std::fabs(q), 1e-4) << "a vertex near the hyperplane: choose another h";
        above[v] = q > 0;
    }
    const auto crosses = [&above](const std::vector<std::uint32_t>& vertices) {
        int up = 0;
        for (const std::uint32_t v : vertices) {
            up += above[v];
        }
        return up > 0 && up < static_cast<int>(vertices.size());
    };
    size_t edges = 0, faces = 0, cells = 0;
    for (const Edge& e : p.edges) {
        edges += crosses({e.first, e.second}) ? 1 : 0;
    }
    for (size_t f = 0; f < p.faceCount(); ++f) {
        faces += crosses(std::vector<std::uint32_t>(p.faceVertices.begin() + p.faceBegin(f),
                                                    p.faceVertices.begin() + p.faceEnds[f]))
                     ? 1
                     : 0;
    }
    for (size_t k = 0; k < p.cellCount(); ++k) {
        cells += crosses(p.cellVertices(k)) ? 1 : 0;
    }
    EXPECT_GT(cells, 0u);
    EXPECT_EQ(scene.counts.vertices, edges);
    EXPECT_EQ(scene.counts.edges, faces);
    EXPECT_EQ(scene.counts.faces, cells);
    for (const Point4& v : scene.sectionTurned) {
        EXPECT_NEAR(v.q, c.h, 1e-6);
    }
}

// --- The frame ---

class PolytopeFrameTest : public RecordingTest {
  protected:
    ShownPolytope shown = tesseract();
    PolytopeCutter cutter{shown};
    Scene scene;
};

TEST_F(PolytopeFrameTest, EmitsTheScenesPointsInOrderThenTheOverlay) {
    PolytopeState state = startPolytopeState();
    state.showSection = 1;
    state.showFaces = 1;
    computeScene(state, shown, cutter, scene);
    rec::reset();
    drawPolytopeFrame(state, scene, "tesseract: perspective");
    const std::vector<rec::Batch>& batches = rec::batches();
    ASSERT_GE(batches.size(), 4u);
    const std::vector<ScenePoint>* parts[4] = {&scene.edges, &scene.faces, &scene.cutFaces,
                                               &scene.cutEdges};
    const GLenum modes[4] = {GL_LINES, GL_TRIANGLES, GL_TRIANGLES, GL_LINES};
    const double widths[4] = {kFadedEdgeWidth, kFadedEdgeWidth, kFadedEdgeWidth, kEdgeWidth};
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(batches[b].mode, modes[b]);
        EXPECT_EQ(batches[b].lineWidth, widths[b]);
        ASSERT_EQ(batches[b].vertices.size(), parts[b]->size());
        for (size_t i = 0; i < parts[b]->size(); ++i) {
            const ScenePoint& p = (*parts[b])[i];
            EXPECT_EQ(batches[b].vertices[i].given,
                      (std::array<double, 3>{p.at.x, p.at.y, p.at.z}));
            EXPECT_EQ(batches[b].vertices[i].colour, colourOf(p.colour));
        }
    }
    const std::vector<std::string> names = rec::callNames();
    EXPECT_EQ(names[0], "glMatrixMode");
    EXPECT_LT(indexOf(names, "gluLookAt"), indexOf(names, "glBegin"));
    EXPECT_EQ(rec::callsNamed("gluLookAt")[0].args,
              (std::vector<double>{state.view.eye.x, state.view.eye.y, state.view.eye.z, 0, 0, 0, 0,
                                   1, 0}));
    EXPECT_EQ(rec::countOf("glutBitmapString:tesseract: perspective"), 1);
    EXPECT_EQ(rec::countOf("glutBitmapString:h: keys"), 1);
    EXPECT_EQ(rec::countOf(std::string("glutBitmapString:") + kLegendTitle), 1);
    for (const char* value : {"-1", "0", "+1"}) {
        EXPECT_EQ(rec::countOf(std::string("glutBitmapString:") + value), 1) << value;
    }
    EXPECT_EQ(rec::lineWidth(), 1);
    expectBalanced();
    EXPECT_EQ(rec::swapCount(), 0);
}

TEST_F(PolytopeFrameTest, NothingEmptyIsBatched) {
    PolytopeState state = startPolytopeState();
    computeScene(state, shown, cutter, scene);
    rec::reset();
    drawPolytopeScene(scene, 0);
    ASSERT_EQ(rec::batches().size(), 1u); // the edges alone
    EXPECT_EQ(rec::batches()[0].lineWidth, kEdgeWidth);
    expectBalanced();
}

// The legend's two bands: corner colours at the bar's bottom, middle and top, which GL's
// shading between them makes the colour scale; the h marker at its row while the section shows.
TEST_F(PolytopeFrameTest, LegendBandsHoldTheScalesColoursAndTheMarker) {
    const LegendLayout bar = legendLayout();
    EXPECT_EQ(bar.right, 800 - 10 - 1);
    EXPECT_EQ(bar.right - bar.left + 1, 16);
    EXPECT_EQ(bar.top - bar.bottom, 200);
    EXPECT_EQ(legendRow(bar, -1), bar.bottom);
    EXPECT_EQ(legendRow(bar, 1), bar.top);
    EXPECT_EQ(legendRow(bar, 0), bar.bottom + 100);
    EXPECT_EQ(legendRow(bar, 0.25f), bar.bottom + 125);
    EXPECT_EQ(legendRow(bar, 3), bar.top);
    rec::reset();
    drawPolytopeOverlay("s", 0, 1, 0.5f);
    std::vector<const rec::Batch*> bands, markers;
    for (const rec::Batch& b : rec::batches()) {
        if (b.mode == GL_QUADS && b.vertices.size() == 8) {
            bands.push_back(&b);
        }
        if (b.mode == GL_LINES) {
            markers.push_back(&b);
        }
    }
    ASSERT_EQ(bands.size(), 1u);
    const std::vector<rec::Vertex>& v = bands[0]->vertices;
    EXPECT_EQ(v[0].colour, colourOf(kColdColour));
    EXPECT_EQ(v[0].given[1], bar.bottom);
    EXPECT_EQ(v[2].colour, colourOf(kMiddleColour));
    EXPECT_EQ(v[6].colour, colourOf(kWarmColour));
    EXPECT_EQ(v[6].given[1], bar.top + 1);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->vertices[0].given[1], legendRow(bar, 0.5f));
    rec::reset();
    drawPolytopeOverlay("s", 0, 0, 0.5f);
    int lines = 0;
    for (const rec::Batch& b : rec::batches()) {
        lines += b.mode == GL_LINES ? 1 : 0;
    }
    EXPECT_EQ(lines, 0);
    expectBalanced();
}

TEST_F(PolytopeFrameTest, HelpListsEveryKeyLineAtTheBottom) {
    rec::reset();
    drawPolytopeOverlay("s", 1, 0, 0);
    EXPECT_EQ(rec::countOf("glutBitmapString:h: keys"), 0);
    for (int i = 0; i < kHelpLineCount; ++i) {
        EXPECT_EQ(rec::countOf(std::string("glutBitmapString:") + kHelpLines[i]), 1) << i;
        EXPECT_LE(std::strlen(kHelpLines[i]) * 8 + 20, 800u) << kHelpLines[i];
    }
    const std::vector<rec::Call> positions = rec::callsNamed("glRasterPos2i");
    // The status line at the top, then the list from its first line down to the bottom.
    EXPECT_EQ(positions[0].args, (std::vector<double>{10, 578}));
    EXPECT_EQ(positions[kHelpLineCount].args[1], 12);
    expectBalanced();
}

// --- The trace ---

TEST(PolytopeTraceTest, StartFrameLineByLine) {
    ShownPolytope shown = tesseract();
    TraceCapture capture;
    writeFrameTrace(startPolytopeState(), shown, SectionCounts{8, 12, 6});
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "           Start Draw           ",
                                   "Polytope tesseract: 16 vertices, 32 edges, 24 faces, 8 cells",
                                   "Rotation row 1 (x,y,z,q) (1 , 0 , 0 , 0)",
                                   "Rotation row 2 (x,y,z,q) (0 , 1 , 0 , 0)",
                                   "Rotation row 3 (x,y,z,q) (0 , 0 , 1 , 0)",
                                   "Rotation row 4 (x,y,z,q) (0 , 0 , 0 , 1)",
                                   "Projection perspective from (0 , 0 , 0 , 2)",
                                   "Section q = 0 hidden: 8 vertices, 12 edges, 6 faces",
                                   "Motion steady turn off (x-q +), sweep off",
                                   "Eye (x,y,z) (-2.06583 , 1.9177 , 2.83809)",
                                   "-----------End Draw-----------",
                                   "==============================",
                               }));
}

TEST(PolytopeTraceTest, TurnedFrameGivesRowsProjectionSectionAndMotion) {
    ShownPolytope shown;
    std::string problem;
    ASSERT_TRUE(shownByName("tesseract", shown, problem)) << problem;
    PolytopeState s = afterKey(afterKey(startPolytopeState(), 'J'), 'w');
    s = afterKey(afterKey(s, 'p'), ' ');
    s.h = -0.25f;
    s.sweepSign = -1;
    TraceCapture capture;
    writeFrameTrace(s, shown, SectionCounts{1, 2, 3});
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "Polytope tesseract: 16 vertices, 32 edges, 24 faces, 8 cells");
    // -5 degrees in x-q: cos 5 = 0.996195, sin 5 = 0.0871557; -0 is written as 0.
    EXPECT_EQ(lines[2], "Rotation row 1 (x,y,z,q) (0.996195 , 0 , 0 , 0.0871557)");
    EXPECT_EQ(lines[5], "Rotation row 4 (x,y,z,q) (-0.0871557 , 0 , 0 , 0.996195)");
    EXPECT_EQ(lines[6], "Projection parallel along (0.6 , 0.4 , 0.2 , 1)");
    EXPECT_EQ(lines[7], "Section q = -0.25 shown: 1 vertices, 2 edges, 3 faces");
    EXPECT_EQ(lines[8], "Motion steady turn on (x-q -), sweep falling");
    s.projection = Projection::Stereographic;
    capture.clear();
    writeFrameTrace(s, shown, SectionCounts{});
    EXPECT_EQ(capture.lines()[6], "Projection stereographic from (0 , 0 , 0 , 1)");
    // A negative zero, which no turn here makes but a rounding might, is written as 0.
    s.rotation = identityRotation();
    s.rotation.m[1][0] = -0.0;
    s.h = -0.0f;
    capture.clear();
    writeFrameTrace(s, shown, SectionCounts{});
    EXPECT_EQ(capture.lines()[3], "Rotation row 2 (x,y,z,q) (0 , 1 , 0 , 0)");
    EXPECT_EQ(capture.lines()[7], "Section q = 0 shown: 0 vertices, 0 edges, 0 faces");
}

TEST(PolytopeTraceTest, StatusLineNamesProjectionSectionAndMotion) {
    ShownPolytope shown = tesseract();
    PolytopeState s = startPolytopeState();
    char text[128];
    statusLine(s, shown, text, sizeof text);
    EXPECT_STREQ(text, "tesseract: perspective");
    s.showSection = 1;
    s.h = 0.25f;
    s.turning = 1;
    s.projection = Projection::Stereographic;
    statusLine(s, shown, text, sizeof text);
    EXPECT_STREQ(text, "tesseract: stereographic, section q = 0.25, turning");
    s.sweeping = 1;
    s.h = -0.0f;
    statusLine(s, shown, text, sizeof text);
    EXPECT_STREQ(text, "tesseract: stereographic, section q = 0, turning, sweeping");
    statusLine(s, shown, text, 8); // cut short, still ended
    EXPECT_STREQ(text, "tessera");
}

// --- The callbacks on the recording GL ---

class PolytopeWindowTest : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        char name[] = "hypermeridian-polytope";
        char* argv[] = {name, nullptr};
        TraceCapture capture;
        EXPECT_EQ(runPolytopeWindow(1, argv, tesseract()), 0);
        startLines = capture.lines();
    }
    std::vector<std::string> startLines;
};

TEST_F(PolytopeWindowTest, StartUpOpensTheWindowAndRegistersTheCallbacks) {
    const std::vector<std::string> names = rec::callNames();
    const long window = indexOf(names, std::string("glutCreateWindow:") + kPolytopeWindow.title);
    ASSERT_GE(window, 0);
    EXPECT_EQ(rec::callsNamed("glutInitWindowSize")[0].args, (std::vector<double>{800, 600}));
    EXPECT_EQ(rec::callsNamed("glutSetOption")[0].args,
              (std::vector<double>{GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS}));
    EXPECT_EQ(rec::callsNamed("glClearColor")[0].args, (std::vector<double>{0.1f, 0.1f, 0.12f, 1}));
    EXPECT_EQ(rec::callsNamed("gluPerspective")[0].args,
              (std::vector<double>{50, 800.0 / 600.0, 0.3, 300}));
    EXPECT_EQ(names.back(), "glutMainLoop");
    EXPECT_EQ(rec::countOf("glutTimerFunc"), 0); // still at the start: nothing runs
    const rec::Callbacks& cb = rec::callbacks();
    EXPECT_TRUE(cb.display && cb.keyboard && cb.special && cb.mouse && cb.motion);
    EXPECT_TRUE(startLines.empty()); // the first trace comes with the first frame
}

TEST_F(PolytopeWindowTest, EachEventDrawsOneFrameThenWritesItsTrace) {
    rec::reset();
    TraceCapture capture;
    onPolytopeDisplay();
    EXPECT_EQ(rec::swapCount(), 1);
    const std::vector<std::string> names = rec::callNames();
    EXPECT_EQ(names[names.size() - 2], "glutSwapBuffers");
    EXPECT_EQ(names.back(), "glFinish");
    EXPECT_EQ(capture.lines().size(), 12u);
    EXPECT_EQ(capture.lines()[7], "Section q = 0 hidden: 8 vertices, 12 edges, 6 faces");

    capture.clear();
    rec::reset();
    onPolytopeKeyboard('j', 0, 0);
    onPolytopeKeyboard('s', 0, 0);
    onPolytopeSpecial(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(rec::swapCount(), 3);
    EXPECT_EQ(capture.lines().size(), 36u);
    EXPECT_EQ(capture.lines()[2], "Rotation row 1 (x,y,z,q) (0.996195 , 0 , 0 , -0.0871557)");
    EXPECT_EQ(capture.lines()[31], "Section q = 0.05 shown: 8 vertices, 12 edges, 6 faces");
    // A key the window does not take (Shift, before an upper-case letter) draws nothing.
    rec::reset();
    onPolytopeSpecial(GLUT_KEY_SHIFT_L, 0, 0);
    onPolytopeKeyboard('x', 0, 0);
    EXPECT_EQ(rec::swapCount(), 0);
    // A press draws nothing; its drag does.
    rec::reset();
    onPolytopeMouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_EQ(rec::swapCount(), 0);
    onPolytopeMotion(30, 10);
    EXPECT_EQ(rec::swapCount(), 1);
    EXPECT_EQ(currentPolytopeState().lastPlane, Plane::XQ);
    expectBalanced();
}

TEST_F(PolytopeWindowTest, MotionsDriveTheTimerAndStopWithTheirKeys) {
    onPolytopeDisplay();
    rec::reset();
    TraceCapture capture;
    onPolytopeKeyboard(' ', 0, 0);
    std::vector<rec::Call> timers = rec::callsNamed("glutTimerFunc");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args[0], kTimerMilliseconds);
    const int token = static_cast<int>(timers[0].args[1]);
    // Each tick steps once, draws once and arms the next; a sweep started meanwhile shares it.
    rec::reset();
    onPolytopeTimer(token);
    EXPECT_EQ(rec::countOf("glutTimerFunc"), 1);
    EXPECT_EQ(rec::swapCount(), 1);
    onPolytopeKeyboard('w', 0, 0);
    EXPECT_EQ(rec::countOf("glutTimerFunc"), 1);
    rec::reset();
    onPolytopeTimer(token);
    EXPECT_FLOAT_EQ(currentPolytopeState().h, 0.02f);
    // Both stopped: the pending tick ends its chain; a token from an earlier run does too.
    onPolytopeKeyboard(' ', 0, 0);
    onPolytopeKeyboard('w', 0, 0);
    rec::reset();
    onPolytopeTimer(token);
    EXPECT_EQ(rec::calls().size(), 0u);
    onPolytopeKeyboard(' ', 0, 0);
    rec::reset();
    onPolytopeTimer(token);
    EXPECT_EQ(rec::calls().size(), 0u);

    rec::reset();
    capture.clear();
    onPolytopeKeyboard('q', 0, 0);
    EXPECT_EQ(rec::callNames(), std::vector<std::string>{"glutLeaveMainLoop"});
    EXPECT_TRUE(capture.lines().empty());
}

} // namespace
