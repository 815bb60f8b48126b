// The argument-free calls of the viewer: each one must be exactly its subsystem's call made with
// the viewer state's fields, so the frame draws and traces what the state holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>
#include <vector>

#include "affine/loader.h"
#include "app/bindings.h"
#include "app/viewer_state.h"
#include "figures/folding_net.h"
#include "hyper/hypermeridian.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"
#include "tests/support/viewer_fixture.h"
#include "view/drag.h"

namespace {

// What one drawing left behind. names[i] and args[i] belong to the same call, and trace is the
// text it printed.
struct Recorded {
    std::vector<std::string> names;
    std::vector<std::vector<double>> args;
    std::string trace;
};

Recorded record(const std::function<void()>& draw) {
    // Clears the calls of the previous recording, so the result holds just those of draw(). The
    // calls are then copied into r, which lets one recording be compared with a later one.
    rec::reset();
    TraceCapture capture;
    draw();
    Recorded r;
    for (const rec::Call& call : rec::calls()) {
        r.names.push_back(call.name);
        r.args.push_back(call.args);
    }
    r.trace = capture.text();
    return r;
}

class BindingsTest : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        // Has to come before the assignments below, since it puts the start values in place and
        // would overwrite them.
        startViewer();
        // Values away from the start ones, so that a binding that passed a constant would show.
        viewerState.projectionVector.set(-0.3f, 1.7f, 0.1f, 0.9f);
        viewerState.globalStep = 4;
        viewerState.showProjectionGuides = 1;
        viewerState.view.eye.set(3, -2, 7);
        viewerState.faceColour.set(0.5f, 0.25f, 0.75f);
    }
};

// Each binding and the call it stands for, given the viewer state by hand.
struct BoundRow {
    const char* name;
    std::function<void()> bound, direct;
};
HM_ROW_PRINTS_ITS_NAME(BoundRow)

const ViewerState& state = viewerState;

class BoundDrawingTest : public BindingsTest, public testing::WithParamInterface<BoundRow> {};

// The lambdas read state when the test calls them, not when the rows are registered, so both sides
// see the values that SetUp() has put in. Within a row the two calls share a name, and the
// arguments select the overload.
INSTANTIATE_TEST_SUITE_P(
    Rows, BoundDrawingTest,
    testing::Values(
        BoundRow{
            "wireframe", [] { drawHypermeridian(); },
            [] { drawHypermeridian(state.projectionVector, state.collection, state.globalStep); }},
        BoundRow{"layer", [] { drawHypermeridianLayer(); },
                 [] {
                     drawHypermeridianLayer(state.projectionVector, state.collection,
                                            state.globalStep);
                 }},
        BoundRow{"gizmo", [] { drawProjectionGizmo(3.0f); },
                 [] {
                     drawProjectionGizmo(3.0f, state.projectionVector, state.showProjectionGuides,
                                         state.view.eye, state.globalStep);
                 }},
        BoundRow{"face", [] { drawUnitFace(); }, [] { drawUnitFace(state.faceColour); }},
        BoundRow{"cube", [] { drawFoldingCube(60); },
                 [] { drawFoldingCube(60, state.faceColour); }}),
    RowName());

TEST_P(BoundDrawingTest, DrawingCallsPassTheViewerState) {
    const BoundRow& c = GetParam();
    const Recorded bound = record(c.bound);
    const Recorded direct = record(c.direct);
    // Two empty recordings would compare equal, so the binding must first be shown to have drawn
    // something.
    EXPECT_FALSE(bound.names.empty());
    EXPECT_EQ(bound.names, direct.names);
    EXPECT_EQ(bound.args, direct.args);
    EXPECT_EQ(bound.trace, direct.trace);
}

