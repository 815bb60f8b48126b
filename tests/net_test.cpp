// The net window through the recording GL: a frame holds exactly the folding net's own calls, its
// text and balanced stacks; the keys, the animation and the callbacks follow their rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "figures/folding_net.h"
#include "hypermeridian-net/net_frame.h"
#include "hypermeridian-net/net_state.h"
#include "hypermeridian-net/net_window.h"
#include "shell/windows.h"
#include "tests/support/gl_test.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"

namespace {

using Calls = std::vector<rec::Call>;

bool sameCall(const rec::Call& a, const rec::Call& b) {
    return a.name == b.name && a.args == b.args;
}

// Where the calls of `part` start as one unbroken run inside `whole`, or -1.
long findRun(const Calls& whole, const Calls& part) {
    for (size_t start = 0; start + part.size() <= whole.size(); ++start) {
        size_t i = 0;
        while (i < part.size() && sameCall(whole[start + i], part[i])) {
            ++i;
        }
        if (i == part.size()) {
            return static_cast<long>(start);
        }
    }
    return -1;
}

class NetFrameTest : public RecordingTest {};

struct FrameRow {
    int figure;
    float angle;
    const char* status;
};
void PrintTo(const FrameRow& row, std::ostream* os) {
    *os << row.status;
}

std::vector<FrameRow> frameRows() {
    return {
        {kFaceFigure, 180, "figure face, angle 180.0 degrees"},
        {kCubeFigure, 135, "figure cube, angle 135.0 degrees"},
        {kNetFigure, 90, "figure net, angle 90.0 degrees"},
        {kNetFigure, 33.3f, "figure net, angle 33.3 degrees"},
        {kNetFigure, 0, "figure net, angle 0.0 degrees"},
    };
}

class NetFrameRowTest : public NetFrameTest, public testing::WithParamInterface<FrameRow> {};

TEST_P(NetFrameRowTest, DrawsTheFigureCallsUnchangedAndTheStatusLine) {
    const FrameRow& c = GetParam();
    // The figure alone, called as the folding net's tests call it, with the net's dark red.
    rec::reset();
    Colour3 red{0.2f, 0, 0};
    if (c.figure == kFaceFigure) {
        drawUnitFace(red);
    } else if (c.figure == kCubeFigure) {
        drawFoldingCube(c.angle, red);
    } else {
        drawFoldingNet(c.angle, red);
    }
    const Calls alone = rec::calls();

    rec::reset();
    setUpNetGl();
    const rec::Matrix projection = rec::matrix(GL_PROJECTION);
    NetState state = startNetState();
    state.figure = c.figure;
    state.angle = c.angle;
    rec::reset();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kNetWindow.fovy, kNetWindow.aspect(), kNetWindow.zNear, kNetWindow.zFar);
    glMatrixMode(GL_MODELVIEW);
    drawNetFrame(state);
    const Calls frame = rec::calls();
    const std::vector<std::string> names = rec::callNames();

    const long at = findRun(frame, alone);
    EXPECT_GE(at, 0);
    // The figure is drawn once, after the camera and before the text.
    EXPECT_LT(indexOf(names, "gluLookAt"), at);
    const long text = indexOf(names, std::string("glutBitmapString:") + c.status);
    EXPECT_GT(text, at + static_cast<long>(alone.size()) - 1);
    EXPECT_EQ(rec::countOf("glBegin"), static_cast<int>(rec::batches().size()));
    // The text sits in a pixel projection with the depth test off, then both come back.
    const long ortho = indexOf(names, "glOrtho");
    const long off = indexOf(names, "glDisable");
    EXPECT_TRUE(off >= 0 && off < ortho && ortho < text);
    EXPECT_EQ(names.back(), "glEnable");
    EXPECT_EQ(rec::callsNamed("glDisable")[0].args, std::vector<double>{GL_DEPTH_TEST});
    EXPECT_EQ(rec::callsNamed("glOrtho")[0].args, (std::vector<double>{0, 800, 0, 600, -1, 1}));
    EXPECT_EQ(rec::callsNamed("glRasterPos2i")[0].args, (std::vector<double>{10, 578}));
    EXPECT_EQ(rec::matrix(GL_PROJECTION), projection);
    EXPECT_EQ(rec::maxDepth(GL_PROJECTION), 1);
    expectBalanced();
    // No buffer swap in the frame itself: the display callback owns it.
    EXPECT_EQ(rec::swapCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, NetFrameRowTest, testing::ValuesIn(frameRows()),
                         [](const testing::TestParamInfo<FrameRow>& info) {
                             return rowTestName(info.param.status);
                         });

class NetFigureTest : public NetFrameTest, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Rows, NetFigureTest, testing::Values(kFaceFigure, kCubeFigure, kNetFigure),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(figureName(info.param));
                         });

