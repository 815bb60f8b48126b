// The four-dimensional view: sampling, projection, the wireframe and the gizmo with its report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/numeric.h"
#include "hyper/hypermeridian.h"
#include "hyper/projection.h"
#include "tests/support/frame_lines.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"

namespace {

using Args = std::vector<double>;

// Angles whose sines and cosines are known by hand: 0, pi/2 and pi (as floats).
constexpr float kHalfPi = 1.5707964f, kPi = 3.1415927f;

// The angles a, b and c go to hyperPoint in that order; x, y, z and q are the coordinates expected
// back.
struct SampleRow {
    const char* name;
    float a, b, c;
    float x, y, z, q;
};
HM_ROW_PRINTS_ITS_NAME(SampleRow)

class SphereSampleTest : public testing::TestWithParam<SampleRow> {};

// The rows follow x = cos a sin b sin c, y = sin a sin b sin c, z = cos c and q = cos b sin c.
// With c = 0 the sine wipes out x, y and q whatever a and b are, which is why the pole needs no
// particular a or b.
TEST_P(SphereSampleTest, SamplesTheUnitThreeSphere) {
    const SampleRow& c = GetParam();
    const Point4 p = hyperPoint(c.a, c.b, c.c);
    // The tolerance is needed because the float angles are not exactly pi/2 and pi. For the other
    // pole q is sin(kPi), about -8.74e-8 instead of 0, which only just fits within 1e-7.
    EXPECT_NEAR(p.x, c.x, 1e-7);
    EXPECT_NEAR(p.y, c.y, 1e-7);
    EXPECT_NEAR(p.z, c.z, 1e-7);
    EXPECT_NEAR(p.q, c.q, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Rows, SphereSampleTest,
                         testing::Values(SampleRow{"the pole", 0, 0, 0, 0, 0, 1, 0},
                                         // cos(kHalfPi) as a double is -4.37e-8
                                         SampleRow{"x", 0, kHalfPi, kHalfPi, 1, 0, 0, 0},
                                         SampleRow{"y", kHalfPi, kHalfPi, kHalfPi, 0, 1, 0, 0},
                                         SampleRow{"q", 0, 0, kHalfPi, 0, 0, 0, 1},
                                         SampleRow{"the other pole", 0, 0, kPi, 0, 0, -1, 0}),
                         RowName());

// The first argument picks the coordinate: 1 to 4 stand for x, y, z and q.
TEST(HyperCoordinate, RoundsTheDoubleProductOnce) {
    // 0.3, 0.7, 1.1 are arbitrary; the expected values are the long double products rounded.
    const float a = 0.3f, b = 0.7f, c = 1.1f;
    // Widening a float to long double is exact, so both sides start from the same angles. The
    // comparison is exact too: rounding a sine or cosine to float before multiplying could change
    // the last bit and fail here.
    const long double la = a, lb = b, lc = c;
    EXPECT_EQ(hyperCoordinate(1, a, b, c), static_cast<float>(cosl(la) * sinl(lb) * sinl(lc)));
    EXPECT_EQ(hyperCoordinate(2, a, b, c), static_cast<float>(sinl(la) * sinl(lb) * sinl(lc)));
    EXPECT_EQ(hyperCoordinate(3, a, b, c), static_cast<float>(cosl(lc)));
    EXPECT_EQ(hyperCoordinate(4, a, b, c), static_cast<float>(cosl(lb) * sinl(lc)));
}

// Point p slides along v, and expected is where it lands once its q has become 0.
struct AlongRow {
    const char* name;
    Point4 p, v;
    Point3 expected;
};
HM_ROW_PRINTS_ITS_NAME(AlongRow)

class ProjectAlongTest : public testing::TestWithParam<AlongRow> {};

// Each coordinate becomes p - p.q * v / v.q. For the row with a q of 2, the amount taken off is 2
// * 1 / 2 = 1 in every direction, so (1, 2, 3) becomes (0, 1, 2).
TEST_P(ProjectAlongTest, SlidesAlongTheVectorToQZero) {
    const AlongRow& c = GetParam();
    const Point3 r = projectAlong(c.p, c.v);
    // Exact comparison is intended: the inputs are chosen so that the right order of operations
    // gives the expected float without any error.
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.z, c.expected.z);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProjectAlongTest,
    testing::Values(
        AlongRow{"the viewer's vector", {0, 0, 0, 3}, {2, 0, 0, 1}, {-6, 0, 0}},
        AlongRow{"the pole stays where it is", {0, 0, 1, 0}, {2, 3, 4, 1}, {0, 0, 1}},
        AlongRow{"q of 2", {1, 2, 3, 2}, {1, 1, 1, 2}, {0, 1, 2}},
        AlongRow{"a negative q", {0, 0, 0, 1}, {0, 1, 0, -0.5f}, {0, 2, 0}},
        // 11 * 13 is 143 exactly and 143 / 11 is 13: the product first gives -13,
        // where 13 / 11 first would round, and 11 times it to 12.999999.
        AlongRow{"the product before the quotient", {0, 0, 0, 11}, {13, 0, 0, 11}, {-13, 0, 0}}),
    RowName());

// The division follows floating-point rules and raises no error, so the caller receives the
// infinity or NaN. The report row with a q of 0 further down relies on the same behaviour.
TEST(ProjectAlong, ZeroQIsNotGuarded) {
    const Point3 r = projectAlong({0, 0, 0, 3}, {2, 0, 0, 0});
    EXPECT_TRUE(std::isinf(r.x) && r.x < 0); // 0 - 6/0
    EXPECT_TRUE(std::isnan(r.y));            // 0 - 0/0
}

TEST(ProjectAlong, RoundsEachStepInFloat) {
    // p.q * v.x, then / v.q, then subtracted: three float roundings.
    const Point4 p{0.1f, 0.2f, 0.3f, 0.7f}, v{0.3f, 0.6f, 0.9f, 1.3f};
    // The volatile store forces the product into a float before the division. Without it the
    // compiler could keep more precision or merge steps, and the expected value would no longer
    // have the three separate roundings.
    volatile float t = 0.7f * 0.3f;
    t = t / 1.3f;
    const float expectedX = 0.1f - t;
    EXPECT_EQ(projectAlong(p, v).x, expectedX);
}

// The projections beside projectAlong, against images worked out by hand: the eye on the q
// axis at e takes c to c * e / (e - q), the pole of the stereographic projection is e = 1. A row
// with no image (`has` false) must leave the image untouched.
struct ImageCase {
    // When `has` is false the `expected` member is ignored, so those rows leave it empty.
    const char* name;
    Point4 p;
    bool has;
    Point3 expected;
};
HM_ROW_PRINTS_ITS_NAME(ImageCase)

void checkImage(const ImageCase& c, bool (*project)(Point4, Point3&)) {
    Point3 image;
    // The image is filled with 7s first, a value that no row expects as a result. A projection
    // that reports failure but has already written a coordinate is therefore caught.
    image.set(7, 7, 7);
    EXPECT_EQ(project(c.p, image), c.has);
    const Point3 expected = c.has ? c.expected : Point3{7, 7, 7};
    EXPECT_EQ(image.x, expected.x);
    EXPECT_EQ(image.y, expected.y);
    EXPECT_EQ(image.z, expected.z);
    // EXPECT_EQ treats 0 and -0 as equal, so the sign is compared separately. With the eye at 2
    // and q = 1, a y of -0 gives -0 * 2 / 1 = -0, and losing that sign would fail here.
    EXPECT_EQ(std::signbit(image.x), std::signbit(expected.x));
    EXPECT_EQ(std::signbit(image.y), std::signbit(expected.y));
}

constexpr float kNan = __builtin_nanf(""), kInf = __builtin_inff();

// Eye at q = 2: the factor 2 / (2 - q).
class PerspectiveEye2Test : public testing::TestWithParam<ImageCase> {};

TEST_P(PerspectiveEye2Test, FromTheEyeOnTheQAxis) {
    // The lambda fixes the eye at 2 and captures nothing, which lets it convert to the plain
    // function pointer that checkImage takes.
    checkImage(GetParam(), [](Point4 p, Point3& image) { return projectPerspective(p, 2, image); });
}

// For q = 1 the factor is 2 / (2 - 1) = 2, so (1, -2, 3) goes to (2, -4, 6); for q = 4 it is 2 /
// (2 - 4) = -1, which mirrors the point. In the overflow row 3e38 doubles to 6e38, above the
// largest float. An infinite q would divide down to a zero, a finite image, so that row demands a
// refusal which a look at the quotient alone would not give.
INSTANTIATE_TEST_SUITE_P(
    Rows, PerspectiveEye2Test,
    testing::Values(
        ImageCase{"in q = 0 it stays", {1, 2, 3, 0}, true, {1, 2, 3}},
        ImageCase{"halfway to the eye, twice as far out", {1, -2, 3, 1}, true, {2, -4, 6}},
        ImageCase{"beyond q = 0, nearer the middle", {1, 1, 1, -2}, true, {0.5f, 0.5f, 0.5f}},
        ImageCase{"behind the eye, through it", {1, 1, 1, 4}, true, {-1, -1, -1}},
        ImageCase{"near the eye's plane", {1, 0, 0, 2 - 0x1p-22f}, true, {0x1p23f, 0, 0}},
        ImageCase{"2/3 rounded once", {1, 0, 0, -1}, true, {0x1.555556p-1f, 0, 0}},
        // 0.3f * 2 / 3 is 0.20000000795, nearest float 0.2f; the float product of 0.3f and
        // 2f / 3f would round twice, to 0.20000002.
        ImageCase{"one rounding, not two", {0.3f, 0, 0, -1}, true, {0.2f, 0, 0}},
        ImageCase{"the signs of zeros kept", {0, -0.0f, 0, 1}, true, {0, -0.0f, 0}},
        ImageCase{"in the eye's plane", {3, 0, 0, 2}, false, {}},
        ImageCase{"the eye", {0, 0, 0, 2}, false, {}},
        ImageCase{"beyond the range of a float", {3e38f, 0, 0, 1}, false, {}},
        ImageCase{"not a number in", {kNan, 0, 0, 0}, false, {}},
        ImageCase{"an infinite q", {1, 1, 1, kInf}, false, {}}),
    RowName());

// An eye below q = 0: the factor -1 / (-1 - q).
class PerspectiveEyeBelowTest : public testing::TestWithParam<ImageCase> {};

// A negative eye flips the sign of both numerator and denominator, so a test for "in front of the
// eye" that assumes a positive e would go wrong here.
TEST_P(PerspectiveEyeBelowTest, FromTheEyeOnTheQAxis) {
    checkImage(GetParam(),
               [](Point4 p, Point3& image) { return projectPerspective(p, -1, image); });
}

// At q = -0.5 the factor is -1 / (-1 + 0.5) = 2, and at q = 1 it is -1 / (-1 - 1) = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Rows, PerspectiveEyeBelowTest,
    testing::Values(ImageCase{"between eye and plane", {2, 4, 6, -0.5f}, true, {4, 8, 12}},
                    ImageCase{"across the plane", {2, 0, 0, 1}, true, {1, 0, 0}}),
    RowName());

