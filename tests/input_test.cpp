// Input handlers: the key table, drags by button, and one frame for every handled event.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "app/viewer.h"
#include "app/viewer_state.h"
#include "tests/support/camera_expect.h"
#include "tests/support/frame_lines.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"
#include "tests/support/viewer_fixture.h"

namespace {

class InputTest : public RecordingTest {
  protected:
    // The override replaces the base version, so the recorder's own set-up has to be called
    // explicitly. It comes first so that the viewer starts under a prepared recorder.
    void SetUp() override {
        RecordingTest::SetUp();
        startViewer();
    }
    // Every handled event wrote exactly one whole frame and swapped once.
    void expectOneFrame(const TraceCapture& capture) {
        // The capture must begin just before the event under test. Text from an earlier frame
        // would make the count of opening banners exceed one.
        const std::vector<std::string> lines = capture.lines();
        // front() and back() are undefined on an empty vector. The assertion leaves only this
        // helper, not the calling test, so the caller's later statements still run.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "           Start Draw           ");
        EXPECT_EQ(lines.back(), "==============================");
        int starts = 0;
        for (const std::string& line : lines) {
            // The first and last line alone would also match two frames in a row; counting the
            // opening banner rules that out.
            starts += line == "           Start Draw           " ? 1 : 0;
        }
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(rec::swapCount(), 1);
        expectBalanced();
    }
};

// What a key is expected to change, read back from the state after the press.
struct KeyCase {
    // `field` is only a label for the printed test description. What is checked is whatever `read`
    // returns, so the two have to be kept in step by hand.
    unsigned char key;
    const char* field;
    std::function<float(const ViewerState&)> read;
    float expected;
};

// These readers all return float, so that flags and counters stored as integers can share one
// table and one comparison with the vector's coordinates.
float vx(const ViewerState& s) {
    return s.projectionVector.x;
}
float vy(const ViewerState& s) {
    return s.projectionVector.y;
}
float vz(const ViewerState& s) {
    return s.projectionVector.z;
}
float vq(const ViewerState& s) {
    return s.projectionVector.q;
}
float step(const ViewerState& s) {
    return s.globalStep;
}
float guides(const ViewerState& s) {
    return static_cast<float>(s.showProjectionGuides);
}
float axes(const ViewerState& s) {
    return static_cast<float>(s.view.showAxes);
}
float grid(const ViewerState& s) {
    return static_cast<float>(s.view.showGrid);
}
float meridian(const ViewerState& s) {
    return static_cast<float>(s.showHypermeridian);
}
float number(const ViewerState& s) {
    return static_cast<float>(s.meridianNumber);
}

// A key as a test name: a letter or digit as it is, any other key by its code (key_44 for ',').
std::string keyName(unsigned char key) {
    // GoogleTest accepts only letters, digits and underscores in a parameter's test name, so ','
    // becomes key_44. Taking the key as unsigned char keeps std::isalnum defined for codes above
    // 127.
    return std::isalnum(key) ? std::string("key_") + static_cast<char>(key)
                             : "key_" + std::to_string(key);
}

// GoogleTest finds this overload by the argument's type. Without it a failing row would be shown
// as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << keyName(c.key) << " changes " << c.field;
}

class KeyTableTest : public InputTest, public testing::WithParamInterface<KeyCase> {};