TEST_P(NetFigureTest, FacesAreDarkRed) {
    const int figure = GetParam();
    rec::reset();
    drawNetFigure(figure, 120);
    int quads = 0;
    for (const rec::Batch& batch : rec::batches()) {
        const std::array<double, 3> fill{0.2f, 0, 0}, white{1, 1, 1};
        EXPECT_EQ(batch.vertices[0].colour, batch.mode == GL_QUADS ? fill : white);
        quads += batch.mode == GL_QUADS ? 1 : 0;
    }
    EXPECT_EQ(quads, figure == kFaceFigure ? 1 : figure == kCubeFigure ? 6 : 48);
    expectBalanced();
}

TEST_F(NetFrameTest, HelpListsEveryKeyLineWhenShown) {
    NetState state = startNetState();
    drawNetFrame(state);
    EXPECT_EQ(rec::countOf("glutBitmapString:h: keys"), 1);
    EXPECT_EQ(rec::countOf("glutBitmapString"), 0);
    rec::reset();
    state.showHelp = 1;
    drawNetFrame(state);
    EXPECT_EQ(rec::countOf("glutBitmapString:h: keys"), 0);
    for (int i = 0; i < kHelpLineCount; ++i) {
        EXPECT_EQ(rec::countOf(std::string("glutBitmapString:") + kHelpLines[i]), 1) << i;
    }
    // One line each, top to bottom, all inside the window, the list below the status line.
    const Calls positions = rec::callsNamed("glRasterPos2i");
    ASSERT_EQ(positions.size(), static_cast<size_t>(kHelpLineCount + 1));
    for (size_t i = 1; i < positions.size(); ++i) {
        EXPECT_LT(positions[i].args[1], positions[i - 1].args[1]);
        EXPECT_GT(positions[i].args[1], 0);
    }
    expectBalanced();
}

// Where a point lands in normalised device coordinates under the start camera, worked out from
// gluLookAt's and gluPerspective's definitions.
std::array<double, 3> toDevice(const SceneView& view, const std::array<double, 3>& p) {
    const double e[3] = {view.eye.x, view.eye.y, view.eye.z};
    double f[3] = {view.center.x - e[0], view.center.y - e[1], view.center.z - e[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f) {
        v /= fl;
    }
    // s = f x up with up = (0, 1, 0); u = s x f.
    double s[3] = {-f[2], 0, f[0]};
    const double sl = std::sqrt(s[0] * s[0] + s[2] * s[2]);
    s[0] /= sl;
    s[2] /= sl;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                         s[0] * f[1] - s[1] * f[0]};
    const double d[3] = {p[0] - e[0], p[1] - e[1], p[2] - e[2]};
    const double x = s[0] * d[0] + s[1] * d[1] + s[2] * d[2];
    const double y = u[0] * d[0] + u[1] * d[1] + u[2] * d[2];
    const double depth = f[0] * d[0] + f[1] * d[1] + f[2] * d[2];
    const double cot = 1 / std::tan(kNetWindow.fovy / 2 * 3.14159265358979323846 / 180);
    const double aspect = static_cast<double>(kNetWindow.width) / kNetWindow.height;
    return {cot / aspect * x / depth, cot * y / depth, depth};
}