class StereographicTest : public testing::TestWithParam<ImageCase> {};

TEST_P(StereographicTest, FromThePole) {
    // The function is passed directly as a pointer, so its signature must stay the one that
    // checkImage expects.
    checkImage(GetParam(), projectStereographic);
}

// The factor is 1 / (1 - q): for q = 0.5 it is 2, which takes 0.5 to 1. Next to the pole, 1 -
// 2^-24 is the largest float below 1, and 2^-12 / 2^-24 gives 2^12, still a valid image. At q = 1
// itself there is none, whether or not the point lies on the sphere.
INSTANTIATE_TEST_SUITE_P(
    Rows, StereographicTest,
    testing::Values(
        ImageCase{"the south pole to the origin", {0, 0, 0, -1}, true, {0, 0, 0}},
        ImageCase{"the equator stays", {0, 0.6f, 0.8f, 0}, true, {0, 0.6f, 0.8f}},
        ImageCase{"(1/2, 1/2, 1/2, 1/2)", {0.5f, 0.5f, 0.5f, 0.5f}, true, {1, 1, 1}},
        // 0.6f / (1 - 0.8f) is 10066330 / 3355443 = 3.0000003..., nearest float 3 + 2^-22.
        ImageCase{"(0.6, 0, 0, 0.8)", {0.6f, 0, 0, 0.8f}, true, {3 + 0x1p-22f, 0, 0}},
        ImageCase{"next to the pole", {0x1p-12f, 0, 0, 1 - 0x1p-24f}, true, {0x1p12f, 0, 0}},
        ImageCase{"the pole", {0, 0, 0, 1}, false, {}},
        ImageCase{"off the sphere in the pole's plane", {5, 0, 0, 1}, false, {}}),
    RowName());