// From the start values (2, 0, 0, 1), step 0, guides 0, axes 1, grid 0, meridian shown, #1.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyTableTest,
    testing::ValuesIn(std::vector<KeyCase>{
        {',', "step", step, -1},        {'<', "step", step, -1},    {'.', "step", step, 1},
        {'>', "step", step, 1},         {'a', "x", vx, 2 - 0.1f},   {'A', "x", vx, 2 - 0.1f},
        {'q', "x", vx, 2 + 0.1f},       {'Q', "x", vx, 2 + 0.1f},   {'s', "y", vy, -0.1f},
        {'S', "y", vy, -0.1f},          {'w', "y", vy, 0.1f},       {'W', "y", vy, 0.1f},
        {'d', "z", vz, -0.1f},          {'D', "z", vz, -0.1f},      {'e', "z", vz, 0.1f},
        {'E', "z", vz, 0.1f},           {'f', "q", vq, 1 - 0.1f},   {'F', "q", vq, 1 - 0.1f},
        {'r', "q", vq, 1 + 0.1f},       {'R', "q", vq, 1 + 0.1f},   {'b', "guides", guides, 1},
        {'B', "guides", guides, 1},     {'c', "axes", axes, 0},     {'C', "axes", axes, 0},
        {'x', "grid", grid, 1},         {'X', "grid", grid, 1},     {'v', "meridian", meridian, 0},
        {'V', "meridian", meridian, 0}, {'l', "number", number, 0}, {'L', "number", number, 0},
        {'o', "number", number, 2},     {'O', "number", number, 2},
    }),
    [](const testing::TestParamInfo<KeyCase>& info) { return keyName(info.param.key); });

TEST_P(KeyTableTest, ChangesOneFieldAndRedraws) {
    const KeyCase& c = GetParam();
    // A field that a new key can change needs a reader here as well, or a side effect on it would
    // go unnoticed.
    const std::function<float(const ViewerState&)> all[] = {vx,     vy,   vz,   vq,       step,
                                                            guides, axes, grid, meridian, number};
    startViewer();
    const ViewerState before = viewerState;
    TraceCapture capture;
    onKeyboard(c.key, 10, 20);
    // Exact equality holds because the table computes its values in float as well: 2 - 0.1f rounds
    // just as the handler's single subtraction does.
    EXPECT_EQ(c.read(viewerState), c.expected);
    int changed = 0;
    for (const auto& read : all) {
        changed += read(viewerState) != read(before) ? 1 : 0;
    }
    // Together with the check above, this shows that the named field changed and the other nine
    // did not. For 'a' only x differs, 2 against 1.9, so the count is 1.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(viewerState.view.showTarget, 0);
    expectOneFrame(capture);
}

class KeyTest : public InputTest, public testing::WithParamInterface<unsigned char> {};

std::string keyTestName(const testing::TestParamInfo<unsigned char>& info) {
    return keyName(info.param);
}

class UnboundKeyTest : public KeyTest {};

// The list includes Escape (27), Enter (13), the zero byte and codes above 127, so the handler has
// to accept the full range of unsigned char.
INSTANTIATE_TEST_SUITE_P(Rows, UnboundKeyTest,
                         testing::Values('z', 'Z', 'g', 'p', '1', ' ', 27, 13, 0, 200, 255),
                         keyTestName);

TEST_P(UnboundKeyTest, ChangesNothingButStillRedraws) {
    const unsigned char key = GetParam();
    startViewer();
    TraceCapture capture;
    onKeyboard(key, 0, 0);
    // The whole report must equal that of the starting frame, so a change to the vector, the step
    // or the eye would show up in the text.
    EXPECT_EQ(capture.lines(), startFrameLines());
    expectOneFrame(capture);
}

class ToggleKeyTest : public KeyTest {};

INSTANTIATE_TEST_SUITE_P(Rows, ToggleKeyTest, testing::Values('b', 'c', 'x', 'v'), keyTestName);

TEST_P(ToggleKeyTest, ReturnsOnTheSecondPress) {
    const unsigned char key = GetParam();
    startViewer();
    const ViewerState before = viewerState;
    onKeyboard(key, 0, 0);
    // The second press uses the capital, for example 'b' (98) - 97 + 65 = 66, which is 'B'. Both
    // cases must therefore act on the same flag, and the flags of the other keys must stay as they
    // were.
    onKeyboard(static_cast<unsigned char>(key - 'a' + 'A'), 0, 0);
    EXPECT_EQ(viewerState.showProjectionGuides, before.showProjectionGuides);
    EXPECT_EQ(viewerState.view.showAxes, before.view.showAxes);
    EXPECT_EQ(viewerState.view.showGrid, before.view.showGrid);
    EXPECT_EQ(viewerState.showHypermeridian, before.showHypermeridian);
}