TEST_F(NetFrameTest, StartCameraFramesTheNetAtEveryAngle) {
    const NetState state = startNetState();
    const SceneView& view = state.view;
    // The eye sits where the orbit angles put it, so the first drag does not jump.
    EXPECT_EQ(state.angles.azimuth, -2.2f);
    EXPECT_EQ(state.angles.elevation, -0.9f);
    const double r = 13;
    const double ce = std::cos(-0.9f), se = std::sin(-0.9f);
    EXPECT_NEAR(view.eye.x, 0.5 + r * ce * std::cos(2.2f), 1e-5);
    EXPECT_NEAR(view.eye.z, 1 + r * ce * std::sin(2.2f), 1e-5);
    EXPECT_NEAR(view.eye.y, -r * se, 1e-5);
    EXPECT_EQ(view.showAxes, 1);
    for (float angle = 0; angle <= 180; angle += 5) {
        SCOPED_TRACE(angle);
        rec::reset();
        drawNetFigure(kNetFigure, angle);
        double margin = 1;
        for (const rec::Batch& batch : rec::batches()) {
            for (const rec::Vertex& v : batch.vertices) {
                const std::array<double, 3> ndc = toDevice(view, v.placed);
                margin = std::fmin(margin, 1 - std::fmax(std::fabs(ndc[0]), std::fabs(ndc[1])));
                EXPECT_GT(ndc[2], 0.3);
            }
        }
        // Inside the window, below the text lines at the top (about 0.1 of the height).
        EXPECT_GT(margin, 0.1);
    }
}

// The frame key from three cameras (the start, after an orbit, after an orbit, a pan and a
// zoom), for every figure at five angles: the figure as GL receives it, its bounding box and
// farthest vertex worked out here from the recorded vertices, not from the face placement the
// key uses.
struct CameraRow {
    const char* name;
    NetState camera;
};
HM_ROW_PRINTS_ITS_NAME(CameraRow)

std::vector<CameraRow> cameraRows() {
    NetState orbited = afterMouse(startNetState(), GLUT_LEFT_BUTTON, 100, 100);
    orbited = afterMotion(orbited, 170, 60);
    NetState moved = afterMouse(orbited, GLUT_MIDDLE_BUTTON, 100, 100);
    moved = afterMotion(moved, 60, 130);
    moved = afterMouse(moved, GLUT_RIGHT_BUTTON, 100, 100);
    moved = afterMotion(moved, 100, 130);
    return {{"start", startNetState()}, {"orbited", orbited}, {"moved", moved}};
}

using FrameKeyCase = std::tuple<CameraRow, int, float>;

class FrameKeyTest : public NetFrameTest, public testing::WithParamInterface<FrameKeyCase> {};

INSTANTIATE_TEST_SUITE_P(Rows, FrameKeyTest,
                         testing::Combine(testing::ValuesIn(cameraRows()),
                                          testing::Values(kFaceFigure, kCubeFigure, kNetFigure),
                                          testing::Values(180.0f, 135.0f, 90.0f, 42.5f, 0.0f)),
                         [](const testing::TestParamInfo<FrameKeyCase>& info) {
                             std::ostringstream angle;
                             angle << std::get<2>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    figureName(std::get<1>(info.param)) + "_at_" +
                                    spelledTestName(angle.str());
                         });

TEST_P(FrameKeyTest, FitsWhatIsShownToNineTenthsOfTheHeight) {
    const CameraRow& camera = std::get<0>(GetParam());
    const int figure = std::get<1>(GetParam());
    const float angle = std::get<2>(GetParam());
    const double sinHalfField = std::sin(25 * 3.14159265358979323846 / 180);
    NetState before = camera.camera;
    before.figure = figure;
    before.angle = angle;
    const NetState after = afterKey(before, 'f');
    EXPECT_EQ(afterKey(before, 'F').view.eye.x, after.view.eye.x);
    // Nothing but the camera changes, and it still looks the same way.
    EXPECT_EQ(after.figure, figure);
    EXPECT_EQ(after.angle, angle);
    EXPECT_EQ(after.angles.azimuth, before.angles.azimuth);
    EXPECT_EQ(after.angles.elevation, before.angles.elevation);
    EXPECT_FALSE(consoleLineDue(before, after));
    const Point3 a = before.view.eye - before.view.center;
    const Point3 b = after.view.eye - after.view.center;
    const double cosine = (a.x * b.x + a.y * b.y + a.z * b.z) /
                          (std::hypot(a.x, a.y, a.z) * std::hypot(b.x, b.y, b.z));
    EXPECT_NEAR(cosine, 1, 1e-6);

    rec::reset();
    drawNetFigure(figure, angle);
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (const rec::Batch& batch : rec::batches()) {
        for (const rec::Vertex& v : batch.vertices) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], v.placed[k]);
                high[k] = std::max(high[k], v.placed[k]);
            }
        }
    }
    const double mid[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    double radius = 0, margin = 1;
    for (const rec::Batch& batch : rec::batches()) {
        for (const rec::Vertex& v : batch.vertices) {
            radius = std::max(radius, std::hypot(v.placed[0] - mid[0], v.placed[1] - mid[1],
                                                 v.placed[2] - mid[2]));
            const std::array<double, 3> ndc = toDevice(after.view, v.placed);
            margin = std::min(margin, 1 - std::max(std::fabs(ndc[0]), std::fabs(ndc[1])));
            EXPECT_GT(ndc[2], 0.3);
        }
    }
    EXPECT_NEAR(after.view.center.x, mid[0], 1e-6);
    EXPECT_NEAR(after.view.center.y, mid[1], 1e-6);
    EXPECT_NEAR(after.view.center.z, mid[2], 1e-6);
    // The ball through the farthest vertex spans 0.9 of the vertical field of view.
    EXPECT_NEAR(radius / after.view.distance(), 0.9 * sinHalfField, 1e-6);
    // So every vertex is in the window, and not lost in the middle of it.
    EXPECT_GT(margin, 0);
    EXPECT_LT(margin, 0.5);
    // The eye sits where the orbit angles put it: a drag goes on without a jump.
    NetState dragged = afterMouse(after, GLUT_LEFT_BUTTON, 100, 100);
    dragged = afterMotion(dragged, 100, 100);
    EXPECT_NEAR(dragged.view.eye.x, after.view.eye.x, 1e-5);
    EXPECT_NEAR(dragged.view.eye.y, after.view.eye.y, 1e-5);
    EXPECT_NEAR(dragged.view.eye.z, after.view.eye.z, 1e-5);
}

