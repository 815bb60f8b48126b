// Scene view: start values, reference geometry through the recording GL, and camera motion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/camera_expect.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"
#include "view/scene_view.h"

namespace {

using Outline = std::vector<std::string>;

// Every test starts from a view and angles fresh from reset, so a test changes only what it is
// about and need not undo what another test did.
class SceneViewTest : public RecordingTest {
  protected:
    void SetUp() override {
        // The base set-up is called by hand because this override replaces it; GoogleTest would
        // not run it otherwise.
        RecordingTest::SetUp();
        view.reset(angles);
    }
    SceneView view;
    // The orbit angles live outside the view and are handed to reset and orbit, which write them;
    // a test must pass this same object each time for the angles to carry over.
    OrbitAngles angles;
};

TEST_F(SceneViewTest, ResetGivesTheStartCamera) {
    // The eye and the grid flag are spoiled first, so that the values below can only come from the
    // second reset and not be left over from set-up.
    view.eye.set(9, 9, 9);
    view.showGrid = 1;
    view.reset(angles);
    EXPECT_EQ(view.eye.x, -1.6f);
    EXPECT_EQ(view.eye.y, 5.0f);
    EXPECT_EQ(view.eye.z, 2.0f);
    EXPECT_EQ(view.center.x, 0.0f);
    EXPECT_EQ(view.center.y, 0.0f);
    EXPECT_EQ(view.center.z, 0.0f);
    EXPECT_EQ(view.up.y, 1.0f);
    EXPECT_EQ(view.showTarget, 0);
    EXPECT_EQ(view.showGrid, 0);
    EXPECT_EQ(view.showAxes, 1);
    EXPECT_EQ(angles.azimuth, -2.2f);
    EXPECT_EQ(angles.elevation, -1.1f);
}

// Three flags to set and the drawing they should give. The axes count as 3 cones, one at each tip;
// the target counts as one sphere and the whole grid as one batch.
struct FlagRow {
    const char* name;
    int showTarget, showGrid, showAxes;
    int spheres, gridBatches, cones;
};
HM_ROW_PRINTS_ITS_NAME(FlagRow)

std::vector<FlagRow> flagRows() {
    return {
        {"the start view, axes only", 0, 0, 1, 0, 0, 3}, // the start view: axes only
        {"all three", 1, 1, 1, 1, 1, 3},
        {"a flag that is not 1 does not draw", 2, 2, 2, 0, 0,
         0}, // a flag that is not 1 does not draw
        {"only the target", 1, 0, 0, 1, 0, 0},
    };
}

// The fixture already descends from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class GuardedDrawingTest : public SceneViewTest, public testing::WithParamInterface<FlagRow> {};

TEST_P(GuardedDrawingTest, CountsOnlyTheValueOne) {
    const FlagRow& c = GetParam();
    // Empties the recording, so that the counts below cover only the three draw calls that follow.
    rec::reset();
    view.showTarget = c.showTarget;
    view.showGrid = c.showGrid;
    view.showAxes = c.showAxes;
    view.drawTarget();
    view.drawGridIfShown();
    view.drawAxesIfShown();
    EXPECT_EQ(rec::countOf("glutWireSphere"), c.spheres);
    EXPECT_EQ(rec::countOf("glutSolidCone"), c.cones);
    int gridBatches = 0;
    for (const rec::Batch& batch : rec::batches()) {
        // A grid batch is known by its size: 3 planes of 14 segments make 84 vertices, while an
        // axis line is a batch of 2. A change to the shown grid's extent changes this number too.
        gridBatches += batch.vertices.size() == 84 ? 1 : 0;
    }
    EXPECT_EQ(gridBatches, c.gridBatches);
    expectBalanced();
}

// RowName makes the test names from the rows: "the start view, axes only" is listed as
// the_start_view_axes_only.
INSTANTIATE_TEST_SUITE_P(Rows, GuardedDrawingTest, testing::ValuesIn(flagRows()), RowName());

TEST_F(SceneViewTest, TargetIsABlackWireSphereAtTheCenter) {
    view.showTarget = 1;
    view.center.set(1.5f, -2, 0.25f);
    view.drawTarget();
    // No call is repeated in a row here, so the places in the outline are also the indexes into
    // rec::calls() used below: 0 the colour, 2 the move, 3 the sphere.
    EXPECT_EQ(callOutline(), (Outline{"glColor3f", "glPushMatrix", "glTranslated", "glutWireSphere",
                                      "glPopMatrix"}));
    EXPECT_EQ(rec::calls()[0].args, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(rec::calls()[2].args, (std::vector<double>{1.5, -2, 0.25}));
    // Radius, slices and stacks, in GLUT's order.
    EXPECT_EQ(rec::calls()[3].args, (std::vector<double>{0.1, 10, 10}));
    expectBalanced();
}

TEST_F(SceneViewTest, AFrameStartsFromTheIdentityWithBothBuffersCleared) {
    beginFrame();
    // The order matters for the first two: glLoadIdentity replaces whichever matrix glMatrixMode
    // last chose.
    EXPECT_EQ(callOutline(), (Outline{"glMatrixMode", "glLoadIdentity", "glClear"}));
    EXPECT_EQ(rec::calls()[0].args, (std::vector<double>{GL_MODELVIEW}));
    EXPECT_EQ(rec::calls()[2].args,
              (std::vector<double>{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}));
}

// From the eye: the camera first, then the target, the grid and the axes, each where shown.
TEST_F(SceneViewTest, FromTheEyeTheCameraThenWhatIsShown) {
    view.eye.set(1, 2, 3);
    view.center.set(0.5f, 0, -1);
    view.up.set(0, 0, 1);
    view.showTarget = 1;
    view.showGrid = 1;
    view.drawFromEye();
    const Outline outline = callOutline();
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline[0], "gluLookAt");
    // The nine arguments are eye, center and up in turn. Each was set to different numbers above,
    // so that a swapped pair would show.
    EXPECT_EQ(rec::calls()[0].args, (std::vector<double>{1, 2, 3, 0.5, 0, -1, 0, 0, 1}));
    EXPECT_EQ(
        Outline(outline.begin() + 1, outline.begin() + 6),
        (Outline{"glColor3f", "glPushMatrix", "glTranslated", "glutWireSphere", "glPopMatrix"}));
    EXPECT_EQ(rec::countOf("glutWireSphere"), 1);
    // The axes flag was never set in this test: reset leaves it at 1, hence the three cones.
    EXPECT_EQ(rec::countOf("glutSolidCone"), 3);
    ASSERT_FALSE(rec::batches().empty());
    EXPECT_EQ(rec::batches()[0].vertices.size(), 84u); // the grid before the axes
    expectBalanced();
}

TEST_F(SceneViewTest, GridsOfAllThreePlanesShareOneBatch) {
    // The flags pick XY, YZ and XZ in that order, and the last argument is the extent. With 3, i
    // runs from -3 to 3, so a plane has 7 lines each way: 14 segments, 28 vertices, and 84 for the
    // three planes.
    drawGrids(1, 1, 1, 3);
    ASSERT_EQ(rec::batches().size(), 1u);
    const rec::Batch& batch = rec::batches()[0];
    EXPECT_EQ(batch.mode, static_cast<GLenum>(GL_LINES));
    ASSERT_EQ(batch.vertices.size(), 84u);
    // The colour is spelt 0.1f because the recorded floats are held as doubles: 0.1f widened is
    // not equal to the double 0.1.
    EXPECT_EQ(rec::calls()[0].args, (std::vector<double>{0.1f, 0.1f, 0.1f}));
    // XY first: (-3, i, 0)-(3, i, 0) then (i, -3, 0)-(i, 3, 0), from i = -3.
    const double firstFour[4][3] = {{-3, -3, 0}, {3, -3, 0}, {-3, -3, 0}, {-3, 3, 0}};
    for (int v = 0; v < 4; ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(batch.vertices[v].given[axis], firstFour[v][axis]);
        }
    }
    // The last segment is the XZ line (3, 0, -3)-(3, 0, 3).
    EXPECT_EQ(batch.vertices[82].given, (std::array<double, 3>{3, 0, -3}));
    EXPECT_EQ(batch.vertices[83].given, (std::array<double, 3>{3, 0, 3}));
    // Every vertex of each plane lies in it.
    for (int v = 0; v < 84; ++v) {
        const int plane = v / 28; // 0 = XY (z = 0), 1 = YZ (x = 0), 2 = XZ (y = 0)
        const int zeroAxis = plane == 0 ? 2 : plane == 1 ? 0 : 1;
        EXPECT_EQ(batch.vertices[v].given[zeroAxis], 0) << v;
    }
}

