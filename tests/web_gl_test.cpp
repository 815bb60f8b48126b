// The browser drawing layer's numbers, without a browser: GL's and GLU's matrices, GLUT's shapes,
// wide lines, bitmap text and the draws the GL state machine hands its target. Expected values
// come from the definitions (a look-at matrix maps the eye to the origin, a cone's ring j lies at
// angle -2 pi j / slices, ...) worked out by hand.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/gl_matrix.h"
#include "tests/support/rows.h"
#include "web/gl/bitmap_text.h"
#include "web/gl/shapes.h"
#include "web/gl/surface.h"
#include "web/gl/wide_lines.h"

namespace {

using glmath::Matrix4;
using glmath::Vector4;

constexpr double kPi = 3.14159265358979323846;

Vector4 point(const Matrix4& m, double x, double y, double z) {
    return glmath::apply(m, {x, y, z, 1});
}

void expectNear(const Vector4& actual, const Vector4& expected, double tolerance) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
}

struct MatrixRow {
    const char* name;
    Matrix4 m;
    Vector4 in, out;
};
HM_ROW_PRINTS_ITS_NAME(MatrixRow)

std::vector<MatrixRow> matrixRows() {
    return {
        {"translate", glmath::translation(1, -2, 3), {1, 1, 1, 1}, {2, -1, 4, 1}},
        {"scale", glmath::scaling(1, -1, 2), {3, 4, 5, 1}, {3, -4, 10, 1}},
        // glRotate turns counter-clockwise looking down the axis towards the origin.
        {"rotate 90 about y: x goes to -z",
         glmath::rotation(90, 0, 1, 0),
         {1, 0, 0, 1},
         {0, 0, -1, 1}},
        {"rotate -90 about x: y goes to -z",
         glmath::rotation(-90, 1, 0, 0),
         {0, 1, 0, 1},
         {0, 0, -1, 1}},
        {"rotate about an axis of length 2",
         glmath::rotation(90, 0, 0, 2),
         {1, 0, 0, 1},
         {0, 1, 0, 1}},
        {"no axis rotates nothing", glmath::rotation(90, 0, 0, 0), {1, 2, 3, 1}, {1, 2, 3, 1}},
        // What GL and GLU refuse leaves the matrix as it was.
        {"ortho of no width", glmath::ortho(5, 5, 0, 1, -1, 1), {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"perspective of no depth", glmath::perspective(50, 1, 2, 2), {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"perspective of no aspect", glmath::perspective(50, 0, 1, 2), {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"perspective of no angle", glmath::perspective(0, 1, 1, 2), {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"ortho centre", glmath::ortho(0, 800, 0, 600, -1, 1), {400, 300, 0, 1}, {0, 0, 0, 1}},
        {"ortho corner", glmath::ortho(0, 800, 0, 600, -1, 1), {800, 0, 0.5, 1}, {1, -1, -0.5, 1}},
        // Translation first, then the scale: b acts first in a * b.
        {"product order",
         glmath::product(glmath::scaling(2, 2, 2), glmath::translation(1, 0, 0)),
         {0, 0, 0, 1},
         {2, 0, 0, 1}},
    };
}

class WebGlMatrixRowTest : public testing::TestWithParam<MatrixRow> {};

TEST_P(WebGlMatrixRowTest, TranslateScaleRotateOrthoMoveKnownPoints) {
    const MatrixRow& c = GetParam();
    expectNear(glmath::apply(c.m, c.in), c.out, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Rows, WebGlMatrixRowTest, testing::ValuesIn(matrixRows()), RowName());

TEST(WebGlMatrixTest, PerspectiveMapsTheNearAndFarPlanesToTheDepthRange) {
    // gluPerspective(50, 4/3, 0.3, 300): f = cot(25 degrees) = 2.1445069205095586.
    const Matrix4 m = glmath::perspective(50, 800.0 / 600.0, 0.3, 300);
    EXPECT_NEAR(m[5], 2.1445069205095586, 1e-12);
    EXPECT_NEAR(m[0], 2.1445069205095586 * 0.75, 1e-12);
    EXPECT_EQ(m[11], -1);
    EXPECT_EQ(m[15], 0);
    const Vector4 nearest = point(m, 0, 0, -0.3);
    const Vector4 farthest = point(m, 0, 0, -300);
    EXPECT_NEAR(nearest[2] / nearest[3], -1, 1e-12);
    EXPECT_NEAR(farthest[2] / farthest[3], 1, 1e-12);
    // A point on the top edge of the view at depth 1 is tan(25 degrees) above the axis.
    const Vector4 top = point(m, 0, 0.46630765815499858, -1);
    EXPECT_NEAR(top[1] / top[3], 1, 1e-12);
}

struct LookAtRow {
    const char* name;
    double eye[3], center[3], up[3];
};
HM_ROW_PRINTS_ITS_NAME(LookAtRow)

std::vector<LookAtRow> lookAtRows() {
    return {
        {"the viewer's start camera",
         {-1.6, 5, 2},
         {0, 0, 0},
         {0, 1, 0}}, // the viewer's start camera
        {"up along z", {1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {"an up neither unit nor square",
         {0, 0, 5},
         {1, 2, 3},
         {0, 3, 0}}, // an up vector that is neither unit nor square
    };
}

class WebGlLookAtTest : public testing::TestWithParam<LookAtRow> {};

TEST_P(WebGlLookAtTest, PutsTheEyeAtTheOriginLookingDownMinusZ) {
    const LookAtRow& c = GetParam();
    const Matrix4 m = glmath::lookAt(c.eye[0], c.eye[1], c.eye[2], c.center[0], c.center[1],
                                     c.center[2], c.up[0], c.up[1], c.up[2]);
    expectNear(point(m, c.eye[0], c.eye[1], c.eye[2]), {0, 0, 0, 1}, 1e-12);
    const double dx = c.center[0] - c.eye[0], dy = c.center[1] - c.eye[1],
                 dz = c.center[2] - c.eye[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    expectNear(point(m, c.center[0], c.center[1], c.center[2]), {0, 0, -distance, 1}, 1e-12);
    // The up vector lands in the upper half of the y-z plane of the eye: no roll.
    const Vector4 upward = glmath::apply(m, {c.up[0], c.up[1], c.up[2], 0});
    EXPECT_NEAR(upward[0], 0, 1e-12);
    EXPECT_GT(upward[1], 0);
    // Rows of the rotation are unit vectors: lengths are kept.
    const Vector4 unitX = glmath::apply(m, {1, 0, 0, 0});
    EXPECT_NEAR(unitX[0] * unitX[0] + unitX[1] * unitX[1] + unitX[2] * unitX[2], 1, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Rows, WebGlLookAtTest, testing::ValuesIn(lookAtRows()), RowName());

TEST(WebGlMatrixTest, LookAtByHand) {
    // By hand for eye (1,0,0), up z: side (0,1,0), up (0,0,1), back (1,0,0); (0,1,0) is at
    // (1, 0, -1) in the eye's frame.
    expectNear(point(glmath::lookAt(1, 0, 0, 0, 0, 0, 0, 0, 1), 0, 1, 0), {1, 0, -1, 1}, 1e-12);
}

TEST(WebGlShapeTest, CircleTableRunsClockwiseForNegativeCounts) {
    const webgl::CircleTable table = webgl::circleTable(-12, false);
    ASSERT_EQ(table.sines.size(), 13u);
    for (int j = 0; j <= 12; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(table.sines[j], -std::sin(2 * kPi * j / 12), 1e-6);
        EXPECT_NEAR(table.cosines[j], std::cos(2 * kPi * j / 12), 1e-6);
    }
    const webgl::CircleTable half = webgl::circleTable(10, true);
    EXPECT_EQ(half.sines[10], 0.0f);
    EXPECT_EQ(half.cosines[10], -1.0f);
    EXPECT_NEAR(half.sines[5], 1, 1e-6);
}

double area(const std::array<float, 3>& a, const std::array<float, 3>& b,
            const std::array<float, 3>& c) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
}

struct ConeRow {
    const char* name;
    double base, height;
    int slices, stacks;
};
HM_ROW_PRINTS_ITS_NAME(ConeRow)

std::vector<ConeRow> coneRows() {
    return {
        {"the axes' cone", 0.1, 0.5, 12, 9},
        {"a taller cone", 0.1, 0.6, 12, 9},
        {"one stack of five slices", 1, 2, 5, 1},
    };
}

class WebGlConeTest : public testing::TestWithParam<ConeRow> {};

TEST_P(WebGlConeTest, RingsAndSurfaceAreTheConesOwn) {
    const ConeRow& c = GetParam();
    const webgl::Mesh cone = webgl::solidCone(c.base, c.height, c.slices, c.stacks);
    // The base's centre, the base's ring, then stacks + 1 rings from the base to the apex.
    ASSERT_EQ(cone.vertices.size(), static_cast<std::size_t>(c.slices * (c.stacks + 2) + 1));
    EXPECT_EQ(cone.vertices[0], (std::array<float, 3>{0, 0, 0}));
    for (int k = -1; k <= c.stacks; ++k) {
        const double r = c.base * (1 - std::max(k, 0) / static_cast<double>(c.stacks));
        const double z = c.height * std::max(k, 0) / c.stacks;
        for (int j = 0; j < c.slices; ++j) {
            const std::array<float, 3>& v = cone.vertices[1 + (k + 1) * c.slices + j];
            const double angle = -2 * kPi * j / c.slices;
            EXPECT_NEAR(v[0], r * std::cos(angle), 1e-6) << "ring " << k << " slice " << j;
            EXPECT_NEAR(v[1], r * std::sin(angle), 1e-6) << "ring " << k << " slice " << j;
            EXPECT_NEAR(v[2], z, 1e-6) << "ring " << k << " slice " << j;
        }
    }
    // The base is the regular polygon, the side the pyramid over it: their areas by hand.
    const double n = c.slices, r = c.base, h = c.height;
    const double baseArea = n / 2 * r * r * std::sin(2 * kPi / n);
    const double sideArea =
        n * r * std::sin(kPi / n) * std::sqrt(h * h + std::pow(r * std::cos(kPi / n), 2));
    double onBase = 0, onSide = 0;
    for (const auto& t : cone.triangles) {
        const auto &a = cone.vertices[t[0]], &b = cone.vertices[t[1]], &d = cone.vertices[t[2]];
        (a[2] == 0 && b[2] == 0 && d[2] == 0 ? onBase : onSide) += area(a, b, d);
    }
    EXPECT_NEAR(onBase, baseArea, 1e-6);
    EXPECT_NEAR(onSide, sideArea, 1e-5);
    EXPECT_EQ(cone.triangles.size(), static_cast<std::size_t>(c.slices + 2 * c.slices * c.stacks));
}

INSTANTIATE_TEST_SUITE_P(Rows, WebGlConeTest, testing::ValuesIn(coneRows()), RowName());

TEST(WebGlShapeTest, ConesOfNoSlicesOrStacksHaveNoSurface) {
    EXPECT_TRUE(webgl::solidCone(1, 1, 0, 3).triangles.empty());
    EXPECT_TRUE(webgl::solidCone(1, 1, 3, 0).triangles.empty());
}

TEST(WebGlShapeTest, SolidSphereIsClosedWithItsRingsOnTheSphere) {
    const webgl::Mesh sphere = webgl::solidSphere(0.1, 10, 10);
    ASSERT_EQ(sphere.vertices.size(), 92u); // two poles and nine rings of ten
    EXPECT_EQ(sphere.vertices.front(), (std::array<float, 3>{0, 0, 0.1f}));
    EXPECT_EQ(sphere.vertices.back(), (std::array<float, 3>{0, 0, -0.1f}));
    for (int i = 1; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const auto& v = sphere.vertices[1 + (i - 1) * 10 + j];
            const double theta = kPi * i / 10, phi = -2 * kPi * j / 10;
            EXPECT_NEAR(v[0], 0.1 * std::sin(theta) * std::cos(phi), 1e-7) << i << "," << j;
            EXPECT_NEAR(v[1], 0.1 * std::sin(theta) * std::sin(phi), 1e-7) << i << "," << j;
            EXPECT_NEAR(v[2], 0.1 * std::cos(theta), 1e-7) << i << "," << j;
        }
    }
    // Closed: every edge belongs to exactly two triangles, and there are 2 * slices * (stacks
    // - 1) of them.
    EXPECT_EQ(sphere.triangles.size(), 180u);
    std::map<std::pair<int, int>, int> edges;
    for (const auto& t : sphere.triangles) {
        for (int e = 0; e < 3; ++e) {
            const int a = t[e], b = t[(e + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
    }
}

TEST(WebGlShapeTest, WireSphereHasItsMeridiansAndParallels) {
    const webgl::Mesh sphere = webgl::wireSphere(0.1, 10, 10);
    ASSERT_EQ(sphere.vertices.size(), 92u);
    EXPECT_TRUE(sphere.triangles.empty());
    std::set<std::pair<int, int>> segments;
    for (const auto& s : sphere.segments) {
        segments.insert({std::min(s[0], s[1]), std::max(s[0], s[1])});
    }
    // Ten meridians of ten segments pole to pole, nine parallels of ten: all different.
    EXPECT_EQ(sphere.segments.size(), 190u);
    EXPECT_EQ(segments.size(), 190u);
    for (int j = 0; j < 10; ++j) {
        EXPECT_TRUE(segments.count({0, 1 + j})) << "from the top pole, slice " << j;
        EXPECT_TRUE(segments.count({1 + 80 + j, 91})) << "to the bottom pole, slice " << j;
        EXPECT_TRUE(segments.count({1 + j, 1 + 10 + j})) << "down the meridian " << j;
    }
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(segments.count({1 + i * 10, 1 + i * 10 + 9})) << "parallel " << i << " closes";
    }
}

// A pair (what is given, what comes out) as a test name: 0.2 gives 1 is 0point2_gives_1.
std::string givesName(const testing::TestParamInfo<std::pair<double, int>>& info) {
    std::ostringstream in, out;
    in << info.param.first;
    out << info.param.second;
    return spelledTestName(in.str()) + "_gives_" + spelledTestName(out.str());
}

class WebGlLineWidthTest : public testing::TestWithParam<std::pair<double, int>> {};

TEST_P(WebGlLineWidthTest, RoundsToWholePixels) {
    EXPECT_EQ(webgl::rasterLineWidth(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Rows, WebGlLineWidthTest,
                         testing::Values(std::pair<double, int>{3, 3}, std::pair<double, int>{1, 1},
                                         std::pair<double, int>{0.2, 1},
                                         std::pair<double, int>{2.6, 3},
                                         std::pair<double, int>{4.4, 4}),
                         givesName);

struct WideLineRow {
    const char* name;
    webgl::ClipPoint a, b;
    double shiftX, shiftY; // of the first corner from a, in clip units
};
HM_ROW_PRINTS_ITS_NAME(WideLineRow)

std::vector<WideLineRow> wideLineRows() {
    return {
        // 3 px across a 600 px viewport is 3 / 600 * 2 device units; 1.5 px is 0.005 a side.
        {"horizontal: along y", {-0.5, 0, 0, 1}, {0.5, 0, 0, 1}, 0, -0.005},
        {"vertical: along x", {0, -0.5, 0, 1}, {0, 0.5, 0, 1}, -0.00375, 0},
        // 45 degrees in pixels (0.3 * 400 = 0.4 * 300): x-major, as GL decides a tie.
        {"diagonal in pixels", {0, 0, 0, 1}, {0.3, 0.4, 0, 1}, 0, -0.005},
        // Mostly along y in device units but along x in pixels.
        {"wider than tall in pixels", {0, 0, 0, 1}, {0.5, 0.6, 0, 1}, 0, -0.005},
        // At w = 2 the same pixel shift is twice as far in clip units.
        {"perspective", {-1, 0, 0.5, 2}, {1, 0, 0.5, 2}, 0, -0.01},
    };
}

class WebGlWideLineTest : public testing::TestWithParam<WideLineRow> {};

TEST_P(WebGlWideLineTest, ShiftsAlongTheMinorAxis) {
    const WideLineRow& c = GetParam();
    const webgl::Viewport viewport{0, 0, 800, 600};

    const auto corners = webgl::wideLineCorners(c.a, c.b, 3, viewport);
    EXPECT_NEAR(corners[0].x - c.a.x, c.shiftX, 1e-12);
    EXPECT_NEAR(corners[0].y - c.a.y, c.shiftY, 1e-12);
    EXPECT_NEAR(corners[1].x - c.a.x, -c.shiftX, 1e-12);
    EXPECT_NEAR(corners[1].y - c.a.y, -c.shiftY, 1e-12);
    EXPECT_NEAR(corners[3].x - c.b.x, -c.shiftX * c.b.w / c.a.w, 1e-12);
    EXPECT_NEAR(corners[3].y - c.b.y, -c.shiftY * c.b.w / c.a.w, 1e-12);
    EXPECT_EQ(corners[2].z, c.b.z);
    EXPECT_EQ(corners[2].w, c.b.w);
}

INSTANTIATE_TEST_SUITE_P(Rows, WebGlWideLineTest, testing::ValuesIn(wideLineRows()), RowName());

TEST(WebGlLineTest, NearPlaneCutsWhatLiesBehindIt) {
    // a is 1 behind the plane (z + w = -1), b 3 in front: the cut is a quarter of the way.
    webgl::ClipPoint a{0, 0, -2, 1}, b{4, 0, 1, 2};
    double ta, tb;
    ASSERT_TRUE(webgl::clipToNearPlane(a, b, ta, tb));
    EXPECT_DOUBLE_EQ(ta, 0.25);
    EXPECT_EQ(tb, 1);
    EXPECT_DOUBLE_EQ(a.x, 1);
    EXPECT_DOUBLE_EQ(a.z + a.w, 0);
    webgl::ClipPoint c{0, 0, -3, 1}, d{0, 0, -5, 2};
    EXPECT_FALSE(webgl::clipToNearPlane(c, d, ta, tb));
}

struct GlyphRow {
    const char* name;
    double x, y;
    int left, bottom;
};
HM_ROW_PRINTS_ITS_NAME(GlyphRow)

std::vector<GlyphRow> glyphRows() {
    return {
        {"whole numbers", 10, 20, 10, 18},
        {"just below whole numbers", 9.99999, 19.99999, 10, 18},
        {"past the half", 10.7, 20.5, 10, 18},
        {"below zero", -0.5, 0, -1, -2},
    };
}

class WebGlGlyphTest : public testing::TestWithParam<GlyphRow> {};

TEST_P(WebGlGlyphTest, PixelsSitAtTheFloorOfTheRasterPosition) {
    const GlyphRow& c = GetParam();
    webgl::Glyph glyph{8, 0, -2, 8, 2, {0x80, 0x01}};

    const std::vector<webgl::Pixel> pixels = webgl::glyphPixels(glyph, c.x, c.y);
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0].x, c.left); // row 0 (the bottom), bit 7: the leftmost column
    EXPECT_EQ(pixels[0].y, c.bottom);
    EXPECT_EQ(pixels[1].x, c.left + 7);
    EXPECT_EQ(pixels[1].y, c.bottom + 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, WebGlGlyphTest, testing::ValuesIn(glyphRows()), RowName());

TEST(WebGlTextTest, TheFontIsTheFixed8x13) {
    // Every printable Latin-1 code is a cell of 8 by 13 standing 2 below the baseline.
    for (int code = 0x20; code < 0x7f; ++code) {
        SCOPED_TRACE(code);
        const webgl::Glyph& g = webgl::glyph8x13(static_cast<unsigned char>(code));
        EXPECT_EQ(g.advance, 8);
        EXPECT_EQ(g.width, 8);
        EXPECT_EQ(g.height, 13);
        EXPECT_EQ(g.left, 0);
        EXPECT_EQ(g.bottom, -2);
    }
    const webgl::Glyph& space = webgl::glyph8x13(' ');
    for (int row = 0; row < 13; ++row) {
        EXPECT_EQ(space.rows[row], 0) << row;
    }
    // '|' is one column down the middle; '_' one row on the bottom of the cell's ink.
    int barColumns = 0;
    for (int row = 0; row < 13; ++row) {
        barColumns |= webgl::glyph8x13('|').rows[row];
    }
    EXPECT_EQ(barColumns, 0x10);
    int underscoreRows = 0;
    for (int row = 0; row < 13; ++row) {
        underscoreRows += webgl::glyph8x13('_').rows[row] != 0;
    }
    EXPECT_EQ(underscoreRows, 1);
}

// A target that keeps what it is asked to do, as text and vertices.
class RecordingTarget : public webgl::DrawTarget {
  public:
    struct Draw {
        webgl::Primitive primitive;
        std::vector<webgl::DrawVertex> vertices;
    };
    std::vector<std::string> log;
    std::vector<Draw> draws;
    float cleared[4] = {};

    void clearColour(float r, float g, float b, float a) override {
        cleared[0] = r;
        cleared[1] = g;
        cleared[2] = b;
        cleared[3] = a;
        log.push_back("clearColour");
    }
    void clear(unsigned mask) override { log.push_back("clear " + std::to_string(mask)); }
    void depthTest(bool on) override { log.push_back(on ? "depth on" : "depth off"); }
    void viewport(const webgl::Viewport& v) override {
        log.push_back("viewport " + std::to_string(v.width) + "x" + std::to_string(v.height));
    }
    void draw(webgl::Primitive primitive, const std::vector<webgl::DrawVertex>& v) override {
        const char* names[] = {"points", "lines", "triangles"};
        log.push_back(std::string("draw ") + names[static_cast<int>(primitive)] + " " +
                      std::to_string(v.size()));
        draws.push_back({primitive, v});
    }
};

// Window pixel of a clip-space vertex in an 800x600 viewport.
std::pair<double, double> windowOf(const webgl::DrawVertex& v) {
    return {(v.position[0] / v.position[3] + 1) * 400, (v.position[1] / v.position[3] + 1) * 300};
}

class WebGlSurfaceTest : public testing::Test {
  protected:
    void SetUp() override {
        surface.attach(800, 600);
        // The pixel projection of the net window's overlay.
        surface.matrixMode(GL_PROJECTION);
        surface.multiply(glmath::ortho(0, 800, 0, 600, -1, 1));
        surface.matrixMode(GL_MODELVIEW);
    }
    RecordingTarget target;
    webgl::Surface surface{target};
};

TEST_F(WebGlSurfaceTest, EveryVertexKeepsTheColourCurrentWhenItWasGiven) {
    // The gizmo's guides: colours change between the vertices of one batch, and the first
    // vertex comes before any colour of the batch.
    surface.colour(1, 0, 1);
    surface.begin(GL_LINES);
    surface.vertex(0, 0, 0);
    surface.colour(1, 0, 0);
    surface.vertex(10, 0, 0);
    surface.vertex(20, 0, 0);
    surface.colour(0, 1, 0);
    surface.vertex(30, 0, 0);
    surface.end();
    surface.flush();
    ASSERT_EQ(target.draws.size(), 1u);
    const auto& v = target.draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    const std::uint8_t expected[4][3] = {{255, 0, 255}, {255, 0, 0}, {255, 0, 0}, {0, 255, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].colour[0], expected[i][0]);
        EXPECT_EQ(v[i].colour[1], expected[i][1]);
        EXPECT_EQ(v[i].colour[2], expected[i][2]);
        EXPECT_EQ(v[i].colour[3], 255);
    }
}

class WebGlColourByteTest : public testing::TestWithParam<std::pair<double, int>> {};

TEST_P(WebGlColourByteTest, RoundsAsAnEightBitBuffer) {
    EXPECT_EQ(webgl::colourByte(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebGlColourByteTest,
    testing::Values(std::pair<double, int>{0.1f, 26}, std::pair<double, int>{0.2f, 51},
                    std::pair<double, int>{0.6f, 153}, std::pair<double, int>{1, 255},
                    std::pair<double, int>{0, 0}, std::pair<double, int>{-0.5, 0},
                    std::pair<double, int>{1.5, 255}),
    givesName);

TEST_F(WebGlSurfaceTest, ClearColoursAreStoredAsAnEightBitBufferRoundsThem) {
    surface.clearColour(0.6f, 0.6f, 0.6f, 1);
    EXPECT_FLOAT_EQ(target.cleared[0], 153 / 255.0f);
    EXPECT_FLOAT_EQ(target.cleared[3], 1);
}

struct BreakRow {
    const char* name;
    GLenum mode;
    int vertices;
    webgl::Primitive primitive;
    std::size_t drawn;
};
HM_ROW_PRINTS_ITS_NAME(BreakRow)

std::vector<BreakRow> breakRows() {
    return {
        {"lines drop the odd vertex", GL_LINES, 5, webgl::Primitive::Lines,
         4}, // the odd vertex is dropped
        {"a strip of three segments", GL_LINE_STRIP, 4, webgl::Primitive::Lines,
         6}, // three segments
        {"a loop of four", GL_LINE_LOOP, 4, webgl::Primitive::Lines,
         8}, // four, the last one closing
        {"two quads", GL_QUADS, 9, webgl::Primitive::Triangles,
         12}, // two quads, two triangles each
    };
}

class WebGlBreakTest : public WebGlSurfaceTest, public testing::WithParamInterface<BreakRow> {};

TEST_P(WebGlBreakTest, StripsLoopsAndQuadsBreakIntoSegmentsAndTriangles) {
    const BreakRow& c = GetParam();
    target.draws.clear();
    surface.begin(c.mode);
    for (int i = 0; i < c.vertices; ++i) {
        surface.vertex(100 + 10 * i, 100 + (i % 2) * 50, 0);
    }
    surface.end();
    surface.flush();
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_EQ(target.draws[0].primitive, c.primitive);
    EXPECT_EQ(target.draws[0].vertices.size(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Rows, WebGlBreakTest, testing::ValuesIn(breakRows()), RowName());

TEST_F(WebGlSurfaceTest, TheLoopClosesFromTheLastVertexToTheFirst) {
    // The loop's closing segment runs from the last vertex back to the first.
    target.draws.clear();
    surface.begin(GL_LINE_LOOP);
    surface.vertex(100, 100, 0);
    surface.vertex(200, 100, 0);
    surface.vertex(200, 200, 0);
    surface.end();
    surface.flush();
    const auto& v = target.draws[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(windowOf(v[4]).first, 200, 1e-4);
    EXPECT_NEAR(windowOf(v[4]).second, 200, 1e-4);
    EXPECT_NEAR(windowOf(v[5]).first, 100, 1e-4);
    EXPECT_NEAR(windowOf(v[5]).second, 100, 1e-4);
}

TEST_F(WebGlSurfaceTest, ThreePixelLinesAreParallelogramsThreePixelsAcross) {
    surface.lineWidth(3);
    surface.begin(GL_LINES);
    surface.vertex(100, 100, 0); // along x: 1.5 px above and below
    surface.vertex(200, 120, 0);
    surface.vertex(300, 100, 0); // along y: 1.5 px left and right
    surface.vertex(310, 200, 0);
    surface.end();
    surface.lineWidth(1);
    surface.flush();
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_EQ(target.draws[0].primitive, webgl::Primitive::Triangles);
    const auto& v = target.draws[0].vertices;
    ASSERT_EQ(v.size(), 12u);
    std::set<std::pair<double, double>> first, second;
    for (int i = 0; i < 6; ++i) {
        const auto [x, y] = windowOf(v[i]);
        first.insert({std::round(x * 10) / 10, std::round(y * 10) / 10});
        const auto [x2, y2] = windowOf(v[6 + i]);
        second.insert({std::round(x2 * 10) / 10, std::round(y2 * 10) / 10});
    }
    EXPECT_EQ(first, (std::set<std::pair<double, double>>{
                         {100, 98.5}, {100, 101.5}, {200, 118.5}, {200, 121.5}}));
    EXPECT_EQ(second, (std::set<std::pair<double, double>>{
                          {298.5, 100}, {301.5, 100}, {308.5, 200}, {311.5, 200}}));
    // The width is the one at glBegin: a line drawn after glLineWidth(1) is a line again.
    target.draws.clear();
    surface.begin(GL_LINES);
    surface.vertex(0, 0, 0);
    surface.vertex(10, 0, 0);
    surface.end();
    surface.flush();
    EXPECT_EQ(target.draws[0].primitive, webgl::Primitive::Lines);
}

TEST_F(WebGlSurfaceTest, TextIsDrawnAtTheRasterPositionInTheRasterColour) {
    surface.colour(0, 0, 0);
    surface.rasterPos(10, 20, 0);
    surface.colour(1, 1, 1); // too late for the text: the raster kept black
    surface.bitmapString(reinterpret_cast<const unsigned char*>("A|"));
    surface.flush();
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_EQ(target.draws[0].primitive, webgl::Primitive::Points);
    std::set<std::pair<int, int>> pixels;
    for (const auto& v : target.draws[0].vertices) {
        EXPECT_EQ(v.colour[0], 0);
        const auto [x, y] = windowOf(v);
        // Points sit on pixel centres.
        EXPECT_NEAR(x - std::floor(x), 0.5, 1e-3);
        EXPECT_NEAR(y - std::floor(y), 0.5, 1e-3);
        pixels.insert({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))});
    }
    // The 8x13 'A' stands on the baseline (y 20) and is 9 rows tall: its apex two pixels in the
    // middle of the top row (columns 3 and 4, 8 above the baseline), its bar six wide three rows
    // up. The '|' follows one cell on, in column 3.
    EXPECT_TRUE(pixels.count({13, 28}));
    EXPECT_TRUE(pixels.count({14, 28}));
    EXPECT_FALSE(pixels.count({12, 28}));
    EXPECT_FALSE(pixels.count({13, 29}));
    for (int x = 11; x <= 16; ++x) {
        EXPECT_TRUE(pixels.count({x, 23})) << x;
    }
    EXPECT_FALSE(pixels.count({10, 23}));
    int bar = 0;
    for (const auto& [x, y] : pixels) {
        bar += x >= 18;
        if (x >= 18) {
            EXPECT_EQ(x, 21);
        }
    }
    EXPECT_GT(bar, 8);
}

TEST_F(WebGlSurfaceTest, ANewlineGoesBackToTheStartOfTheStringOneLineDown) {
    // GLUT moves 14 rows down in its 8x13 font (seen in freeglut's own window: an underscore
    // at rows 39 and 25 for "_x\n_" from raster y 40).
    surface.rasterPos(10, 40, 0);
    surface.bitmapString(reinterpret_cast<const unsigned char*>("_x\n_"));
    surface.flush();
    ASSERT_EQ(target.draws.size(), 1u);
    std::set<std::pair<int, int>> underscores;
    for (const auto& v : target.draws[0].vertices) {
        const auto [x, y] = windowOf(v);
        if (y < 40) {
            underscores.insert({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))});
        }
    }
    std::set<std::pair<int, int>> expected;
    for (int x = 10; x <= 16; ++x) {
        expected.insert({x, 39});
        expected.insert({x, 25});
    }
    EXPECT_EQ(underscores, expected);
}

TEST_F(WebGlSurfaceTest, TextOutsideTheViewDrawsNothing) {
    surface.rasterPos(-5, 20, 0); // left of the pixel projection: no valid raster position
    surface.bitmapString(reinterpret_cast<const unsigned char*>("A"));
    surface.flush();
    EXPECT_TRUE(target.draws.empty());
}

TEST_F(WebGlSurfaceTest, StateChangesReachTheTargetBetweenTheDrawsTheyAffect) {
    target.log.clear();
    surface.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    surface.enable(GL_DEPTH_TEST, true);
    surface.begin(GL_LINES);
    surface.vertex(0, 0, 0);
    surface.vertex(10, 0, 0);
    surface.end();
    surface.begin(GL_LINE_STRIP); // same kind: joins the queued draw
    surface.vertex(0, 10, 0);
    surface.vertex(10, 10, 0);
    surface.end();
    surface.enable(GL_DEPTH_TEST, false);
    surface.rasterPos(10, 20, 0);
    surface.bitmapCharacter('_');
    surface.enable(GL_DEPTH_TEST, true);
    surface.flush();
    const std::vector<std::string> expected = {
        "clear " + std::to_string(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT),
        "depth on",
        "draw lines 4",
        "depth off",
        "draw points 7", // the 8x13 '_' is a row of seven pixels
        "depth on",
    };
    EXPECT_EQ(target.log, expected);
}

TEST_F(WebGlSurfaceTest, MatrixStacksComposeAndRestore) {
    surface.pushMatrix();
    surface.multiply(glmath::translation(100, 50, 0));
    surface.multiply(glmath::rotation(90, 0, 0, 1));
    EXPECT_EQ(surface.depth(GL_MODELVIEW), 1);
    surface.begin(GL_LINES);
    surface.vertex(10, 0, 0); // turned onto +y, then moved: (100, 60)
    surface.vertex(0, 0, 0);
    surface.end();
    surface.popMatrix();
    surface.popMatrix(); // below the bottom: refused, as GL refuses it
    EXPECT_EQ(surface.depth(GL_MODELVIEW), 0);
    EXPECT_EQ(surface.matrix(GL_MODELVIEW), glmath::identity());
    surface.flush();
    const auto& v = target.draws[0].vertices;
    EXPECT_NEAR(windowOf(v[0]).first, 100, 1e-4);
    EXPECT_NEAR(windowOf(v[0]).second, 60, 1e-4);
    EXPECT_NEAR(windowOf(v[1]).first, 100, 1e-4);
    EXPECT_NEAR(windowOf(v[1]).second, 50, 1e-4);
}

TEST_F(WebGlSurfaceTest, ShapesAreDrawnInTheCurrentMatrixAndColour) {
    surface.colour(0, 0, 1);
    surface.multiply(glmath::translation(400, 300, 0));
    surface.multiply(glmath::scaling(100, 100, 1));
    surface.solidMesh(webgl::solidCone(1, 0.5, 12, 9));
    surface.flush();
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_EQ(target.draws[0].vertices.size(), 228u * 3);
    double left = 1e9, right = -1e9;
    for (const auto& v : target.draws[0].vertices) {
        EXPECT_EQ(v.colour[2], 255);
        left = std::min(left, windowOf(v).first);
        right = std::max(right, windowOf(v).first);
    }
    // Seen along z, the cone is its base of radius 100 px round (400, 300).
    EXPECT_NEAR(left, 300, 1e-3);
    EXPECT_NEAR(right, 500, 1e-3);
}

TEST_F(WebGlSurfaceTest, WireShapesAreLinesInTheCurrentWidth) {
    const webgl::Mesh sphere = webgl::wireSphere(1, 10, 10);
    surface.multiply(glmath::translation(400, 300, 0));
    surface.multiply(glmath::scaling(100, 100, 0.5)); // within the depth of the pixel projection
    surface.wireMesh(sphere);
    surface.lineWidth(3);
    surface.wireMesh(sphere);
    surface.flush();
    ASSERT_EQ(target.draws.size(), 2u);
    EXPECT_EQ(target.draws[0].primitive, webgl::Primitive::Lines);
    EXPECT_EQ(target.draws[0].vertices.size(), 190u * 2);
    EXPECT_EQ(target.draws[1].primitive, webgl::Primitive::Triangles);
    EXPECT_EQ(target.draws[1].vertices.size(), 190u * 6);
}

// The horizontal extent (x) or vertical extent (y) of a parallelogram's corners in window pixels.
double across(const std::vector<webgl::DrawVertex>& v, bool vertical) {
    double low = 1e9, high = -1e9;
    for (const auto& corner : v) {
        const auto [x, y] = windowOf(corner);
        low = std::min(low, vertical ? y : x);
        high = std::max(high, vertical ? y : x);
    }
    return high - low;
}

// On a drawing buffer of another resolution than the window's (a high-DPI screen, a canvas shown
// smaller) the program's viewport, lines and text stay in window pixels and are drawn at the
// buffer's resolution: widths are whole buffer pixels, and every pixel of a glyph is a square.
struct ScaleCase {
    const char* name;
    double scale;
    const char* viewport; // the target's viewport for the window's 800x600
    double oneAcross;     // a 1-pixel line's width, in window pixels
    double threeAcross;   // a 3-pixel line's
};

class WebGlScaleTest : public WebGlSurfaceTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(WebGlScaleTest, LinesAndTextKeepTheirWindowSizes) {
    const ScaleCase& c = GetParam();
    target.log.clear();
    surface.pixelScale(c.scale, c.scale);
    ASSERT_FALSE(target.log.empty());
    EXPECT_EQ(target.log.back(), c.viewport);

    for (const int width : {1, 3}) {
        target.draws.clear();
        surface.lineWidth(static_cast<float>(width));
        surface.begin(GL_LINES);
        surface.vertex(100, 100, 0); // along x: the width runs up
        surface.vertex(300, 140, 0);
        surface.end();
        surface.flush();
        ASSERT_EQ(target.draws.size(), 1u);
        EXPECT_EQ(target.draws[0].primitive, webgl::Primitive::Triangles) << width;
        EXPECT_NEAR(across(target.draws[0].vertices, true) - 40,
                    width == 1 ? c.oneAcross : c.threeAcross, 1e-4)
            << width;
    }

    // The 8x13 '_' is a row of seven pixels one pixel high, each a square of window pixel.
    target.draws.clear();
    surface.rasterPos(10, 20, 0);
    surface.bitmapCharacter('_');
    surface.flush();
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_EQ(target.draws[0].primitive, webgl::Primitive::Triangles);
    ASSERT_EQ(target.draws[0].vertices.size(), 7u * 6);
    EXPECT_NEAR(across(target.draws[0].vertices, false), 7, 1e-4);
    EXPECT_NEAR(across(target.draws[0].vertices, true), 1, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WebGlScaleTest,
    testing::Values(
        // A devicePixelRatio of 2: a 1-pixel line is 2 buffer pixels, a 3-pixel one 6.
        ScaleCase{"double", 2, "viewport 1600x1200", 1, 3},
        // At 1.25 a 3-pixel line is 3.75 buffer pixels, which GL rounds to 4 (1.6 window pixels
        // up); a 1-pixel line is 1 (0.8).
        ScaleCase{"one_and_a_quarter", 1.25, "viewport 1000x750", 0.8, 3.2},
        // Shown at less than half size, a line is still at least one buffer pixel: 2.5 pixels
        // of the window at 0.4.
        ScaleCase{"shown_smaller", 0.4, "viewport 320x240", 2.5, 2.5}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(WebGlSurfaceTest, AViewportIsScaledIntoTheBufferAndScaleOneDrawsAsBefore) {
    surface.pixelScale(2, 2);
    target.log.clear();
    surface.viewport(0, 0, 400, 300);
    EXPECT_EQ(target.log, (std::vector<std::string>{"viewport 800x600"}));
    surface.viewport(0, 0, 800, 600);
    // Back at 1: GL's own lines and one-pixel points.
    surface.pixelScale(1, 1);
    target.draws.clear();
    surface.begin(GL_LINES);
    surface.vertex(0, 0, 0);
    surface.vertex(10, 0, 0);
    surface.end();
    surface.rasterPos(10, 20, 0);
    surface.bitmapCharacter('_');
    surface.flush();
    ASSERT_EQ(target.draws.size(), 2u);
    EXPECT_EQ(target.draws[0].primitive, webgl::Primitive::Lines);
    EXPECT_EQ(target.draws[1].primitive, webgl::Primitive::Points);
    EXPECT_EQ(target.draws[1].vertices.size(), 7u);
}

} // namespace