// Each block of text (the status line, the hint, the key list) lies on a pale box drawn before
// it in the overlay, which covers every glyph of its lines: GLUT's 8x13 font is 8 pixels a
// character, 11 above the baseline and 2 below. The text itself is black.
class TextBoxTest : public NetFrameTest, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Rows, TextBoxTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param ? "help_shown" : "help_hidden");
                         });

TEST_P(TextBoxTest, TextLiesOnAPaleBoxThatCoversEveryGlyph) {
    const int showHelp = GetParam();
    rec::reset();
    NetState state = startNetState();
    state.showHelp = showHelp;
    drawNetFrame(state);
    const Calls calls = rec::calls();
    const long ortho = indexOf(rec::callNames(), "glOrtho");
    ASSERT_GE(ortho, 0);
    std::vector<std::array<double, 4>> boxes; // left, right, bottom, top
    std::vector<double> colour{1, 1, 1}, boxColour;
    std::vector<double> raster;
    int lines = 0;
    for (size_t i = static_cast<size_t>(ortho); i < calls.size(); ++i) {
        const rec::Call& call = calls[i];
        if (call.name == "glColor3f") {
            colour = call.args;
        } else if (call.name == "glBegin") {
            EXPECT_EQ(call.args[0], GL_QUADS);
            boxColour = colour;
            boxes.push_back({1e9, -1e9, 1e9, -1e9});
        } else if (call.name == "glVertex3d") {
            std::array<double, 4>& box = boxes.back();
            box = {std::min(box[0], call.args[0]), std::max(box[1], call.args[0]),
                   std::min(box[2], call.args[1]), std::max(box[3], call.args[1])};
        } else if (call.name == "glRasterPos2i") {
            raster = call.args;
            // The raster colour is taken here, so the text is black from here on.
            EXPECT_EQ(colour, (std::vector<double>{0, 0, 0}));
        } else if (call.name.rfind("glutBitmapString:", 0) == 0) {
            const std::string text = call.name.substr(std::strlen("glutBitmapString:"));
            ASSERT_FALSE(boxes.empty()) << text;
            const std::array<double, 4>& box = boxes.back();
            const double right = raster[0] + 8.0 * static_cast<double>(text.size());
            EXPECT_LT(box[0], raster[0]) << text;
            EXPECT_GT(box[1], right) << text;
            EXPECT_LT(box[2], raster[1] - 2) << text;
            EXPECT_GT(box[3], raster[1] + 11) << text;
            EXPECT_GE(box[0], 0);
            EXPECT_LE(box[1], kNetWindow.width);
            EXPECT_GE(box[2], 0);
            EXPECT_LE(box[3], kNetWindow.height);
            ++lines;
        }
    }
    EXPECT_EQ(boxes.size(), 2u); // the status line's, and the hint's or the list's
    EXPECT_EQ(lines, showHelp == 1 ? 1 + kHelpLineCount : 2);
    const float pale = 0.85f;
    EXPECT_EQ(boxColour, (std::vector<double>{pale, pale, pale}));
    expectBalanced();
}