// The first case slides by 4 * 2 / 1 = 8 in x only, so 1 becomes -7 while y and z stay. The
// checked variant differs from projectAlong in that it returns false where a coordinate would not
// be finite.
TEST(Projections, AlongTheVectorCheckedForFiniteImages) {
    checkImage({"the viewer's vector", {1, 2, 3, 4}, true, {-7, 2, 3}},
               [](Point4 p, Point3& image) {
                   return projectAlongChecked(p, {2, 0, 0, 1}, image);
               });
    // A q of 1e-45 sends x beyond float.
    checkImage({"a q of 1e-45", {1, 1, 1, 1}, false, {}}, [](Point4 p, Point3& image) {
        // The literal rounds to the smallest positive float, about 1.4e-45. It is not zero, so a
        // check for v.q == 0 would let it through; 1 / 1.4e-45 is about 7e44 and overflows, so the
        // result itself has to be checked.
        return projectAlongChecked(p, {1, 2, 3, 1e-45f}, image);
    });
    Point3 image;
    EXPECT_FALSE(projectAlongChecked({0, 0, 0, 3}, {2, 0, 0, 0}, image)); // q = 0: inf and NaN
}

// One entry is set and the step is 7, yet the point must come back unchanged. The four coordinates
// all differ, so swapping two of them would show as well.
TEST(TransformPoint, HandsThePointBack) {
    AffineCollection collection;
    collection.count = 1;
    collection.setEntry(0, 2, 1, 5, 5, 5, 5, 1, 1);
    const Point4 p{0.25f, -1, 3, 0.5f};
    const Point4 r = transformPoint(p, collection, 7);
    EXPECT_EQ(r.x, p.x);
    EXPECT_EQ(r.y, p.y);
    EXPECT_EQ(r.z, p.z);
    EXPECT_EQ(r.q, p.q);
}

