// The window shell without a window: the size rule that keeps frames out of a drawable the
// renderer cannot hold, and the open call's GLUT calls on the recording GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/window.h"
#include "shell/windows.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"

namespace {

// One step is an optional resize followed by one ask. The asked size is compared only where ask is
// true, so the other rows leave it at 0 0 with no meaning.
struct Step {
    const char* what;
    int width, height; // the size the window now has (0 0: no resize before this ask)
    bool canDraw;
    bool ask;
    int askWidth, askHeight;
};

// One guard through a sequence of sizes from its start, each step asking once after it.
struct SizeRun {
    const char* name;
    // A limit of 0 0 stands for no limit known, and then even 32767 by 32767 is expected to draw.
    WindowSize limit, start;
    std::vector<Step> steps;
};
HM_ROW_PRINTS_ITS_NAME(SizeRun)

class WindowSizeGuardTest : public testing::TestWithParam<SizeRun> {};

// One guard lives through the whole run, so what a step expects depends on the steps before it.
// Moving or removing a row can change the last fitting size and with it the answers of later rows.
TEST_P(WindowSizeGuardTest, DrawsOrAsksForASizeItCanHold) {
    const SizeRun& r = GetParam();
    WindowSizeGuard guard;
    guard.start(r.limit, r.start);
    for (const Step& s : r.steps) {
        SCOPED_TRACE(s.what);
        // Width alone marks a step without a resize, so a row that resizes needs a width other
        // than 0.
        if (s.width != 0) {
            guard.resized({s.width, s.height});
        }
        bool ask = false;
        // Both outputs are set afresh for each step, so an answer left from an earlier one cannot
        // pass. No row expects -1, so an ask that fails to fill in the size shows up.
        WindowSize askFor{-1, -1};
        EXPECT_EQ(guard.canDraw(&ask, &askFor), s.canDraw);
        EXPECT_EQ(ask, s.ask);
        if (s.ask) {
            EXPECT_EQ(askFor.width, s.askWidth);
            EXPECT_EQ(askFor.height, s.askHeight);
        }
    }
}

// The first run tells the last fit from the start size: after 16384 by 16384 has drawn, 16385
// columns ask for 16384 by 16384, not 800 by 600. Once 1000 by 700 has drawn, later asks name
// that. An ask is not repeated for an unchanged size, but a different oversized one asks again. In
// the second run nothing has fitted yet, so 40000 by 600 under a limit of 16384 by 8192 asks for
// 16384 by 600.
INSTANTIATE_TEST_SUITE_P(
    Rows, WindowSizeGuardTest,
    testing::Values(
        SizeRun{"refuses sizes beyond the limit, asks back once",
                {16384, 16384},
                {800, 600},
                {
                    {"the start size", 0, 0, true, false, 0, 0},
                    {"exactly the limit draws", 16384, 16384, true, false, 0, 0},
                    {"one column more is refused, back to the last fit", 16385, 16384, false, true,
                     16384, 16384},
                    {"asked once only", 0, 0, false, false, 0, 0},
                    {"the same size again is no resize", 16385, 16384, false, false, 0, 0},
                    {"the last fit again", 1000, 700, true, false, 0, 0},
                    {"the crash size", 32767, 32767, false, true, 1000, 700},
                    {"a second huge size asks again", 32767, 32000, false, true, 1000, 700},
                    {"one row more", 1000, 16385, false, true, 1000, 700},
                    {"back", 1000, 700, true, false, 0, 0},
                    {"small sizes draw", 1, 1, true, false, 0, 0},
                }},
        SizeRun{"started too wide, asks for the limit",
                {16384, 8192},
                {40000, 600},
                {
                    {"too wide from the start", 0, 0, false, true, 16384, 600},
                    {"too tall as well", 40000, 9000, false, true, 16384, 8192},
                    {"in the limit", 16384, 600, true, false, 0, 0},
                }},
        // Each side is brought into the limit on its own: the width it has is kept.
        SizeRun{"started too tall, keeps its width",
                {16384, 8192},
                {800, 9000},
                {
                    {"too tall from the start", 0, 0, false, true, 800, 8192},
                    {"in the limit", 800, 8192, true, false, 0, 0},
                }},
        SizeRun{"with no limit known every size draws",
                {0, 0},
                {800, 600},
                {
                    {"huge", 32767, 32767, true, false, 0, 0},
                    {"start again", 800, 600, true, false, 0, 0},
                }}),
    RowName());

// The calls are the complete expected sequence, so an extra, missing or reordered call fails the
// row. The create call carries the window's title after a colon.
struct OpenRow {
    const char* name;
    WindowDescription window;
    std::vector<std::string> calls;
};
HM_ROW_PRINTS_ITS_NAME(OpenRow)

class OpenWindowTest : public RecordingTest, public testing::WithParamInterface<OpenRow> {};

// The rows differ in shape by one call: with closeReturnsFromLoop true, glutSetOption comes before
// glutCreateWindow. Position and size use four different numbers in each row, so a mix-up between
// them shows.
INSTANTIATE_TEST_SUITE_P(Rows, OpenWindowTest,
                         testing::Values(OpenRow{"the close ends the process",
                                                 {"one", 1, 2, 30, 40, 2, false, 50, 0.3, 300},
                                                 {"glutInit", "glutInitDisplayMode",
                                                  "glutInitWindowSize", "glutInitWindowPosition",
                                                  "glutCreateWindow:one", "glXGetCurrentDisplay"}},
                                         OpenRow{"the close returns from the loop",
                                                 {"two", 5, 6, 70, 80, 18, true, 50, 0.3, 300},
                                                 {"glutInit", "glutInitDisplayMode",
                                                  "glutInitWindowSize", "glutInitWindowPosition",
                                                  "glutSetOption", "glutCreateWindow:two",
                                                  "glXGetCurrentDisplay"}}),
                         RowName());

TEST_P(OpenWindowTest, OpensTheDescribedWindowInGlutsOrder) {
    const OpenRow& c = GetParam();
    // The argument vector holds char pointers, so the name is a writable array rather than a
    // literal. The closing null follows the convention of main and is not counted in argc.
    char name[] = "program";
    char* argv[] = {name, nullptr};
    int argc = 1;
    openWindow(c.window, argc, argv);
    EXPECT_EQ(rec::callNames(), c.calls);
    // Recorded arguments are compared as doubles, which hold these small integers exactly, so
    // plain equality is enough.
    EXPECT_EQ(rec::callsNamed("glutInitDisplayMode")[0].args,
              std::vector<double>{static_cast<double>(c.window.displayMode)});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(rec::callsNamed("glutInitWindowSize")[0].args,
              (std::vector<double>{static_cast<double>(c.window.width),
                                   static_cast<double>(c.window.height)}));
    EXPECT_EQ(
        rec::callsNamed("glutInitWindowPosition")[0].args,
        (std::vector<double>{static_cast<double>(c.window.x), static_cast<double>(c.window.y)}));
    // No window system here: every frame may be drawn.
    EXPECT_TRUE(windowCanDraw());
}

struct WindowRow {
    const char* name;
    WindowDescription window;
};
HM_ROW_PRINTS_ITS_NAME(WindowRow)

class EveryWindowTest : public testing::TestWithParam<WindowRow> {};

INSTANTIATE_TEST_SUITE_P(Rows, EveryWindowTest,
                         testing::Values(WindowRow{"viewer", kViewerWindow},
                                         WindowRow{"net", kNetWindow},
                                         WindowRow{"polytope", kPolytopeWindow}),
                         RowName());

TEST_P(EveryWindowTest, OpenAt100_150In800x600With50DegreesFrom03To300) {
    const WindowDescription& w = GetParam().window;
    EXPECT_EQ(w.x, 100);
    EXPECT_EQ(w.y, 150);
    EXPECT_EQ(w.width, 800);
    EXPECT_EQ(w.height, 600);
    // The three flags are 0, 2 and 16, which add up to 18.
    EXPECT_EQ(w.displayMode, 18u); // GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH
    EXPECT_EQ(w.fovy, 50);
    EXPECT_EQ(w.zNear, 0.3);
    EXPECT_EQ(w.zFar, 300);
    // Exact equality holds because 800 / 600 and 4 / 3 are the same quotient and round to the same
    // double. Dividing as integers would give 1 and fail.
    EXPECT_EQ(w.aspect(), 4.0 / 3.0);
}

TEST(WindowsTest, OnlyTheCompanionWindowsReturnFromTheLoop) {
    EXPECT_FALSE(kViewerWindow.closeReturnsFromLoop);
    EXPECT_TRUE(kNetWindow.closeReturnsFromLoop);
    EXPECT_TRUE(kPolytopeWindow.closeReturnsFromLoop);
    // Searching backwards from position 0 can match only at the very start, so the result is 0 for
    // a title with this prefix and npos for others. The text after the colon is left open.
    EXPECT_EQ(std::string(kNetWindow.title).rfind("hypermeridian-net:", 0), 0u);
    EXPECT_EQ(std::string(kPolytopeWindow.title).rfind("hypermeridian-polytope:", 0), 0u);
}

} // namespace