// --- The rules of the state, without GL ---

struct NetKeyRow {
    const char* name;
    float angleBefore;
    unsigned char key;
    int figure;
    float angle;
    int showHelp;
    int quit;
};
HM_ROW_PRINTS_ITS_NAME(NetKeyRow)

std::vector<NetKeyRow> netKeyRows() {
    return {
        {"1 face", 90, '1', kFaceFigure, 90, 0, 0},
        {"2 cube", 90, '2', kCubeFigure, 90, 0, 0},
        {"3 net", 90, '3', kNetFigure, 90, 0, 0},
        {"plus opens", 90, '+', kNetFigure, 95, 0, 0},
        {"equals as plus", 90, '=', kNetFigure, 95, 0, 0},
        {"minus folds", 90, '-', kNetFigure, 85, 0, 0},
        {"underscore as minus", 90, '_', kNetFigure, 85, 0, 0},
        {"plus stops at 180", 178, '+', kNetFigure, 180, 0, 0},
        {"minus stops at 0", 3, '-', kNetFigure, 0, 0, 0},
        {"minus at 0 stays", 0, '-', kNetFigure, 0, 0, 0},
        {"0 flat again", 35, '0', kNetFigure, 180, 0, 0},
        {"h help", 90, 'h', kNetFigure, 90, 1, 0},
        {"H help", 90, 'H', kNetFigure, 90, 1, 0},
        {"q quits", 90, 'q', kNetFigure, 90, 0, 1},
        {"Q quits", 90, 'Q', kNetFigure, 90, 0, 1},
        {"Esc quits", 90, 27, kNetFigure, 90, 0, 1},
        {"unbound z", 90, 'z', kNetFigure, 90, 0, 0},
        {"unbound 4", 90, '4', kNetFigure, 90, 0, 0},
    };
}

class NetKeyTest : public testing::TestWithParam<NetKeyRow> {};

TEST_P(NetKeyTest, ChangesFigureAngleHelpAndQuit) {
    const NetKeyRow& c = GetParam();
    NetState before = startNetState();
    before.angle = c.angleBefore;
    const NetState after = afterKey(before, c.key);
    EXPECT_EQ(after.figure, c.figure);
    EXPECT_EQ(after.angle, c.angle);
    EXPECT_EQ(after.showHelp, c.showHelp);
    EXPECT_EQ(after.quit, c.quit);
    EXPECT_EQ(after.playing, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, NetKeyTest, testing::ValuesIn(netKeyRows()), RowName());

TEST(NetStateTest, ArrowsFoldAsPlusAndMinus) {
    // The arrows fold as + and - do.
    NetState s = startNetState();
    s.angle = 90;
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_UP).angle, 95);
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_RIGHT).angle, 95);
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_DOWN).angle, 85);
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_LEFT).angle, 85);
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_F1).angle, 90);
    // h twice hides the list again; a figure key keeps the angle.
    EXPECT_EQ(afterKey(afterKey(s, 'h'), 'h').showHelp, 0);
}

TEST(NetStateTest, ZeroResetsTheCameraAfterADrag) {
    const NetState start = startNetState();
    NetState s = afterMouse(start, GLUT_LEFT_BUTTON, 100, 100);
    s = afterMotion(s, 160, 130);
    s = afterMouse(s, GLUT_RIGHT_BUTTON, 100, 100);
    s = afterMotion(s, 100, 80);
    EXPECT_NE(s.view.eye.x, start.view.eye.x);
    s = afterKey(s, '0');
    EXPECT_EQ(s.view.eye.x, start.view.eye.x);
    EXPECT_EQ(s.view.eye.y, start.view.eye.y);
    EXPECT_EQ(s.view.eye.z, start.view.eye.z);
    EXPECT_EQ(s.angles.azimuth, -2.2f);
    EXPECT_EQ(s.angles.elevation, -0.9f);
}