// The inputs of the drawing, at the viewer's start values, and the drawing calls made with them.
class HyperDrawingTest : public RecordingTest {
  protected:
    // The leading :: is required. Inside the class the plain name finds this member, which takes
    // no arguments, and the call would not compile.
    void drawHypermeridian() { ::drawHypermeridian(projectionVector, collection, globalStep); }
    void drawHypermeridianLayer() {
        ::drawHypermeridianLayer(projectionVector, collection, globalStep);
    }
    void drawProjectionGizmo(float length) {
        ::drawProjectionGizmo(length, projectionVector, showProjectionGuides, eye, globalStep);
    }

    // GoogleTest builds a new fixture object for every test, so a test may change these members
    // freely without affecting the next one.
    Point4 projectionVector{2, 0, 0, 1};
    AffineCollection collection;
    float globalStep = 0;
    int showProjectionGuides = 0;
    Point3 eye{-1.6f, 5, 2};
};

// Longitudes run from 0 to 360 degrees in steps of 9 with both ends included, hence 41 strips.
// Each strip has 21 rows, for colatitudes 0 to 180 in steps of 9, and each row has three vertices:
// 21 * 3 = 63.
TEST_F(HyperDrawingTest, WireframeIs41StripsOf63Vertices) {
    drawHypermeridianLayer();
    ASSERT_EQ(rec::batches().size(), 41u);
    for (size_t n = 0; n < rec::batches().size(); ++n) {
        SCOPED_TRACE(testing::Message() << "strip " << n);
        const rec::Batch& strip = rec::batches()[n];
        EXPECT_EQ(strip.mode, static_cast<GLenum>(GL_LINE_STRIP));
        EXPECT_EQ(strip.vertices.size(), 63u);
        // The size check above does not end the test, so a short strip is skipped here before it
        // is indexed out of range, and the remaining strips are still checked.
        if (strip.vertices.size() != 63u) {
            continue;
        }
        EXPECT_EQ(strip.lineWidth, 1);
        EXPECT_EQ(strip.vertices[0].colour, (std::array<double, 3>{0, 0, 0}));
        // Every strip starts at the pole, which a vector with q != 0 leaves at (0, 0, 1).
        EXPECT_EQ(strip.vertices[0].given, (std::array<double, 3>{0, 0, 1}));
        // Each row goes out to the next longitude and back to the same vertex.
        for (int row = 0; row < 21; ++row) {
            EXPECT_EQ(strip.vertices[3 * row].given, strip.vertices[3 * row + 2].given);
        }
    }
    // This is the current colour after the layer is done, not that of the strips, which are black.
    // Whatever is drawn next without setting a colour inherits this green.
    EXPECT_EQ(rec::colour(), (std::array<double, 3>{0, 1, 0}));
    expectBalanced();
}