TEST_F(InputTest, RepeatedPressesAccumulateFloatRounding) {
    for (int i = 0; i < 10; ++i) {
        onKeyboard('F', 0, 0);
    }
    // 1 less ten single-precision tenths, each rounded: about -7.45e-8, not zero.
    EXPECT_NE(viewerState.projectionVector.q, 0.0f);
    EXPECT_NEAR(viewerState.projectionVector.q, -7.4505806e-8, 1e-12);
    TraceCapture capture;
    // 'F' is 0x46, and adding 0x20 gives 0x66, which is 'f'.
    onKeyboard('F' + 0x20, 0, 0); // 'f': one more, to see the report
    onKeyboard('r', 0, 0);        // and back
    const std::vector<std::string> lines = capture.lines();
    // The capture starts after the ten presses, so it holds two frames of eight lines. The second
    // one begins at index 8, and its vector and projection lines are at 9 and 10.
    ASSERT_EQ(lines.size(), 16u);
    // Back at -7.45e-8: the tip's x is 6 / 7.45e-8, far outside what an int holds, so the
    // report shows it untruncated; q itself truncates to 0.
    EXPECT_EQ(lines[9], "Projection Vector (x,y,z,q) (2 , 0 , 0 , 0)");
    // The tip is 0 - 3 * 2 / q, and since q is slightly negative the result is positive.
    EXPECT_EQ(lines[10], "Q 3D Projection (x,y,z) (8.05306e+07 , 0 , 0)");
}

TEST_F(InputTest, StepKeysMoveByExactlyOne) {
    for (int i = 0; i < 3; ++i) {
        onKeyboard('.', 0, 0);
    }
    onKeyboard('<', 0, 0);
    // Three steps up and one down leave 2. Whole numbers of this size are exact in float, so
    // unlike the tenths of the vector keys they do not drift.
    EXPECT_EQ(viewerState.globalStep, 2.0f);
    TraceCapture capture;
    onKeyboard('>', 0, 0);
    EXPECT_EQ(capture.lines()[4], "GLOBAL STEP 3");
}

TEST_F(InputTest, HidingTheAxesDropsTheReport) {
    TraceCapture capture;
    onKeyboard('C', 0, 0);
    const std::vector<std::string> start = startFrameLines();
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{start[0], start[5], start[6], start[7]}));
    EXPECT_EQ(rec::countOf("glutSolidSphere"), 0);
    EXPECT_EQ(rec::countOf("glutSolidCone"), 0);
}

TEST_F(InputTest, MouseButtonRemembersWithoutDrawing) {
    TraceCapture capture;
    // The release is used on purpose: the position and button are stored for GLUT_UP too, not just
    // for a press.
    onMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 123, 456);
    EXPECT_EQ(viewerState.lastMouseX, 123);
    EXPECT_EQ(viewerState.lastMouseY, 456);
    EXPECT_EQ(viewerState.mouseButton, GLUT_RIGHT_BUTTON);
    EXPECT_TRUE(capture.text().empty());
    EXPECT_TRUE(rec::calls().empty());
}

// Buttons are given as GLUT numbers: 0 is left, 1 middle and 2 right.
struct DragRow {
    const char* name;
    int button, x0, y0, x1, y1;
    float eye[3], center[3];
};
HM_ROW_PRINTS_ITS_NAME(DragRow)