TEST_F(SceneViewTest, GridFlagsSelectPlanes) {
    drawGrids(0, 1, 0, 2);
    ASSERT_EQ(rec::batches().size(), 1u);
    // Extent 2 gives i the five values from -2 to 2, each with a line in both directions, two
    // vertices to a line.
    EXPECT_EQ(rec::batches()[0].vertices.size(), 20u); // 5 + 5 segments of the YZ plane
    for (const rec::Vertex& v : rec::batches()[0].vertices) {
        EXPECT_EQ(v.given[0], 0);
    }
}

TEST_F(SceneViewTest, AxesAreRedGreenBlueWithConesAtTheTips) {
    // GLUT's cone points along +z. A turn of 90 about y lays it along +x and one of -90 about x
    // along +y; the z cone needs none, so the outline has three moves but only two turns.
    drawAxes(1, 1, 1, 2);
    EXPECT_EQ(
        callOutline(),
        (Outline{"glLineWidth",   "glColor3f",    "glBegin",       "glVertex3d*2",  "glEnd",
                 "glPushMatrix",  "glTranslated", "glRotated",     "glutSolidCone", "glPopMatrix",
                 "glColor3f",     "glBegin",      "glVertex3d*2",  "glEnd",         "glPushMatrix",
                 "glTranslated",  "glRotated",    "glutSolidCone", "glPopMatrix",   "glColor3f",
                 "glBegin",       "glVertex3d*2", "glEnd",         "glPushMatrix",  "glTranslated",
                 "glutSolidCone", "glPopMatrix",  "glLineWidth"}));
    using Args = std::vector<double>;
    // Args{3} is a list of one number, 3, not three zeros.
    EXPECT_EQ(rec::callsNamed("glLineWidth")[0].args, Args{3});
    EXPECT_EQ(rec::callsNamed("glLineWidth")[1].args, Args{1});
    const auto colours = rec::callsNamed("glColor3f");
    EXPECT_EQ(colours[0].args, (Args{1, 0, 0}));
    EXPECT_EQ(colours[1].args, (Args{0, 1, 0}));
    EXPECT_EQ(colours[2].args, (Args{0, 0, 1}));
    const auto moves = rec::callsNamed("glTranslated");
    EXPECT_EQ(moves[0].args, (Args{2, 0, 0}));
    EXPECT_EQ(moves[1].args, (Args{0, 2, 0}));
    EXPECT_EQ(moves[2].args, (Args{0, 0, 2}));
    const auto turns = rec::callsNamed("glRotated");
    EXPECT_EQ(turns[0].args, (Args{90, 0, 1, 0}));
    EXPECT_EQ(turns[1].args, (Args{-90, 1, 0, 0}));
    const auto cones = rec::callsNamed("glutSolidCone");
    EXPECT_EQ(cones[0].args, (Args{0.1, 0.5, 12, 9}));
    // The y cone is 0.1 taller than the other two; the arguments are base, height, slices and
    // stacks.
    EXPECT_EQ(cones[1].args, (Args{0.1, 0.6, 12, 9}));
    EXPECT_EQ(cones[2].args, (Args{0.1, 0.5, 12, 9}));
    ASSERT_EQ(rec::batches().size(), 3u);
    EXPECT_EQ(rec::batches()[0].vertices[1].given, (std::array<double, 3>{2, 0, 0}));
    EXPECT_EQ(rec::batches()[0].lineWidth, 3);
    EXPECT_EQ(rec::batches()[1].vertices[1].given, (std::array<double, 3>{0, 2, 0}));
    EXPECT_EQ(rec::batches()[2].vertices[1].given, (std::array<double, 3>{0, 0, 2}));
    EXPECT_EQ(rec::batches()[2].vertices[1].colour, (std::array<double, 3>{0, 0, 1}));
    expectBalanced();
}