TEST(NetStateTest, DragsUseTheViewersButtonMapping) {
    // A middle drag 25 pixels to the left pans by trunc(2.5) / 10 = +0.2 in x; 9 pixels pan
    // nothing; a right drag upwards by 20 brings the eye 20 % nearer.
    NetState s = afterMouse(startNetState(), GLUT_MIDDLE_BUTTON, 100, 100);
    const Point3 center = s.view.center;
    s = afterMotion(s, 75, 100);
    EXPECT_EQ(s.view.center.x, center.x + 0.2f);
    s = afterMotion(s, 66, 100);
    EXPECT_EQ(s.view.center.x, center.x + 0.2f);
    EXPECT_EQ(s.lastMouseX, 66);
    s = afterMouse(s, GLUT_RIGHT_BUTTON, 100, 100);
    const float before = s.view.distance();
    s = afterMotion(s, 100, 80);
    EXPECT_NEAR(s.view.distance(), before * 0.8, 1e-4);
}

struct PathPoint {
    int phase;
    float angle;
};

void PrintTo(const PathPoint& p, std::ostream* os) {
    *os << "phase " << p.phase;
}

class AnimationPathTest : public testing::TestWithParam<PathPoint> {};

TEST_P(AnimationPathTest, FoldsTo90AndBack) {
    EXPECT_NEAR(animationAngle(GetParam().phase), GetParam().angle, 1e-4);
}

// 135 + 45 cos(180 k / 90 degrees), by hand at a few steps.
INSTANTIATE_TEST_SUITE_P(Rows, AnimationPathTest,
                         testing::Values(PathPoint{0, 180}, PathPoint{30, 157.5f},
                                         PathPoint{45, 135}, PathPoint{60, 112.5f},
                                         PathPoint{90, 90}, PathPoint{120, 112.5f},
                                         PathPoint{150, 157.5f}),
                         [](const testing::TestParamInfo<PathPoint>& info) {
                             return "phase_" + std::to_string(info.param.phase);
                         });

TEST(NetStateTest, AnimationPathFoldsSmoothly) {
    for (int k = 1; k <= kAnimationPeriod; ++k) {
        SCOPED_TRACE(k);
        const float step = animationAngle(k % kAnimationPeriod) - animationAngle(k - 1);
        // Never more than 45 * pi / 90 degrees per step, falling on the way down, rising back.
        EXPECT_LE(std::fabs(step), 1.5708f);
        EXPECT_TRUE(k <= 90 ? step < 0 : step > 0);
        EXPECT_GE(animationAngle(k % kAnimationPeriod), 90);
        EXPECT_LE(animationAngle(k % kAnimationPeriod), 180);
    }
    EXPECT_EQ(phaseForAngle(180), 0);
    EXPECT_EQ(phaseForAngle(157.5f), 30);
    EXPECT_EQ(phaseForAngle(112.5f), 60);
    EXPECT_EQ(phaseForAngle(90), 90);
    EXPECT_EQ(phaseForAngle(40), 90);
}

TEST(NetStateTest, PlayStepsPausesAndResumes) {
    NetState s = startNetState();
    s = afterKey(s, ' ');
    EXPECT_EQ(s.playing, 1);
    EXPECT_EQ(s.timerToken, 1);
    for (int i = 0; i < 90; ++i) {
        s = afterTimerStep(s);
    }
    EXPECT_EQ(s.angle, 90);
    s = afterTimerStep(s);
    EXPECT_GT(s.angle, 90); // on the way back
    s = afterKey(s, ' ');
    EXPECT_EQ(s.playing, 0);
    const float paused = s.angle;
    EXPECT_EQ(afterTimerStep(s).angle, paused); // a late timer step changes nothing
    s = afterKey(s, ' ');
    EXPECT_EQ(s.timerToken, 2);
    EXPECT_EQ(s.phase, 91); // resumed where it stopped, still opening
    s = afterTimerStep(s);
    EXPECT_GT(s.angle, paused);
    // A fold key takes over from the animation; play then joins the path at that angle.
    s = afterKey(s, '-');
    EXPECT_EQ(s.playing, 0);
    s.angle = 157.5f;
    s = afterKey(s, ' ');
    EXPECT_EQ(s.phase, 30);
    EXPECT_NEAR(s.angle, 157.5f, 1e-4);
    // From under 90 play starts at the turning point.
    s = afterKey(afterKey(s, ' '), '0');
    s.angle = 40;
    EXPECT_EQ(afterKey(s, ' ').angle, 90);
    // The path wraps: step 179 leads back to 180 at step 0.
    s = afterKey(startNetState(), ' ');
    s.phase = kAnimationPeriod - 1;
    EXPECT_EQ(afterTimerStep(s).angle, 180);
    EXPECT_EQ(afterTimerStep(s).phase, 0);
}