std::vector<DragRow> dragRows() {
    // Each row: press at (x0, y0), drag to (x1, y1); the expected camera is worked out by hand
    // from the start eye (-1.6, 5, 2), looking at the origin.
    const float startX = -1.6f, startY = 5, startZ = 2;
    // A pan shifts eye and center by the same amount, so the viewing direction is kept. A zoom
    // moves only the eye, by dy percent of its coordinates: dragging up from 100 to 90 gives dy =
    // 10, and the eye goes from (-1.6, 5, 2) to (-1.44, 4.5, 1.8).
    return {
        {"middle 25 left pans +0.2 x",
         1,
         100,
         100,
         75,
         100,
         {startX + 0.2f, startY, startZ},
         {0.2f, 0, 0}},
        {"middle 25 right pans -0.2 x",
         1,
         100,
         100,
         125,
         100,
         {startX - 0.2f, startY, startZ},
         {-0.2f, 0, 0}},
        {"middle 9 pans nothing", 1, 100, 100, 109, 91, {startX, startY, startZ}, {0, 0, 0}},
        // dy = 100 - 125 = -25 and the pan takes -dy: the scene's y grows as the pointer goes down.
        {"middle 25 down pans +0.2 y",
         1,
         100,
         100,
         100,
         125,
         {startX, startY + 0.2f, startZ},
         {0, 0.2f, 0}},
        {"right up zooms in 10%",
         2,
         100,
         100,
         100,
         90,
         {startX - 10.0f * startX / 100, startY - 10.0f * startY / 100,
          startZ - 10.0f * startZ / 100},
         {0, 0, 0}},
        {"right down zooms out 10%",
         2,
         100,
         100,
         100,
         110,
         {startX - -10.0f * startX / 100, startY - -10.0f * startY / 100,
          startZ - -10.0f * startZ / 100},
         {0, 0, 0}},
        {"button 3 moves nothing", 3, 100, 100, 300, 400, {startX, startY, startZ}, {0, 0, 0}},
    };
}

class CameraDragTest : public InputTest, public testing::WithParamInterface<DragRow> {};

TEST_P(CameraDragTest, DragsMoveTheCameraByButton) {
    const DragRow& c = GetParam();
    startViewer();
    // The press only stores the starting point and draws nothing, so the single frame expected at
    // the end belongs to the drag.
    onMouse(c.button, GLUT_DOWN, c.x0, c.y0);
    TraceCapture capture;
    onMotion(c.x1, c.y1);
    expectCamera(viewerState.view, c.eye, c.center);
    // The last position moves on even when the camera does not, as in the 9-pixel row, so the next
    // drag event measures from here and not from the press.
    EXPECT_EQ(viewerState.lastMouseX, c.x1);
    EXPECT_EQ(viewerState.lastMouseY, c.y1);
    expectOneFrame(capture);
}

INSTANTIATE_TEST_SUITE_P(Rows, CameraDragTest, testing::ValuesIn(dragRows()), RowName());

TEST_F(InputTest, LeftDragOrbitsByHalfPercentRadiansPerPixel) {
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 200, 200);
    onMotion(180, 230); // dx = 20, dy = -30
    // Differences are old position minus new, and 200 pixels make one radian. The sum is done in
    // double and rounded once: -2.2 + 0.1 is about -2.1 here, and the elevation becomes -1.1 -
    // 0.15, about -1.25.
    EXPECT_EQ(azimuth, static_cast<float>(-2.2f + 20 / 200.0));
    EXPECT_EQ(elevation, static_cast<float>(-1.1f + -30 / 200.0));
    // The distance from the center is kept (5.6178 from the start eye).
    EXPECT_NEAR(viewerState.view.distance(), 5.6178288, 1e-5);
}

TEST_F(InputTest, FirstDragMeasuresFromMinusOne) {
    // No button event yet: last position (-1, -1) and button 0, the left one.
    onMotion(9, 19); // dx = -10, dy = -20
    EXPECT_EQ(azimuth, static_cast<float>(-2.2f + -10 / 200.0));
    EXPECT_EQ(elevation, static_cast<float>(-1.1f + -20 / 200.0));
}

} // namespace