TEST_F(HyperDrawingTest, WireframeVerticesAreTheProjectedSamples) {
    drawHypermeridian();
    // Longitude 0, colatitude 90 degrees: P = (sin 54, 0, cos 90, cos 54); along (2, 0, 0, 1)
    // x' = sin 54 - 2 cos 54 = 0.80901699 - 1.17557050 = -0.36655351.
    const rec::Vertex& equator = rec::batches()[0].vertices[3 * 10];
    // Rows are 9 degrees apart and take three vertices each, so index 3 * 10 is the meridian
    // vertex at 90 degrees. The tolerance covers the float rounding of angles and samples.
    EXPECT_NEAR(equator.given[0], -0.36655351, 1e-6);
    EXPECT_NEAR(equator.given[1], 0, 1e-7);
    EXPECT_NEAR(equator.given[2], 0, 1e-7);
    // Its spur goes to longitude 9 degrees: y = sin 9 sin 54 = 0.15643447 * 0.80901699.
    const rec::Vertex& spur = rec::batches()[0].vertices[3 * 10 + 1];
    // The spur has x = cos 9 sin 54 before projection, so x' is 0.79905665 - 1.17557050, about
    // -0.37651.
    EXPECT_NEAR(spur.given[0], 0.98768834 * 0.80901699 - 2 * 0.58778525, 1e-6);
    EXPECT_NEAR(spur.given[1], 0.15643447 * 0.80901699, 1e-6);
    // The last strip repeats the first meridian.
    EXPECT_EQ(rec::batches()[40].vertices[30].given[0], equator.given[0]);
    // The south pole (0, 0, -1, 0) closes every meridian.
    EXPECT_NEAR(rec::batches()[7].vertices[60].given[2], -1, 1e-7);
}