TEST(NetStateTest, ConsoleLinesOnKeysAndTurningPointsOnly) {
    NetState s = startNetState();
    EXPECT_TRUE(consoleLineDue(s, afterKey(s, '2')));
    EXPECT_TRUE(consoleLineDue(s, afterKey(s, '-')));
    EXPECT_FALSE(consoleLineDue(s, afterKey(s, '+'))); // already 180
    EXPECT_FALSE(consoleLineDue(s, afterKey(s, 'h')));
    const NetState playing = afterKey(s, ' ');
    EXPECT_TRUE(consoleLineDue(s, playing));
    int lines = 0;
    NetState t = playing;
    for (int i = 0; i < 2 * kAnimationPeriod; ++i) {
        const NetState next = afterTimerStep(t);
        lines += consoleLineDue(t, next) ? 1 : 0;
        t = next;
    }
    EXPECT_EQ(lines, 4); // 90, 180, 90, 180
    EXPECT_TRUE(consoleLineDue(t, afterKey(t, ' ')));
}

TEST(NetStateTest, StatusLineNamesFigureAngleAndPlay) {
    NetState s = startNetState();
    char text[96];
    statusLine(s, text, sizeof text);
    EXPECT_STREQ(text, "figure net, angle 180.0 degrees");
    s.figure = kCubeFigure;
    s.angle = 157.5f;
    s.playing = 1;
    statusLine(s, text, sizeof text);
    EXPECT_STREQ(text, "figure cube, angle 157.5 degrees, playing");
    s.figure = kFaceFigure;
    s.playing = 0;
    statusLine(s, text, 10); // cut short, still ended
    EXPECT_STREQ(text, "figure fa");
}

// --- The callbacks on the recording GL ---

class NetWindowTest : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        char name[] = "hypermeridian-net";
        char* argv[] = {name, nullptr};
        TraceCapture capture;
        EXPECT_EQ(runNetWindow(1, argv), 0);
        startLines = capture.lines();
    }
    // GLUT draws the window once before it hands over any event: the start line goes out then.
    static void drawFirstFrame() {
        TraceCapture capture;
        onNetDisplay();
    }
    std::vector<std::string> startLines;
};

TEST_F(NetWindowTest, StartUpOpensTheWindowAndRegistersTheCallbacks) {
    const std::vector<std::string> names = rec::callNames();
    const long window = indexOf(names, std::string("glutCreateWindow:") + kNetWindow.title);
    ASSERT_GE(window, 0);
    EXPECT_EQ(std::string(kNetWindow.title).rfind("hypermeridian-net", 0), 0u);
    EXPECT_EQ(rec::callsNamed("glutInitWindowSize")[0].args, (std::vector<double>{800, 600}));
    EXPECT_EQ(rec::callsNamed("glutInitWindowPosition")[0].args, (std::vector<double>{100, 150}));
    EXPECT_EQ(rec::callsNamed("glutInitDisplayMode")[0].args,
              std::vector<double>{GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH});
    // The close option comes before the window; GL state after it.
    EXPECT_LT(indexOf(names, "glutSetOption"), window);
    EXPECT_EQ(rec::callsNamed("glutSetOption")[0].args,
              (std::vector<double>{GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS}));
    EXPECT_GT(indexOf(names, "glEnable"), window);
    EXPECT_EQ(rec::callsNamed("glEnable")[0].args, std::vector<double>{GL_DEPTH_TEST});
    EXPECT_EQ(rec::callsNamed("gluPerspective")[0].args,
              (std::vector<double>{50, 800.0 / 600.0, 0.3, 300}));
    EXPECT_EQ(names.back(), "glutMainLoop");
    EXPECT_EQ(rec::countOf("glutTimerFunc"), 0); // paused at the start: nothing runs
    const rec::Callbacks& cb = rec::callbacks();
    EXPECT_TRUE(cb.display && cb.keyboard && cb.special && cb.mouse && cb.motion);
    // The start line waits for the first frame, so that it is in the console only once the
    // window shows the net.
    EXPECT_TRUE(startLines.empty());
    EXPECT_EQ(rec::depth(GL_MODELVIEW), 0);
    EXPECT_EQ(rec::depth(GL_PROJECTION), 0);
}