// The width and the colours are set whether or not an axis is drawn. Both are lasting GL state, so
// whatever is drawn next without setting its own comes out one wide and blue.
TEST_F(SceneViewTest, AxesWithNoFlagsStillLeaveWidthOneAndBlue) {
    drawAxes(0, 0, 0, 2);
    EXPECT_TRUE(rec::batches().empty());
    EXPECT_EQ(rec::lineWidth(), 1);
    EXPECT_EQ(rec::colour(), (std::array<double, 3>{0, 0, 1}));
}

} // namespace

namespace {

// The camera rules written out a second way, one rounding at a time, for the drag tables.
struct ReferenceCamera {
    float eye[3], center[3];
    float azimuth, elevation;

    // The rounding order is part of the rule: x and y squares are added as floats, then z's is
    // added in double before the root. Another order can change the last bit and fail the exact
    // comparisons.
    float distance() const {
        // Being volatile, each value is really stored as a float, so the compiler can neither keep
        // extra precision nor fuse a multiply with an add.
        volatile float d[3];
        for (int i = 0; i < 3; ++i) {
            d[i] = eye[i] - center[i];
        }
        volatile float sx = d[0] * d[0], sy = d[1] * d[1], sz = d[2] * d[2];
        volatile float firstTwo = sx + sy;
        return static_cast<float>(std::sqrt(static_cast<double>(firstTwo) + sz));
    }
    void orbit(float dx, float dy) {
        // Taken before anything moves, since the eye it is measured from is overwritten below.
        const float r = distance();
        // A drag of 200 turns the camera by one radian, so 37 adds 0.185. The sum is rounded back
        // to float each time, so the rounding of earlier drags is carried into later ones; the
        // azimuth is not wrapped.
        azimuth = static_cast<float>(static_cast<double>(azimuth) + static_cast<double>(dx) / 200);
        elevation =
            static_cast<float>(static_cast<double>(elevation) + static_cast<double>(dy) / 200);
        const double limit = 1.5707963705062866 - 0.01; // float(pi)/2, less 0.01
        if (elevation > limit) {
            elevation = static_cast<float>(limit);
        }
        if (elevation < -limit) {
            elevation = static_cast<float>(-limit);
        }
        // The angles are read back after rounding and clamping, so the eye is placed from the
        // stored floats, not from the finer double sums.
        const double e = elevation, a = azimuth;
        eye[0] =
            static_cast<float>(center[0] + (static_cast<double>(r) * std::cos(e)) * std::cos(-a));
        eye[2] =
            static_cast<float>(center[2] + (static_cast<double>(r) * std::cos(e)) * std::sin(-a));
        // The sign of the elevation is turned round: at -1.1 the sine of 1.1 is positive and the
        // eye stands above the center.
        eye[1] = static_cast<float>(center[1] + static_cast<double>(r) * std::sin(-e));
    }
};

class CameraMotionTest : public SceneViewTest {
  protected:
    // A copy of the present state, in the field order of ReferenceCamera; orbiting it leaves the
    // view alone, so the two can be moved side by side and compared.
    ReferenceCamera reference() const {
        return {{view.eye.x, view.eye.y, view.eye.z},
                {view.center.x, view.center.y, view.center.z},
                angles.azimuth,
                angles.elevation};
    }
    void expectEye(const ReferenceCamera& r) {
        expectCamera(view, r.eye, r.center);
        EXPECT_EQ(angles.azimuth, r.azimuth);
        EXPECT_EQ(angles.elevation, r.elevation);
    }
};

TEST_F(CameraMotionTest, DistanceOfTheStartEye) {
    // sqrt(1.6^2 + 25 + 4) with -1.6 as a float: 2.56000007629 + 29 = 31.56000007629.
    EXPECT_NEAR(view.distance(), 5.6178288, 1e-6);
    // The reference is matched to the bit, while the hand-worked number above catches a mistake
    // that both might share.
    EXPECT_EQ(view.distance(), reference().distance());
}

TEST_F(CameraMotionTest, FirstOrbitMovesTheEyeOntoTheStartAngles) {
    // Even a drag of nothing moves the eye, because the start eye only roughly agrees with the
    // start angles: orbit keeps the distance and recomputes the position, taking x from -1.6 to
    // about -1.4997.
    view.orbit(angles, 0, 0);
    // By hand: r = 5.61783; cos(-1.1) = 0.453596, cos(2.2) = -0.588501, sin(2.2) = 0.808496.
    EXPECT_NEAR(view.eye.x, -1.4997, 1e-3);
    EXPECT_NEAR(view.eye.y, 5.0067, 1e-3);
    EXPECT_NEAR(view.eye.z, 2.0603, 1e-3);
    EXPECT_EQ(angles.azimuth, -2.2f);
    EXPECT_EQ(angles.elevation, -1.1f);
}

TEST_F(CameraMotionTest, OrbitKeepsTheDistanceAndFollowsTheRoundingRules) {
    // None of these reaches the elevation limit, which has its own test: the elevation goes from
    // -1.1 to -1.16, then up to about -0.69.
    const float drags[][2] = {{0, 0}, {37, -12}, {-400, 90}, {3, 3}, {1000, 0}, {-0.5f, 0.25f}};
    ReferenceCamera expected = reference();
    // Measured once before the first drag, so the closeness check covers drift over the whole run
    // and not just over one step.
    const float r = view.distance();
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << d[0] << ", " << d[1]);
        view.orbit(angles, d[0], d[1]);
        expected.orbit(d[0], d[1]);
        expectEye(expected);
        EXPECT_NEAR(view.distance(), r, 1e-5);
    }
}

