// The viewer application: start-up order, the frame's calls and its trace.
#include <gtest/gtest.h>
#include <vector>

#include "app/viewer.h"
#include "app/viewer_state.h"
#include "shell/windows.h"
#include "tests/support/frame_lines.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"
#include "tests/support/viewer_fixture.h"

namespace {

using Args = std::vector<double>;
using Lines = std::vector<std::string>;

class ViewerTest : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        // The tests below read the recorded calls from index 0, some of them without a
        // rec::reset(), so startViewer() has to leave the recorder empty.
        startViewer();
    }
};

TEST_F(ViewerTest, StartUpRunsInOrder) {
    // Discards what SetUp() prepared, so that runViewer() starts from a blank state as it would in
    // a new process.
    viewerState = ViewerState{};
    // argv needs writable strings and a null pointer after the last argument, hence the local
    // array in place of a literal.
    char name[] = "hypermeridian";
    char* argv[] = {name, nullptr};
    runViewer(1, argv);
    const Lines expected = {
        "glutInit",
        "glutInitDisplayMode",
        "glutInitWindowSize",
        "glutInitWindowPosition",
        std::string("glutCreateWindow:") + kViewerWindow.title,
        // The window lifetime watch asks for the window only once its context exists.
        "glXGetCurrentDisplay",
        "glutDisplayFunc",
        "glClearColor",
        "glEnable",
        "glMatrixMode",
        "glLoadIdentity",
        "gluPerspective",
        "glutMouseFunc",
        "glutMotionFunc",
        "glutKeyboardFunc",
        "glViewport",
        "glutMainLoop",
    };
    EXPECT_EQ(rec::callNames(), expected);
    // The indices below are positions in the expected list above, so adding or removing a start-up
    // call shifts the ones after it.
    const auto& calls = rec::calls();
    EXPECT_EQ(calls[1].args, Args{18}); // GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH
    EXPECT_EQ(calls[2].args, (Args{800, 600}));
    EXPECT_EQ(calls[3].args, (Args{100, 150}));
    EXPECT_EQ(calls[7].args, (Args{1, 1, 1, 0}));
    EXPECT_EQ(calls[8].args, Args{GL_DEPTH_TEST});
    EXPECT_EQ(calls[9].args, Args{GL_PROJECTION});
    // The aspect ratio is a floating-point 800 / 600, about 1.333; integer division would give 1
    // and stretch the picture. The other values are the field of view in degrees and the near and
    // far planes.
    EXPECT_EQ(calls[11].args, (Args{50, 800.0 / 600.0, 0.3, 300}));
    EXPECT_EQ(calls[15].args, (Args{0, 0, 800, 600}));
    EXPECT_EQ(rec::callbacks().display, &onDisplay);
    EXPECT_EQ(rec::callbacks().mouse, &onMouse);
    EXPECT_EQ(rec::callbacks().motion, &onMotion);
    EXPECT_EQ(rec::callbacks().keyboard, &onKeyboard);
}

TEST_F(ViewerTest, TitleStartsWithTheProgramName) {
    const std::string title = kViewerWindow.title;
    const std::string name = "Velmora XYQZ. Meridian#1. ";
    // The title must be strictly longer than the name, because a part in parentheses has to
    // follow. This is an ASSERT so that the checks below run on a title long enough for them.
    ASSERT_GT(title.size(), name.size());
    EXPECT_EQ(title.substr(0, name.size()), name);
    EXPECT_NE(title.find(" ("), std::string::npos);
    EXPECT_EQ(title.back(), ')');
}

TEST_F(ViewerTest, InitSceneSetsTheStartValues) {
    // Clearing the state first makes the non-zero values below the work of initScene() and not
    // left over from SetUp().
    viewerState = ViewerState{};
    initScene();
    const ViewerState& s = viewerState;
    EXPECT_EQ(s.projectionVector.x, 2.0f);
    EXPECT_EQ(s.projectionVector.q, 1.0f);
    EXPECT_EQ(s.globalStep, 0.0f);
    EXPECT_EQ(s.faceColour.r, 1.0f);
    EXPECT_EQ(s.faceColour.g, 1.0f);
    EXPECT_EQ(s.faceColour.b, 1.0f);
    EXPECT_EQ(s.view.eye.x, -1.6f);
    EXPECT_EQ(s.view.showAxes, 1);
    EXPECT_EQ(s.showHypermeridian, 1);
    EXPECT_EQ(s.showProjectionGuides, 0);
    EXPECT_EQ(s.meridianNumber, 1);
    EXPECT_EQ(s.meridianTotal, 15);
    EXPECT_EQ(s.lastMouseX, -1);
    EXPECT_EQ(s.lastMouseY, -1);
    EXPECT_EQ(s.mouseButton, 0);
    EXPECT_EQ(s.collection.count, 0);
    EXPECT_EQ(rec::depth(GL_PROJECTION), 0);
}