// The net writes the colour it last used back through the binding, replacing the (0.5, 0.25, 0.75)
// from SetUp(). The next face drawn without arguments therefore comes out in that colour.
TEST_F(BindingsTest, NetLeavesItsColourInTheViewerState) {
    drawFoldingNet(90);
    EXPECT_EQ(viewerState.faceColour.r, 0.2f);
    EXPECT_EQ(viewerState.faceColour.g, 0.0f);
    EXPECT_EQ(viewerState.faceColour.b, 0.0f);
    // Drops the batches of the net, so that index 0 below is the face.
    rec::reset();
    drawUnitFace();
    // 0.2f is widened to double like the recorded colour. The double literal 0.2 is a different
    // number and would not compare equal.
    EXPECT_EQ(rec::batches()[0].vertices[0].colour, (std::array<double, 3>{0.2f, 0, 0}));
}

// One mouse drag: the button held and the distance moved in x and y.
struct MotionRow {
    const char* name;
    int button, dx, dy;
};
HM_ROW_PRINTS_ITS_NAME(MotionRow)

std::vector<MotionRow> motionRows() {
    return {
        {"orbit", GLUT_LEFT_BUTTON, 30, -20},
        {"pan leaves the angles", GLUT_MIDDLE_BUTTON, 30, -20},
        {"zoom leaves the angles", GLUT_RIGHT_BUTTON, 0, 10},
    };
}

class CameraMotionTest : public BindingsTest, public testing::WithParamInterface<MotionRow> {};

// Runs the same drag twice, once through the overload that takes its view and angles as arguments
// and once through the binding, and expects the same camera and angles from both.
TEST_P(CameraMotionTest, TurnTheProcessWideAngles) {
    const MotionRow& c = GetParam();
    // Angles away from the start ones: a binding that passed fresh angles would show.

    viewerState.view.eye.set(3, -2, 7);
    azimuth = 0.5f;
    elevation = 0.25f;
    // This must be a copy taken before the drag. A reference would follow the viewer state, and
    // the first call would then move the camera under test.
    SceneView expected = viewerState.view;
    OrbitAngles angles{0.5f, 0.25f};
    dragCamera(expected, angles, c.button, c.dx, c.dy);
    dragCamera(c.button, c.dx, c.dy);
    EXPECT_EQ(viewerState.view.eye.x, expected.eye.x);
    EXPECT_EQ(viewerState.view.eye.y, expected.eye.y);
    EXPECT_EQ(viewerState.view.eye.z, expected.eye.z);
    EXPECT_EQ(viewerState.view.center.x, expected.center.x);
    // Exact equality holds because both calls do the same arithmetic on the same starting values.
    EXPECT_EQ(azimuth, angles.azimuth);
    EXPECT_EQ(elevation, angles.elevation);
}

INSTANTIATE_TEST_SUITE_P(Rows, CameraMotionTest, testing::ValuesIn(motionRows()), RowName());

TEST_F(BindingsTest, TheCameraResetSetsTheAnglesWithTheCamera) {
    // The reset sets them with the camera.
    azimuth = 1;
    // Both angles start away from the reset values, so a reset that moved the eye but forgot the
    // angles would fail.
    elevation = 1;
    resetCamera();
    EXPECT_EQ(azimuth, -2.2f);
    EXPECT_EQ(elevation, -1.1f);
    EXPECT_EQ(viewerState.view.eye.x, -1.6f);
}

TEST_F(BindingsTest, LoaderWritesTheViewerState) {
    // mkstemp replaces the X characters in place with the name it picked, so the path must be a
    // writable array.
    char path[] = "/tmp/hm-bindings-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Read in order: the projection vector (1, 2, 3, 4), then the entry count 1, then type 2 with
    // p0 to p4 as 1, 0, 0, 0, 5.
    const char text[] = "1 2 3 4 1 2 1 0 0 0 5";
    // sizeof counts the terminating null, which must not end up in the file.
    ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    close(fd);
    TraceCapture capture;
    loadAffineFile(path);
    // The loader has finished with the file by now, and removing it ahead of the checks means a
    // failed one leaves nothing behind.
    std::remove(path);
    EXPECT_EQ(viewerState.projectionVector.x, 1);
    EXPECT_EQ(viewerState.projectionVector.q, 4);
    EXPECT_EQ(viewerState.collection.count, 1);
    EXPECT_EQ(viewerState.collection.entries[0].type, 2);
    EXPECT_EQ(viewerState.collection.entries[0].p4, 5);
}

} // namespace