// The gizmo's tip is the point (0, 0, 0, length) projected along the vector. With length 3 and (2,
// 0, 0, 1) that gives x = 0 - 3 * 2 / 1 = -6.
TEST_F(HyperDrawingTest, GizmoIsAMagentaSphereAndSegmentAtTheProjectedTip) {
    TraceCapture capture;
    drawProjectionGizmo(3.0f);
    EXPECT_EQ(callOutline(), (std::vector<std::string>{"glColor3f", "glPushMatrix", "glTranslated",
                                                       "glutSolidSphere", "glPopMatrix", "glBegin",
                                                       "glVertex3d*2", "glEnd"}));
    // The indexes follow the outline just checked: call 0 sets the colour, 2 moves to the tip and
    // 3 draws the sphere. A call inserted before them shifts all three.
    EXPECT_EQ(rec::calls()[0].args, (Args{1, 0, 1}));
    EXPECT_EQ(rec::calls()[2].args, (Args{-6, 0, 0}));
    EXPECT_EQ(rec::calls()[3].args, (Args{0.1, 10, 10}));
    ASSERT_EQ(rec::batches().size(), 1u);
    EXPECT_EQ(rec::batches()[0].mode, static_cast<GLenum>(GL_LINES));
    EXPECT_EQ(rec::batches()[0].vertices[0].given, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(rec::batches()[0].vertices[1].given, (std::array<double, 3>{-6, 0, 0}));
    const std::vector<std::string> frame = startFrameLines();
    EXPECT_EQ(capture.lines(), std::vector<std::string>(frame.begin() + 1, frame.begin() + 5));
    expectBalanced();
}

TEST_F(HyperDrawingTest, GuidesDropFromTheTipToEachAxis) {
    projectionVector.set(2, -1, 0.5f, 1);
    showProjectionGuides = 1;
    TraceCapture capture;
    drawProjectionGizmo(3.0f);
    showProjectionGuides = 0;
    // Batch 0 is still the magenta segment; the guides come after it in a batch of their own.
    ASSERT_EQ(rec::batches().size(), 2u);
    const rec::Batch& guides = rec::batches()[1];
    ASSERT_EQ(guides.vertices.size(), 12u);
    // Tip (-6, 3, -1.5): red to the x foot, green to the y foot, blue to the z foot.
    const double expected[12][3] = {{-6, 0, 0},   {-6, 3, -1.5}, {-6, 0, 0},   {0, 0, 0},
                                    {0, 3, 0},    {-6, 3, -1.5}, {0, 3, 0},    {0, 0, 0},
                                    {0, 0, -1.5}, {-6, 3, -1.5}, {0, 0, -1.5}, {0, 0, 0}};
    const std::array<double, 3> colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each axis takes four vertices in the order foot, tip, foot, origin, which makes two line
    // segments. The integer division v / 4 therefore picks the colour: 0 to 3 red, 4 to 7 green, 8
    // to 11 blue.
    for (int v = 0; v < 12; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(guides.vertices[v].given,
                  (std::array<double, 3>{expected[v][0], expected[v][1], expected[v][2]}));
        EXPECT_EQ(guides.vertices[v].colour, colours[v / 4]);
    }
    // Index 1, because the projection vector is reported first.
    EXPECT_EQ(capture.lines()[1], "Q 3D Projection (x,y,z) (-6 , 3 , -1.5)");
}

// The lines are compared as a whole, so their order, number and inner spacing all matter.
struct ReportRow {
    const char* name;
    Point4 vector;
    Point3 eye;
    float step;
    std::vector<std::string> lines;
};
HM_ROW_PRINTS_ITS_NAME(ReportRow)

class GizmoReportTest : public HyperDrawingTest, public testing::WithParamInterface<ReportRow> {};

// Values are cut toward zero after two decimals, not rounded. 1.9f is stored as 1.89999998 and
// shows as 1.89, its tip at about -5.7 shows as -5.69, and an eye y of -0.009 shows as 0 without a
// minus sign.
TEST_P(GizmoReportTest, TruncatesAllButTheStep) {
    const ReportRow& c = GetParam();
    projectionVector = c.vector;
    eye = c.eye;
    globalStep = c.step;
    TraceCapture capture;
    drawProjectionGizmo(3.0f);
    EXPECT_EQ(capture.lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GizmoReportTest,
    testing::Values(
        // 2 + 0.1 in float is 2.0999999; truncation shows 2.09.
        ReportRow{"2.0999999 shows as 2.09",
                  {2.0999999f, 0.1f, 0, 1},
                  {-1.6f, 5, 2},
                  0,
                  {"Projection Vector (x,y,z,q) (2.09 , 0.1 , 0 , 1)",
                   "Q 3D Projection (x,y,z) (-6.29 , -0.3 , 0)", "Eye (x,y,z)  -1.6    5     2",
                   "GLOBAL STEP 0"}},
        ReportRow{"a step below zero shown whole",
                  {1.9f, 0, 0, 1},
                  {1.23456f, -0.009f, 100.019f},
                  -2.5f,
                  {"Projection Vector (x,y,z,q) (1.89 , 0 , 0 , 1)",
                   "Q 3D Projection (x,y,z) (-5.69 , 0 , 0)", "Eye (x,y,z)  1.23    0     100.01",
                   "GLOBAL STEP -2.5"}},
        // q = 0: the tip goes to -inf and NaN and the report shows them as they are.
        ReportRow{"q of 0 shows inf and nan",
                  {2, 0, 0, 0},
                  {0, 0, 1},
                  3,
                  {"Projection Vector (x,y,z,q) (2 , 0 , 0 , 0)",
                   "Q 3D Projection (x,y,z) (-inf , -nan , -nan)", "Eye (x,y,z)  0    0     1",
                   "GLOBAL STEP 3"}}),
    RowName());

} // namespace

namespace {

// The two overloads of hyperPoint take either angles or ready-made sine and cosine pairs from
// trigOf. This checks that the second route loses nothing against hyperCoordinate, so the frame
// may reuse its pairs for many vertices.
TEST(HyperCoordinate, TrigTableGivesTheSameFloatsAsTheDefinition) {
    // Every angle of a frame and then some: the frame builds its samples from the table.
    for (int i = 0; i <= 45; ++i) {
        for (int k = 0; k <= 25; ++k) {
            for (int j : {0, 3, 6, 13}) {
                // The outer index goes past 360 degrees because the spurs of the last strip reach
                // longitude 9 * 41 = 369. For j = 6 the second angle is 54 degrees, the one the
                // wireframe uses.
                const float a = degreesToRadians(static_cast<float>(9 * i));
                const float b = degreesToRadians(static_cast<float>(9 * j));
                const float c = degreesToRadians(static_cast<float>(7 * k));
                const Point4 fast = hyperPoint(trigOf(a), trigOf(b), trigOf(c));
                const float expected[4] = {hyperCoordinate(1, a, b, c), hyperCoordinate(2, a, b, c),
                                           hyperCoordinate(3, a, b, c),
                                           hyperCoordinate(4, a, b, c)};
                const float got[4] = {fast.x, fast.y, fast.z, fast.q};
                // The bytes are compared because == would accept a 0 in place of a -0.
                EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0) << i << " " << j << " " << k;
            }
        }
    }
}

} // namespace

