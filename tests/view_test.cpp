// Scene view: start values, reference geometry through the recording GL, and camera motion.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/gl_test.h"
#include "view/scene_view.h"

namespace {

using Outline = std::vector<std::string>;

class SceneViewTest : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        view.reset();
    }
    SceneView view;
};

TEST_F(SceneViewTest, ResetGivesTheStartCamera) {
    view.eye.set(9, 9, 9);
    view.showGrid = 1;
    view.reset();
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
    EXPECT_EQ(azimuth, -2.2f);
    EXPECT_EQ(elevation, -1.1f);
}

TEST_F(SceneViewTest, FlagGuardedDrawingCountsOnlyTheValueOne) {
    struct Case {
        int showTarget, showGrid, showAxes;
        int spheres, gridBatches, cones;
    } cases[] = {
        {0, 0, 1, 0, 0, 3}, // the start view: axes only
        {1, 1, 1, 1, 1, 3},
        {2, 2, 2, 0, 0, 0}, // a flag that is not 1 does not draw
        {1, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showTarget << c.showGrid << c.showAxes);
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
            gridBatches += batch.vertices.size() == 84 ? 1 : 0;
        }
        EXPECT_EQ(gridBatches, c.gridBatches);
        expectBalanced();
    }
}

TEST_F(SceneViewTest, TargetIsABlackWireSphereAtTheCenter) {
    view.showTarget = 1;
    view.center.set(1.5f, -2, 0.25f);
    view.drawTarget();
    EXPECT_EQ(callOutline(), (Outline{"glColor3f", "glPushMatrix", "glTranslated",
                                      "glutWireSphere", "glPopMatrix"}));
    EXPECT_EQ(rec::calls()[0].args, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(rec::calls()[2].args, (std::vector<double>{1.5, -2, 0.25}));
    EXPECT_EQ(rec::calls()[3].args, (std::vector<double>{0.1, 10, 10}));
    expectBalanced();
}

TEST_F(SceneViewTest, GridsOfAllThreePlanesShareOneBatch) {
    drawGrids(1, 1, 1, 3);
    ASSERT_EQ(rec::batches().size(), 1u);
    const rec::Batch& batch = rec::batches()[0];
    EXPECT_EQ(batch.mode, static_cast<GLenum>(GL_LINES));
    ASSERT_EQ(batch.vertices.size(), 84u);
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
    EXPECT_EQ(rec::batches()[0].vertices.size(), 20u); // 5 + 5 segments of the YZ plane
    for (const rec::Vertex& v : rec::batches()[0].vertices) {
        EXPECT_EQ(v.given[0], 0);
    }
}

TEST_F(SceneViewTest, AxesAreRedGreenBlueWithConesAtTheTips) {
    drawAxes(1, 1, 1, 2);
    EXPECT_EQ(callOutline(),
              (Outline{"glLineWidth",  "glColor3f",     "glBegin",     "glVertex3d*2",
                       "glEnd",        "glPushMatrix",  "glTranslated", "glRotated",
                       "glutSolidCone", "glPopMatrix",  "glColor3f",   "glBegin",
                       "glVertex3d*2", "glEnd",         "glPushMatrix", "glTranslated",
                       "glRotated",    "glutSolidCone", "glPopMatrix", "glColor3f",
                       "glBegin",      "glVertex3d*2",  "glEnd",       "glPushMatrix",
                       "glTranslated", "glutSolidCone", "glPopMatrix", "glLineWidth"}));
    using Args = std::vector<double>;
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

TEST_F(SceneViewTest, AxesWithNoFlagsStillLeaveWidthOneAndBlue) {
    drawAxes(0, 0, 0, 2);
    EXPECT_TRUE(rec::batches().empty());
    EXPECT_EQ(rec::lineWidth(), 1);
    EXPECT_EQ(rec::colour(), (std::array<double, 3>{0, 0, 1}));
}

} // namespace