struct ElevationRow {
    const char* name;
    float dy;
    float elevation;
    bool eyeBelowCenter; // a positive elevation puts the eye below
};
HM_ROW_PRINTS_ITS_NAME(ElevationRow)

std::vector<ElevationRow> elevationRows() {
    // Rounded to float because the stored elevation is one and is compared exactly.
    const float limit = static_cast<float>(1.5707963705062866 - 0.01);
    return {
        {"up", 10000, limit, true},
        {"down", -10000, -limit, false},
    };
}

class ElevationLimitTest : public CameraMotionTest,
                           public testing::WithParamInterface<ElevationRow> {};

// A drag of 10000 asks for 50 radians, far past the limit. Stopped 0.01 short of the pole, the eye
// keeps about 5.618 * 0.01 = 0.056 of sideways distance, just over the 0.05 asked for at the end.
TEST_P(ElevationLimitTest, StopsShortOfThePoles) {
    const ElevationRow& c = GetParam();
    view.reset(angles);
    view.orbit(angles, 0, c.dy);
    EXPECT_EQ(angles.elevation, c.elevation);
    EXPECT_EQ(view.eye.y < view.center.y, c.eyeBelowCenter);
    view.orbit(angles, 0, c.dy); // stays at the limit
    EXPECT_EQ(angles.elevation, c.elevation);
    // The eye never reaches the pole above or below the center.
    EXPECT_GT(std::hypot(view.eye.x - view.center.x, view.eye.z - view.center.z), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Rows, ElevationLimitTest, testing::ValuesIn(elevationRows()), RowName());

// One step of a pan is a tenth of a unit: dx = 2 shifts x by 0.2.
struct PanRow {
    const char* name;
    int dx, dy, dz;
    float shift[3];
};
HM_ROW_PRINTS_ITS_NAME(PanRow)

std::vector<PanRow> panRows() {
    return {
        {"nothing", 0, 0, 0, {0, 0, 0}},
        {"x", 2, 0, 0, {0.2f, 0, 0}},
        {"x and y", -2, 3, 0, {-0.2f, 0.3f, 0}},
        {"z", 0, 0, 15, {0, 0, 1.5f}},
    };
}

class PanTest : public CameraMotionTest, public testing::WithParamInterface<PanRow> {};

// Eye and center take the same shift, so the direction and distance of the view stay as they were.
// The shift follows the world's axes however the camera is turned.
TEST_P(PanTest, MovesEyeAndCenterAlongTheWorldAxes) {
    const PanRow& c = GetParam();
    view.reset(angles);
    view.pan(c.dx, c.dy, c.dz);
    EXPECT_EQ(view.center.x, 0 + c.shift[0]);
    EXPECT_EQ(view.center.y, 0 + c.shift[1]);
    EXPECT_EQ(view.center.z, 0 + c.shift[2]);
    EXPECT_EQ(view.eye.x, -1.6f + c.shift[0]);
    EXPECT_EQ(view.eye.y, 5.0f + c.shift[1]);
    EXPECT_EQ(view.eye.z, 2.0f + c.shift[2]);
}

INSTANTIATE_TEST_SUITE_P(Rows, PanTest, testing::ValuesIn(panRows()), RowName());

struct ZoomRow {
    // The sign is written as "minus" because test names drop punctuation: "3 by -100" would become
    // 3_by_100, the name of another row.
    const char* name;
    float eyeX;
    int percent;
    float expectedX;
};
HM_ROW_PRINTS_ITS_NAME(ZoomRow)

std::vector<ZoomRow> zoomRows() {
    return {
        {"3 by 50", 3, 50, 1.5f},             // 3 - 1.5: inside the bounds
        {"1.9 by 50", 1.9f, 50, 1.9f},        // 0.95 is not greater than 1
        {"3 by 100", 3, 100, 3},              // distance 0 never applies
        {"3 by minus 100", 3, -100, 6},       // twice as far
        {"300 by minus 100", 300, -100, 300}, // 600 is not below 550
        {"2 by 10", 2, 10, 1.8f},             // 2 - 10 * 2 / 100
        {"1.05 by 1", 1.05f, 1, 1.05f - 1.0f * 1.05f / 100.0f},
        // Landing exactly on a limit does not apply; every step below is exact in float.
        {"2 by 50", 2, 50, 2},                // 2 - 50 * 2 / 100 = 2 - 100 / 100 = 1
        {"4 by 75", 4, 75, 4},                // 4 - 300 / 100 = 1
        {"275 by minus 100", 275, -100, 275}, // 275 - (-27500) / 100 = 275 + 275 = 550
        {"110 by minus 400", 110, -400, 110}, // 110 + 44000 / 100 = 550
    };
}

class ZoomTest : public CameraMotionTest, public testing::WithParamInterface<ZoomRow> {};

// A zoom whose new distance is not strictly between 1 and 550 is dropped whole, not cut to the
// limit: 1.9 by 50 stays at 1.9 rather than stopping at 1.
TEST_P(ZoomTest, AppliesOnlyBetweenDistanceOneAnd550) {
    const ZoomRow& c = GetParam();
    // With the eye on the x axis and the center at the origin, eyeX is itself the distance that
    // the bounds apply to.
    view.eye.set(c.eyeX, 0, 0);
    view.center.set(0, 0, 0);
    view.zoom(c.percent);
    EXPECT_EQ(view.eye.x, c.expectedX);
    EXPECT_EQ(view.eye.y, 0);
    EXPECT_EQ(view.eye.z, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ZoomTest, testing::ValuesIn(zoomRows()), RowName());

TEST_F(CameraMotionTest, ZoomScalesEachCoordinateTowardTheCenter) {
    view.center.set(1, 1, 1);
    view.eye.set(3, 5, -1);
    // The offsets 2, 4 and -2 each shrink by a quarter, giving an eye of 2.5, 4 and -0.5. The
    // distance falls from about 4.9 to 3.67, well inside the bounds, so the zoom applies.
    view.zoom(25);
    // eye -= 25 * (eye - center) / 100, one float step each.
    EXPECT_EQ(view.eye.x, 3 - 25.0f * 2 / 100);
    EXPECT_EQ(view.eye.y, 5 - 25.0f * 4 / 100);
    EXPECT_EQ(view.eye.z, -1 - 25.0f * -2 / 100);
    EXPECT_EQ(view.center.x, 1);
}

} // namespace