TEST_F(NetWindowTest, DisplayDrawsOneFrameAndSwaps) {
    rec::reset();
    TraceCapture capture;
    onNetDisplay();
    EXPECT_EQ(rec::swapCount(), 1);
    EXPECT_EQ(rec::countOf("glutBitmapString:figure net, angle 180.0 degrees"), 1);
    // The due start line comes after the swap, once the picture is finished.
    const std::vector<std::string> names = rec::callNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "glutSwapBuffers");
    EXPECT_EQ(names.back(), "glFinish");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"figure net, angle 180.0 degrees"});
    // A frame with no line due ends with its swap and writes nothing.
    rec::reset();
    capture.clear();
    onNetDisplay();
    EXPECT_EQ(rec::callNames().back(), "glutSwapBuffers");
    EXPECT_TRUE(capture.lines().empty());
    expectBalanced();
}

TEST_F(NetWindowTest, KeysRedrawWriteTheirLineAndDriveTheTimer) {
    drawFirstFrame();
    rec::reset();
    TraceCapture capture;
    onNetKeyboard('-', 0, 0);
    EXPECT_EQ(rec::countOf("glutPostRedisplay"), 1);
    EXPECT_EQ(rec::countOf("glutSwapBuffers"), 0); // the redraw is GLUT's to schedule
    EXPECT_TRUE(capture.lines().empty());          // and the line waits for it
    onNetDisplay();
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"figure net, angle 175.0 degrees"});

    capture.clear();
    rec::reset();
    onNetKeyboard(' ', 0, 0);
    const std::vector<rec::Call> timers = rec::callsNamed("glutTimerFunc");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args[0], kTimerMilliseconds);
    const int token = static_cast<int>(timers[0].args[1]);
    onNetDisplay();
    EXPECT_EQ(capture.lines().size(), 1u);

    // Each tick steps once and arms the next; no line until the turning point.
    rec::reset();
    capture.clear();
    onNetTimer(token);
    EXPECT_EQ(rec::countOf("glutTimerFunc"), 1);
    EXPECT_EQ(rec::countOf("glutPostRedisplay"), 1);
    EXPECT_EQ(currentNetState().phase, phaseForAngle(175) + 1);
    onNetDisplay();
    EXPECT_TRUE(capture.lines().empty());

    // Pause: the pending tick ends its chain; a stale token from an earlier play does too.
    onNetKeyboard(' ', 0, 0);
    rec::reset();
    onNetTimer(token);
    EXPECT_EQ(rec::calls().size(), 0u);
    onNetKeyboard(' ', 0, 0);
    rec::reset();
    onNetTimer(token);
    EXPECT_EQ(rec::calls().size(), 0u);

    rec::reset();
    onNetKeyboard('q', 0, 0);
    EXPECT_EQ(rec::callNames(), std::vector<std::string>{"glutLeaveMainLoop"});
}

TEST_F(NetWindowTest, KeysFasterThanFramesKeepALineEach) {
    drawFirstFrame();
    rec::reset();
    TraceCapture capture;
    onNetKeyboard('-', 0, 0);
    onNetKeyboard('1', 0, 0);
    onNetKeyboard('2', 0, 0);
    EXPECT_TRUE(capture.lines().empty());
    onNetDisplay();
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"figure net, angle 175.0 degrees",
                                                         "figure face, angle 175.0 degrees",
                                                         "figure cube, angle 175.0 degrees"}));
    // More changes than lines can wait: none is lost, and all are out by the next frame.
    capture.clear();
    for (int i = 0; i < 100; ++i) {
        onNetKeyboard(i % 2 == 0 ? '3' : '2', 0, 0);
    }
    onNetDisplay();
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), "figure net, angle 175.0 degrees");
    EXPECT_EQ(lines.back(), "figure cube, angle 175.0 degrees");
}

TEST_F(NetWindowTest, ArrowsAndDragsRedraw) {
    drawFirstFrame();
    rec::reset();
    TraceCapture capture;
    onNetSpecial(GLUT_KEY_DOWN, 0, 0);
    EXPECT_EQ(currentNetState().angle, 175);
    onNetMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    const Point3 eye = currentNetState().view.eye;
    onNetMotion(30, 20);
    EXPECT_NE(currentNetState().view.eye.x, eye.x);
    EXPECT_EQ(rec::countOf("glutPostRedisplay"), 2);
    onNetDisplay();
    EXPECT_EQ(capture.lines().size(), 1u); // the drag writes no line
}

} // namespace