// Pins the whole default frame: the two matrix resets around the clear, the camera, the axes, the
// gizmo, the curve strips, then the flush and the swap. callOutline() folds a run of equal vertex
// calls into one item with its length, so glVertex3d*2 is one line segment.
TEST_F(ViewerTest, FrameCallsInOrder) {
    TraceCapture capture;
    onDisplay();
    Lines expected = {"glMatrixMode", "glLoadIdentity", "glClear",
                      "glMatrixMode", "glLoadIdentity", "gluLookAt"};
    // The axes: width 3, three coloured segments with their cones, width 1.
    const Lines axes = {"glLineWidth",   "glColor3f",     "glBegin",      "glVertex3d*2",
                        "glEnd",         "glPushMatrix",  "glTranslated", "glRotated",
                        "glutSolidCone", "glPopMatrix",   "glColor3f",    "glBegin",
                        "glVertex3d*2",  "glEnd",         "glPushMatrix", "glTranslated",
                        "glRotated",     "glutSolidCone", "glPopMatrix",  "glColor3f",
                        "glBegin",       "glVertex3d*2",  "glEnd",        "glPushMatrix",
                        "glTranslated",  "glutSolidCone", "glPopMatrix",  "glLineWidth"};
    // The third segment has no glRotated because glutSolidCone points along z by itself; the cones
    // of the other two axes must be turned first.
    expected.insert(expected.end(), axes.begin(), axes.end());
    const Lines gizmo = {"glColor3f",   "glPushMatrix", "glTranslated", "glutSolidSphere",
                         "glPopMatrix", "glBegin",      "glVertex3d*2", "glEnd"};
    expected.insert(expected.end(), gizmo.begin(), gizmo.end());
    expected.push_back("glLineWidth");
    expected.push_back("glColor3f");
    // The hypermeridian is drawn as 41 strips of 63 vertices, 2583 vertices in all, each strip in
    // its own glBegin and glEnd pair.
    for (int strip = 0; strip < 41; ++strip) {
        expected.push_back("glBegin");
        expected.push_back("glVertex3d*63");
        expected.push_back("glEnd");
    }
    expected.push_back("glColor3f");
    expected.push_back("glFlush");
    expected.push_back("glutSwapBuffers");
    EXPECT_EQ(callOutline(), expected);

    const auto& calls = rec::calls();
    // These indices count raw calls, not outline items. The two agree here because no vertex run
    // comes before the sixth call.
    EXPECT_EQ(calls[0].args, Args{GL_MODELVIEW});
    EXPECT_EQ(calls[2].args, Args{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT});
    EXPECT_EQ(calls[3].args, Args{GL_MODELVIEW});
    // The single-precision eye widened to double: -1.6f is -1.60000002384185791015625.
    EXPECT_EQ(calls[5].args, (Args{static_cast<double>(-1.6f), 5, 2, 0, 0, 0, 0, 1, 0}));
    // Three axis segments, one gizmo line and 41 strips make 45 batches, the number the first flag
    // row expects as well.
    EXPECT_EQ(rec::batches().size(), 3u + 1u + 41u);
    EXPECT_EQ(rec::swapCount(), 1);
    expectBalanced();
    EXPECT_EQ(capture.lines(), startFrameLines());
}

// One combination of display flags with the trace lines and the number of glBegin batches that a
// frame must then produce.
struct FlagRow {
    const char* name;
    int showAxes, showHypermeridian, showGrid;
    Lines lines;
    size_t batches; // axes 3 + gizmo 1, hypermeridian 41, grid 1
};
HM_ROW_PRINTS_ITS_NAME(FlagRow)

std::vector<FlagRow> flagRows() {
    const Lines start = startFrameLines();
    const Lines withoutReport = {start[0], start[5], start[6], start[7]};
    // The batches add up by part: 4 + 41 = 45 with axes and curve, 41 or 4 with one of them, and 1
    // for the grid alone. Hiding the curve leaves the trace unchanged.
    return {
        {"everything but the grid", 1, 1, 0, start, 45},
        {"without the axes", 0, 1, 0, withoutReport, 41},
        {"without the hypermeridian", 1, 0, 0, start, 4},
        {"only the grid", 0, 0, 1, withoutReport, 1},
    };
}

// ViewerTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class FrameFlagsTest : public ViewerTest, public testing::WithParamInterface<FlagRow> {};

TEST_P(FrameFlagsTest, FrameTraceFollowsTheFlags) {
    const FlagRow& c = GetParam();
    rec::reset();
    viewerState.view.showAxes = c.showAxes;
    viewerState.showHypermeridian = c.showHypermeridian;
    viewerState.view.showGrid = c.showGrid;
    TraceCapture capture;
    onDisplay();
    EXPECT_EQ(capture.lines(), c.lines);
    EXPECT_EQ(rec::batches().size(), c.batches);
    // The flag is 0 or 1, so it doubles as the expected number of gizmo spheres: the gizmo is
    // drawn along with the axes.
    EXPECT_EQ(rec::countOf("glutSolidSphere"), c.showAxes);
    expectBalanced();
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameFlagsTest, testing::ValuesIn(flagRows()), RowName());

TEST_F(ViewerTest, CounterLineShowsTheMeridianNumber) {
    // A value outside 1 to 15 shows that the counter prints the number as stored, without clamping
    // it to the total.
    viewerState.meridianNumber = -3;
    TraceCapture capture;
    onDisplay();
    EXPECT_EQ(capture.lines()[5], "Gipermeridian #-3 of 15");
}

} // namespace