namespace {

struct VectorRow {
    const char* name;
    Point4 vector;
};
HM_ROW_PRINTS_ITS_NAME(VectorRow)

class WireframeDefinitionTest : public HyperDrawingTest,
                                public testing::WithParamInterface<VectorRow> {};

INSTANTIATE_TEST_SUITE_P(Rows, WireframeDefinitionTest,
                         testing::Values(VectorRow{"the start vector", {2, 0, 0, 1}},
                                         VectorRow{"a slanted vector", {-0.3f, 1.7f, 0.1f, 0.9f}},
                                         VectorRow{"q of 0", {1, 1, 1, 0}}),
                         RowName());

// The frame takes each sine and cosine once; every vertex must still be the float that the
// definition, angle by angle, gives, also where the vector makes it inf or NaN.
TEST_P(WireframeDefinitionTest, WireframeIsBitIdenticalToTheDefinition) {
    // Nothing from the drawing code is reused for the expected values: each vertex is worked out
    // again from its angles through hyperPoint and projectAlong.
    const Point4 v = GetParam().vector;
    projectionVector = v;
    drawHypermeridian();
    // This has to stop the test, since the loops below index all 41 strips.
    ASSERT_EQ(rec::batches().size(), 41u);
    const float b = degreesToRadians(54);
    for (int i = 0; i < 41; ++i) {
        for (int k = 0; k < 21; ++k) {
            const float c = degreesToRadians(static_cast<float>(9 * k));
            // The order matches the vertices of a row: on the meridian, out to the next longitude,
            // and back. The first and third angles are the same on purpose.
            const float longitudes[3] = {degreesToRadians(static_cast<float>(9 * i)),
                                         degreesToRadians(static_cast<float>(9 * (i + 1))),
                                         degreesToRadians(static_cast<float>(9 * i))};
            for (int n = 0; n < 3; ++n) {
                const Point3 p = projectAlong(hyperPoint(longitudes[n], b, c), v);
                const std::array<double, 3> want{p.x, p.y, p.z};
                const std::array<double, 3> got = rec::batches()[i].vertices[3 * k + n].given;
                // A NaN is not equal to itself, so comparing values would fail for the vector with
                // q = 0 even when the drawing is right. Comparing bytes also works because
                // widening the floats to double is exact.
                EXPECT_EQ(std::memcmp(got.data(), want.data(), sizeof want), 0)
                    << "strip " << i << " row " << k << " vertex " << n;
            }
        }
    }
}

} // namespace
