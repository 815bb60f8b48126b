// The page's devices as GLUT events (shell/web/page_input.h), as tables: fingers, buttons and
// wheels in, the GLUT events a program gets out. The expected events are worked out by hand
// from the rules (a pinch's zoom steps in the comments), and the zooms the program makes of them
// by a model of the camera's zoom written here.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "shell/web/page_input.h"
#include "tests/support/glut_event_print.h"
#include "tests/support/rows.h"

namespace {

// One thing the device does, or an animation frame.
struct Act {
    // Tells run() which of the two records to read. The helpers below leave the other record
    // empty, and a Frame carries neither.
    enum What { Pointer, Wheel, Frame } what;
    PointerRecord pointer;
    WheelRecord wheel;
};

// The canvas shows the window 1:1 at the viewport's corner, unless a row says otherwise.
constexpr PagePoint kAt = {0, 0, 0, 0, 800, 600};

// The box is taken by value, so kAt and a row's own box stay as they are while the first two
// fields become the pointer's place. The other four are the canvas's left, top, width and height
// on the page. With {10, 20, 400, 300} in a window of 800 by 600, x 60 is window x (60 - 10) * 800
// / 400 = 100.
PagePoint at(double x, double y, PagePoint box = kAt) {
    box.clientX = x;
    box.clientY = y;
    return box;
}

// The true marks a touch, which is what separates finger 1 from the mouse, whose records below
// also use id 1. Button, held buttons, modifiers and time stay 0, so a row that needs a time has
// to set it on the record itself.
Act finger(PointerRecord::Type type, int id, double x, double y) {
    return {Act::Pointer, {type, id, true, 0, 0, 0, at(x, y), 0}, {}};
}
Act down(int id, double x, double y) {
    return finger(PointerRecord::Down, id, x, y);
}
Act move(int id, double x, double y) {
    return finger(PointerRecord::Move, id, x, y);
}
Act up(int id, double x, double y) {
    return finger(PointerRecord::Up, id, x, y);
}
// Moves and ctrl wheels reach the program at a frame, so a row that leaves this out after a move
// tests that positions are gathered and not sent one by one.
Act frame() {
    return {Act::Frame, {}, {}};
}

// MouseEvent.buttons of each DOM button.
constexpr int kBits[3] = {1, 4, 2};

// The button is the DOM's number: 0 left, 1 middle, 2 right, the same order as GLUT's. The held
// buttons hold this one's bit alone, so this describes the first button of a drag. A further
// button of a chord is written as drag() with a changed button, because the DOM reports it as a
// move.
Act press(int button, double x, double y, int modifiers = 0, PagePoint box = kAt) {
    return {Act::Pointer,
            {PointerRecord::Down, 1, false, button, kBits[button], modifiers, at(x, y, box), 0},
            {}};
}
// A move with the buttons held (and the button that changed with it, in a chord).
Act drag(double x, double y, int buttons, int changed = -1, PagePoint box = kAt) {
    // A changed button of -1 means that nothing but the position changed. Otherwise its bit in
    // buttons tells which way it went: drag(405, 300, 1 | 4, 1) presses the middle button beside
    // the left one, and drag(405, 300, 1, 1) lets it go again. Modifiers are 0 here and in
    // release(), so a row that presses with shift also checks that the GLUT button chosen at the
    // press is kept until the release.
    return {
        Act::Pointer, {PointerRecord::Move, 1, false, changed, buttons, 0, at(x, y, box), 0}, {}};
}
Act release(int button, double x, double y, PagePoint box = kAt) {
    // No button is held after this one, so it ends the whole drag. Letting go of one button of a
    // chord is a drag() instead.
    return {Act::Pointer, {PointerRecord::Up, 1, false, button, 0, 0, at(x, y, box), 0}, {}};
}
Act mouseLost() {
    // The position (0, 0) is deliberately not where the pointer was: the releases that follow must
    // come from the remembered position, and a row would show (0, 0) if they were taken from this
    // record.
    return {Act::Pointer, {PointerRecord::LostCapture, 1, false, -1, 0, 0, at(0, 0), 0}, {}};
}
Act wheel(double dx, double dy, int modifiers = 0, int mode = 0, double x = 500, double y = 200) {
    // The mode is the DOM's deltaMode: 0 counts pixels, 1 lines and 2 pages. The default place
    // (500, 200) is where the expected events of the wheel rows start, so a change of it changes
    // all those rows.
    return {Act::Wheel, {}, {dx, dy, mode, modifiers, at(x, y)}};
}
Act ctrlWheel(double dy, int mode = 0) {
    // Browsers report a trackpad's pinch as a wheel with ctrl held, so this helper stands for both
    // a ctrl wheel and a pinch on a trackpad. A negative dy zooms in.
    return wheel(0, dy, kCtrlKey, mode);
}

// State 0 is GLUT_DOWN, and the 1 in released() is GLUT_UP.
GlutEvent pressed(int button, int x, int y) {
    return {GlutEvent::Mouse, button, 0, x, y};
}
GlutEvent released(int button, int x, int y) {
    return {GlutEvent::Mouse, button, 1, x, y};
}
// A GLUT motion event names no button, so both number fields are 0. They still take part in the
// comparison with the events that come out.
GlutEvent motion(int x, int y) {
    return {GlutEvent::Motion, 0, 0, x, y};
}

// Feeds the acts in order and returns a copy of everything gathered so far. The events are not
// cleared before or after, so a caller that passes an input already in use gets its earlier events
// too, and an empty list of acts simply reads them.
std::vector<GlutEvent> run(PageInput& input, const std::vector<Act>& acts) {
    for (const Act& act : acts) {
        if (act.what == Act::Pointer) {
            input.pointer(act.pointer);
        } else if (act.what == Act::Wheel) {
            input.wheel(act.wheel, 0);
        } else {
            input.frame(0);
        }
    }
    return input.events;
}

// Each call starts with a fresh PageInput, so no finger, held button or left-over zoom passes from
// one row to the next. The window has the size of kAt's canvas, which makes page and window pixels
// equal.
std::vector<GlutEvent> run(const std::vector<Act>& acts) {
    PageInput input;
    input.setWindow(800, 600);
    return run(input, acts);
}

// Two fingers as they are put down one after the other: the first presses the left button, the
// second releases it there.
std::vector<GlutEvent> twoDown(int x, int y) {
    // Both events are at the first finger's place. The second finger's position does not appear,
    // because a pair presses nothing of its own until it has decided between pinch and pan.
    return {pressed(0, x, y), released(0, x, y)};
}

// The first list is a copy that is extended and returned, so the caller's list is not changed.
std::vector<GlutEvent> joined(std::vector<GlutEvent> a, const std::vector<GlutEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both fingers apart by d across the middle of (400, 300), then a frame.
std::vector<Act> spreadTo(double d) {
    // The middle stays at (400, 300) for any d, so the pair changes its distance without
    // travelling and cannot be taken for a pan. For d = 150 the fingers are at x 325 and 475. The
    // frame comes after both moves, since one finger alone would have moved the middle as well.
    return {move(0, 400 - d / 2, 300), move(1, 400 + d / 2, 300), frame()};
}

// Joins the parts in order into one list, so that rows can mix single acts with the lists from
// spreadTo() and the shared constants.
std::vector<Act> acts(std::initializer_list<std::vector<Act>> parts) {
    std::vector<Act> all;
    for (const std::vector<Act>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The expected list is the complete output of the acts, not an extract: an event too many fails
// the row just as a missing one does.
struct GestureRow {
    const char* name;
    std::vector<Act> acts;
    std::vector<GlutEvent> expected;
};
HM_ROW_PRINTS_ITS_NAME(GestureRow)

class GestureTest : public testing::TestWithParam<GestureRow> {};

// Compares the whole lists, so the order of the events counts as well as their number and
// positions. Input left waiting at the end of a row shows up as nothing, which is why rows about
// waiting end with a frame.
TEST_P(GestureTest, GivesTheGlutEvents) {
    EXPECT_EQ(run(GetParam().acts), GetParam().expected);
}

// The fingers start 100 pixels apart around (400, 300), so a later distance d reads directly as a
// zoom of d / 100.
const std::vector<Act> kTwoDown = {down(0, 350, 300), down(1, 450, 300)};
// These are the places spreadTo(250) leaves the fingers at, so lifting them adds no movement.
// Finger 0 goes last, and its place is where the closing left click is expected. A row that ends
// at another distance needs its own lifts.
const std::vector<Act> kTwoUp = {up(1, 525, 300), up(0, 275, 300)};

// A pinch becomes a right drag and a pan a middle drag, both pressed at the middle of the pair as
// it was put down, not where the fingers were when the gesture was decided. The drag ends when a
// finger of the pair is lifted. The last finger to leave then gives a left press and release at
// its own place, even if the pair never decided, so the program's pointer ends where the touch
// ended. Positions lose their fraction: 301.7 becomes 301.
INSTANTIATE_TEST_SUITE_P(Touch, GestureTest,
                         testing::Values(GestureRow{"one finger orbits from its first move",
                                                    {down(0, 400, 300), frame(), move(0, 402, 300),
                                                     frame(), move(0, 410, 296), up(0, 410, 296)},
                                                    {pressed(0, 400, 300), motion(402, 300),
                                                     motion(410, 296), released(0, 410, 296)}},
                                         GestureRow{"moves within one frame reach the program as "
                                                    "the newest",
                                                    {down(0, 400, 300), move(0, 405, 300),
                                                     move(0, 420, 301.7), frame(),
                                                     up(0, 420, 301.7)},
                                                    {pressed(0, 400, 300), motion(420, 301),
                                                     released(0, 420, 301)}},
                                         // Undecided at 7 and back at the start, the fingers decide
                                         // at 8: 100 / 108 = 0.9259, 7.4 percent nearer, 7 pixels
                                         // up.
                                         GestureRow{
                                             "a pinch decides at 8 pixels of spread, not at 7",
                                             acts({kTwoDown, spreadTo(107), spreadTo(100),
                                                   spreadTo(108)}),
                                             joined(twoDown(350, 300),
                                                    {pressed(2, 400, 300), motion(400, 293)})},
                                         GestureRow{
                                             "two fingers that travelled 7 pixels never pressed",
                                             {down(0, 400, 250), down(1, 400, 350),
                                              move(0, 400, 243), move(1, 400, 343), frame(),
                                              up(1, 400, 343), up(0, 400, 243)},
                                             joined(twoDown(400, 250),
                                                    {pressed(0, 400, 243), released(0, 400, 243)})},
                                         GestureRow{
                                             "two fingers that travelled 8 pixels pan",
                                             {down(0, 400, 250), down(1, 400, 350),
                                              move(0, 400, 242), move(1, 400, 342), frame(),
                                              up(1, 400, 342), up(0, 400, 242)},
                                             joined(twoDown(400, 250), {pressed(1, 400, 300),
                                                                        released(1, 400, 300),
                                                                        pressed(0, 400, 242), released(0, 400, 242)})},
                                         // 100 -> 150: 100 * (1 - 100/150) = 33.3, 33 up, 0.67
                                         // given; 200: 1 - 0.5 / 0.67 = 25.4 %, 25 up, 0.5025
                                         // given; 250: 1 - 0.4 / 0.5025 = 20.4 %, 20 up. Lifting
                                         // the fingers gives nothing more (0.4 / 0.402: 0.5 %),
                                         // releases the right button where the program had the
                                         // pointer and the left one at the finger lifted last.
                                         GestureRow{
                                             "a pinch out zooms in by the spread in 3 moves",
                                             acts({kTwoDown,
                                                   spreadTo(150), spreadTo(200), spreadTo(250), kTwoUp}),
                                             joined(twoDown(350, 300), {pressed(2, 400, 300),
                                                                        motion(400, 267),
                                                                        motion(400, 242), motion(400, 222), released(2, 400, 222), pressed(0, 275, 300), released(0, 275, 300)})},
                                         // 250 -> 200: 1 - 1.25 = -25 %, 25 down; 150: 1 - 1.6667
                                         // / 1.25 = -33.3 %, 33 down, 1.6625 given; 100: 1 - 2.5
                                         // / 1.6625 = -50.4 %, 50 down.
                                         GestureRow{
                                             "a pinch in zooms out by the spread in 3 moves",
                                             acts({{down(0, 275, 300), down(1, 525, 300)},
                                                   spreadTo(200),
                                                   spreadTo(150),
                                                   spreadTo(100),
                                                   {up(1, 450, 300), up(0, 350, 300)}}),
                                             joined(twoDown(275, 300), {pressed(2, 400, 300),
                                                                        motion(400, 325),
                                                                        motion(400, 358), motion(400, 408), released(2, 400, 408), pressed(0, 350, 300), released(0, 350, 300)})},
                                         GestureRow{
                                             "a third finger changes nothing, a lifted one ends "
                                             "the pinch",
                                             acts({kTwoDown,
                                                   spreadTo(150),
                                                   {down(2, 100, 100)},
                                                   spreadTo(150),
                                                   {up(0, 325, 300), up(1, 475, 300),
                                                    up(2, 100, 100)}}),
                                             // Without the first finger the other two are a new
                                             // pair that has not moved.
                                             joined(twoDown(350, 300), {pressed(2, 400, 300),
                                                                        motion(400, 267),
                                                                        released(2, 400, 267), pressed(0, 100, 100), released(0, 100, 100)})},
                                         // Three pixels a frame to the right: the pan decides at 9,
                                         // where no step is whole; a motion at 12, 21 and 30
                                         // pixels, each a step of 10; the 6 left over at the lift
                                         // pan nothing.
                                         GestureRow{"a slow two-finger pan pans each whole step",
                                                    [] {
                                                        // The lambda is called on the spot, because the row
                                                        // needs a loop to build its acts and the table takes
                                                        // only expressions.
                                                        std::vector<Act> a = {down(0, 400, 250),
                                                                              down(1, 400, 350)};
                                                        // Twelve frames of 3 pixels carry the pair 36 pixels
                                                        // to the right, to x 436, the same place the fast
                                                        // pan below reaches in a single move. Both rows must
                                                        // end at a pan of 30, so the number of frames must
                                                        // not matter.
                                                        for (int k = 1; k <= 12; ++k) {
                                                            // Both fingers move by the same amount before the
                                                            // frame, so their distance is 100 again whenever the
                                                            // pair is judged and the spread never competes with
                                                            // the travel.
                                                            a.insert(a.end(),
                                                                     {move(0, 400 + 3 * k, 250),
                                                                      move(1, 400 + 3 * k, 350),
                                                                      frame()});
                                                        }
                                                        // The lifts are at the last position of the loop,
                                                        // 400 + 3 * 12 = 436. If the number of frames
                                                        // changes, they and the expected click must change
                                                        // with it.
                                                        return acts(
                                                            {a,
                                                             {up(1, 436, 350), up(0, 436, 250)}});
                                                    }(),
                                                    joined(twoDown(400, 250),
                                                           {pressed(1, 400, 300), motion(410, 300),
                                                            motion(420, 300), motion(430, 300),
                                                            released(1, 430, 300),
                                                            pressed(0, 436, 250),
                                                            released(0, 436, 250)})},
                                         GestureRow{
                                             "a fast two-finger pan pans as far over the same path",
                                             {down(0, 400, 250), down(1, 400, 350),
                                              move(0, 436, 250), move(1, 436, 350), frame(),
                                              up(1, 436, 350), up(0, 436, 250)},
                                             joined(twoDown(400, 250),
                                                    {pressed(1, 400, 300), motion(430, 300),
                                                     released(1, 430, 300), pressed(0, 436, 250),
                                                     released(0, 436, 250)})},
                                         // Their distance counts from a pixel: 10 apart is 1 / 10
                                         // of it, 90 percent nearer.
                                         GestureRow{"two fingers put down at one point pinch from "
                                                    "a pixel apart",
                                                    {down(0, 400, 300), down(1, 400, 300),
                                                     move(1, 410, 300), frame()},
                                                    joined(twoDown(400, 300), {pressed(2, 400, 300),
                                                                               motion(400, 210)})},
                                         GestureRow{"the mouse is no finger's during a gesture",
                                                    {down(0, 400, 300), press(0, 10, 10), frame(),
                                                     up(0, 400, 300), release(0, 10, 10)},
                                                    {pressed(0, 400, 300), released(0, 400, 300)}},
                                         GestureRow{"a finger is no mouse's during a drag",
                                                    {press(0, 10, 10), down(0, 400, 300), frame(),
                                                     release(0, 10, 10)},
                                                    {pressed(0, 10, 10), released(0, 10, 10)}}),
                         RowName());

constexpr int kShift = kShiftKey, kCtrl = kCtrlKey, kAlt = kAltKey, kMeta = kMetaKey;

// A modifier counts at the press alone: the later records carry none and the button stays the
// same. The middle button moves in steps of 10 on each axis and drops the fraction towards zero,
// so 19 pixels left are one step to 390 and the 9 left over count for the next. Its release is at
// the true position, unlike the release of a touch pan, which stays at the last position given. On
// the half-size canvas x 110.6 is (110.6 - 10) * 2 = 201.2, given as 201.
INSTANTIATE_TEST_SUITE_P(
    Mouse, GestureTest,
    testing::Values(
        GestureRow{"shift with the left button is the middle one",
                   {press(0, 400, 300, kShift), drag(420, 300, 1), frame(), release(0, 420, 300)},
                   {pressed(1, 400, 300), motion(420, 300), released(1, 420, 300)}},
        GestureRow{"alt with the left button is the middle one",
                   {press(0, 400, 300, kAlt), release(0, 400, 300)},
                   {pressed(1, 400, 300), released(1, 400, 300)}},
        GestureRow{"ctrl with the left button is the right one",
                   {press(0, 400, 300, kCtrl), drag(400, 297, 1), frame(), release(0, 400, 297)},
                   {pressed(2, 400, 300), motion(400, 297), released(2, 400, 297)}},
        GestureRow{"meta with the left button is the right one",
                   {press(0, 400, 300, kMeta), release(0, 400, 300)},
                   {pressed(2, 400, 300), released(2, 400, 300)}},
        // (4, 7) and (8, 14) from the press: only y holds a step at (8, 14); then (12, 21)
        // from (400, 310) holds one on each axis; (16, 28) none, released where it is.
        GestureRow{
            "a slow pan delivers each axis once it holds a whole step",
            {press(0, 400, 300, kShift), drag(404, 307, 1), frame(), drag(408, 314, 1), frame(),
             drag(412, 321, 1), frame(), drag(416, 328, 1), frame(), release(0, 416, 328)},
            {pressed(1, 400, 300), motion(400, 310), motion(410, 320), released(1, 416, 328)}},
        GestureRow{"a fast pan over the same path pans as far",
                   {press(0, 400, 300, kShift), drag(416, 328, 1), frame(), release(0, 416, 328)},
                   {pressed(1, 400, 300), motion(410, 320), released(1, 416, 328)}},
        GestureRow{
            "a middle button's pan leftwards and up keeps whole steps",
            {press(1, 400, 300), drag(381, 289, 4), frame(), drag(371, 279, 4), frame(),
             release(1, 371, 279)},
            {pressed(1, 400, 300), motion(390, 290), motion(380, 280), released(1, 371, 279)}},
        GestureRow{
            "a right drag is every position",
            {press(2, 400, 300), drag(400, 299, 2), frame(), drag(403, 301, 2), frame(),
             release(2, 403, 301)},
            {pressed(2, 400, 300), motion(400, 299), motion(403, 301), released(2, 403, 301)}},
        GestureRow{"a second button pressed during a drag comes as a move",
                   {press(0, 400, 300), drag(405, 300, 1 | 4, 1), drag(405, 300, 1, 1),
                    release(0, 405, 300)},
                   {pressed(0, 400, 300), motion(405, 300), pressed(1, 405, 300),
                    released(1, 405, 300), released(0, 405, 300)}},
        GestureRow{"a second button for a GLUT button held presses nothing",
                   {press(0, 400, 300, kShift), drag(400, 300, 1 | 4, 1), drag(405, 300, 1, 1),
                    release(0, 405, 300)},
                   {pressed(1, 400, 300), released(1, 405, 300)}},
        GestureRow{"a lost capture releases every button where the pointer was",
                   {press(0, 400, 300), drag(405, 300, 1 | 4, 1), drag(420, 310, 1 | 4), frame(),
                    mouseLost()},
                   // The middle button pans now: (15, 10) holds one step on each axis.
                   {pressed(0, 400, 300), motion(405, 300), pressed(1, 405, 300), motion(415, 310),
                    released(0, 415, 310), released(1, 415, 310)}},
        GestureRow{"a canvas shown at half size gives window pixels",
                   {press(0, 60, 45, 0, {0, 0, 10, 20, 400, 300}),
                    drag(110.6, 120, 1, -1, {0, 0, 10, 20, 400, 300}), frame(),
                    release(0, 110.6, 120, {0, 0, 10, 20, 400, 300})},
                   {pressed(0, 100, 50), motion(201, 200), released(0, 201, 200)}}),
    RowName());

// A ctrl wheel has no press and release of its own, so each frame that holds a whole percent gives
// a complete right drag starting at the wheel's place. The drags do not continue from each other:
// after one to y 180 the next starts at 200 again. During a mouse drag the ctrl wheel is dropped,
// not kept, as the frame after the release shows. A plain wheel needs no frame and gives its press
// and release at once, and one with no delta gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Wheel, GestureTest,
    testing::Values(
        // 1.25 nearer: 1 - 1 / 1.25 = 20 %; 1.25 farther: -25 %.
        GestureRow{"a ctrl wheel notch up zooms in by a quarter",
                   {ctrlWheel(-100), frame()},
                   {pressed(2, 500, 200), motion(500, 180), released(2, 500, 180)}},
        GestureRow{"a ctrl wheel notch down zooms out by a quarter",
                   {ctrlWheel(100), frame()},
                   {pressed(2, 500, 200), motion(500, 225), released(2, 500, 225)}},
        GestureRow{"three lines are a notch",
                   {ctrlWheel(-3, 1), frame()},
                   {pressed(2, 500, 200), motion(500, 180), released(2, 500, 180)}},
        GestureRow{"a page is a notch",
                   {ctrlWheel(1, 2), frame()},
                   {pressed(2, 500, 200), motion(500, 225), released(2, 500, 225)}},
        // 1.25 to the 1.14th: 1.2897 nearer, 22.5 %.
        GestureRow{"a notch of 114 pixels zooms by 1.25 to its size",
                   {ctrlWheel(-114), frame()},
                   {pressed(2, 500, 200), motion(500, 178), released(2, 500, 178)}},
        // 22 leaves 0.7754 / 0.78: 0.59 % nearer, which waits for more.
        GestureRow{"what is left of a notch under a whole percent waits",
                   {ctrlWheel(-114), frame(), frame(), ctrlWheel(0), frame()},
                   {pressed(2, 500, 200), motion(500, 178), released(2, 500, 178)}},
        GestureRow{"the wheels of one frame are one drag",
                   {ctrlWheel(-100), ctrlWheel(-100), frame()},
                   // 1 - 1 / 1.5625 = 36 %.
                   {pressed(2, 500, 200), motion(500, 164), released(2, 500, 164)}},
        // A pixel of wheel is 1.25 to the 0.01th: after four 0.89 %, after five 1.1 %.
        GestureRow{"a trackpad's small pinches add up to a whole percent",
                   {ctrlWheel(-1), frame(), ctrlWheel(-1), frame(), ctrlWheel(-1), frame(),
                    ctrlWheel(-1), frame(), ctrlWheel(-1), frame()},
                   {pressed(2, 500, 200), motion(500, 199), released(2, 500, 199)}},
        GestureRow{"a notch in and one out come back",
                   {ctrlWheel(-100), frame(), ctrlWheel(100), frame()},
                   {pressed(2, 500, 200), motion(500, 180), released(2, 500, 180),
                    pressed(2, 500, 200), motion(500, 225), released(2, 500, 225)}},
        GestureRow{"a ctrl wheel during a drag is no drag",
                   {press(0, 400, 300), ctrlWheel(-100), frame(), release(0, 400, 300), frame()},
                   {pressed(0, 400, 300), released(0, 400, 300)}},
        GestureRow{"a plain wheel is buttons 3 to 6",
                   {wheel(0, -5), wheel(0, 5), wheel(-5, 0), wheel(5, 0), wheel(0, 0)},
                   {pressed(3, 500, 200), released(3, 500, 200), pressed(4, 500, 200),
                    released(4, 500, 200), pressed(5, 500, 200), released(5, 500, 200),
                    pressed(6, 500, 200), released(6, 500, 200)}}),
    RowName());

// The camera's zoom as the programs make it: a motion event p pixels up brings the eye p
// percent nearer, unless that would take it within 1 of the centre or 550 away.
double zoomed(double distance, const std::vector<GlutEvent>& events) {
    // The 0 is never measured from as long as a press comes before the first motion, as it does in
    // the events of a drag.
    int lastY = 0;
    for (const GlutEvent& e : events) {
        if (e.kind == GlutEvent::Mouse) {
            // A press or release moves the reference without zooming. Otherwise the jump from the
            // end of one drag to the start of the next would count as a zoom.
            lastY = e.y;
        } else if (e.kind == GlutEvent::Motion) {
            // The percent is taken of the current distance, so steps multiply and do not add. From
            // 5.6178, a motion 33 up gives 3.764 and another 25 up gives 2.823, which is 0.5025 of
            // the start and not 0.42.
            const double next = distance - (lastY - e.y) * distance / 100;
            if (next > 1 && next < 550) {
                distance = next;
            }
            // The reference moves on even when the step was refused, so a refused step is lost and
            // not added to the next one.
            lastY = e.y;
        }
    }
    return distance;
}

// The rows vary the ratio of the distances and the number of moves separately, since the eye's
// final distance should follow from the ratio alone.
struct PinchRow {
    const char* name;
    double from, to; // the fingers' distance in CSS pixels
    // The moves are of equal length with a frame after each, so this is also the number of chances
    // to send a motion event.
    int moves;
};
HM_ROW_PRINTS_ITS_NAME(PinchRow)

class PinchTest : public testing::TestWithParam<PinchRow> {};

// On a phone's canvas, shown at half the window's size: the fingers move evenly, a frame after
// each move; the eye starts 5.6178 from the centre, as the viewer's does.
TEST_P(PinchTest, BringsTheEyeToItsDistanceOverTheSpread) {
    const PinchRow& r = GetParam();
    // This canvas is half the window in both directions, so a CSS pixel is two window pixels. The
    // zoom is a ratio of two distances and must come out the same in either unit.
    const PagePoint box = {0, 0, 0, 0, 400, 300};
    // The pair is centred on (200, 150), the middle of this canvas, and the two records differ in
    // id and side only. The y is the same for both, so the distance between the fingers is exactly
    // d.
    auto pair = [&](PointerRecord::Type type, double d) {
        return std::vector<Act>{
            {Act::Pointer, {type, 0, true, 0, 0, 0, at(200 - d / 2, 150, box), 0}, {}},
            {Act::Pointer, {type, 1, true, 0, 0, 0, at(200 + d / 2, 150, box), 0}, {}}};
    };
    std::vector<Act> all = pair(PointerRecord::Down, r.from);
    // Counting from 1 leaves out a move that stays at the start, and k = moves lands on r.to. For
    // 80 to 200 in 3 moves the distances are 120, 160 and 200.
    for (int k = 1; k <= r.moves; ++k) {
        all = acts(
            {all, pair(PointerRecord::Move, r.from + (r.to - r.from) * k / r.moves), {frame()}});
    }
    // The fingers are not lifted, so the drag is still open here and a part below a whole percent
    // may remain unsent. The tolerance below has to cover that part.
    const std::vector<GlutEvent> events = run(all);
    for (const GlutEvent& e : events) {
        // Button 0 is the first finger's press and its release when the second lands, and 2 is the
        // pinch. A middle button would mean that the pair had been taken for a pan, whose motions
        // zoomed() would wrongly count as zoom.
        EXPECT_TRUE(e.kind == GlutEvent::Motion || e.a == 0 || e.a == 2);
    }
    const double start = 5.6178;
    // Fingers twice as far apart bring the eye to half its distance. From 80 to 200 the spread is
    // 2.5 and the eye should reach 5.6178 / 2.5 = 2.247; from 200 to 80 it is 0.4, which gives
    // 14.04. Both lie well inside the 1 to 550 that zoomed() allows, so no step is refused.
    const double want = start / (r.to / r.from);
    // The margin is relative, about 0.045 at 2.247 and 0.28 at 14.04, because whole percents leave
    // an error in proportion to the distance.
    EXPECT_NEAR(zoomed(start, events), want, 0.02 * want);
}

// Few moves make large steps, and many make steps that may be under a percent or under the 8
// pixels at which a pinch decides. In 60 moves from 80 to 200 a move adds 2 CSS pixels, so the
// first one decides nothing, yet its spread must still be part of the final zoom.
INSTANTIATE_TEST_SUITE_P(Rows, PinchTest,
                         testing::Values(PinchRow{"80 to 200 in 3 moves", 80, 200, 3},
                                         PinchRow{"80 to 200 in 20 moves", 80, 200, 20},
                                         PinchRow{"80 to 200 in 60 moves", 80, 200, 60},
                                         PinchRow{"200 to 80 in 3 moves", 200, 80, 3},
                                         PinchRow{"200 to 80 in 60 moves", 200, 80, 60},
                                         PinchRow{"100 to 150 in 10 moves", 100, 150, 10},
                                         PinchRow{"250 to 100 in 30 moves", 250, 100, 30}),
                         RowName());

// Far more notches in than the camera takes: each is still a quarter, and so is the one out.
TEST(PageInputTest, EveryNotchOfALongZoomIsAQuarter) {
    // One input lives through all the notches, so what it keeps between frames is what is tested.
    // The product of 5000 notches, 1.25 to the 5000th, is about 10 to the 484th and beyond the
    // range of a double, so a total that simply grew or shrank would break down on the way.
    PageInput input;
    input.setWindow(800, 600);
    for (int i = 0; i < 5000; ++i) {
        input.wheel(ctrlWheel(-100).wheel, 0);
        input.frame(0);
        // This must be an ASSERT, as the next line reads the second event and would run past the
        // end of a shorter list.
        ASSERT_EQ(input.events.size(), 3u);
        // A notch is exactly 20 percent, right on a whole step. A rounding error carried from
        // notch to notch could turn it into 19 and the y into 181.
        EXPECT_EQ(input.events[1], motion(500, 180));
        // The input keeps adding to its list, so without this the count would be 6 in the second
        // round.
        input.events.clear();
    }
    input.wheel(ctrlWheel(100).wheel, 0);
    input.frame(0);
    // The empty list of acts only reads the events of the frame above. The notch out is a full 25
    // pixels at once: nothing is owed for the notches in that a camera at its limit would have
    // refused.
    EXPECT_EQ(run(input, {}), (std::vector<GlutEvent>{pressed(2, 500, 200), motion(500, 225),
                                                      released(2, 500, 225)}));
}

// A step of 100 percent would put the eye on the centre itself, from where no percentage of the
// distance leads away again.
TEST(ZoomStepsTest, AHundredPercentIsNeverAsked) {
    ZoomSteps zoom;
    // With nothing given yet this asks for 1 - 1e-9 of the way, 99.9999999 percent, and the answer
    // must be 99 and not a rounded 100.
    zoom.wanted = 1e-9;
    EXPECT_EQ(zoom.nextMove(), 99);
    // With both at 0 the ratio is 0 / 0, which is not a number and has no defined conversion to an
    // integer. The answer must be no move.
    zoom.wanted = 0;
    zoom.given = 0;
    EXPECT_EQ(zoom.nextMove(), 0);
}

TEST(PageInputTest, TheContextMenuIsHeldBackASecondAfterARightRelease) {
    PageInput input;
    input.setWindow(800, 600);
    // With true as its first argument the menu is blocked although no button was ever pressed.
    // With false, the right button and the time decide.
    EXPECT_TRUE(input.blocksMenu(true, 0));
    EXPECT_FALSE(input.blocksMenu(false, 0));
    PointerRecord r = press(2, 10, 10).pointer;
    input.pointer(r);
    // The menu is held back while the right button is down, since some platforms ask for it at the
    // press and others at the release.
    EXPECT_TRUE(input.blocksMenu(false, 0));
    r = release(2, 10, 10).pointer;
    // The helpers leave the time at 0, so it is set by hand. The times are milliseconds: a release
    // at 5000 blocks up to 5999, and at 6000 the second is over.
    r.time = 5000;
    input.pointer(r);
    EXPECT_TRUE(input.blocksMenu(false, 5999));
    EXPECT_FALSE(input.blocksMenu(false, 6000));
}

TEST(PageInputTest, OnlyTheFirstButtonOfADragCapturesThePointer) {
    PageInput input;
    input.setWindow(800, 600);
    // The drag begun here stays open to the end of the test, and the answers below depend on it.
    EXPECT_EQ(input.pointer(press(0, 10, 10).pointer), kPreventDefault | kCapturePointer);
    EXPECT_EQ(input.pointer(press(2, 10, 10).pointer), kPreventDefault);
    // The finger gives no GLUT event during a mouse drag, but the browser is still kept from
    // acting on it, and the pointer is not captured a second time.
    EXPECT_EQ(input.pointer(down(0, 10, 10).pointer), kPreventDefault);
    // The browser would zoom the page on a ctrl wheel, so it is prevented even here, where the
    // open drag means that no zoom comes of it. The plain wheel below is left to the browser,
    // which may scroll with it.
    EXPECT_EQ(input.wheel(ctrlWheel(-1).wheel, 0), kPreventDefault);
    EXPECT_EQ(input.wheel(wheel(0, 1).wheel, 0), 0);
}

TEST(PageInputTest, AMoveOrAWheelAsksForAFrame) {
    PageInput input;
    input.setWindow(800, 600);
    // A page that is not touched must not ask for frames. A press needs none afterwards either, as
    // the check after the first frame shows.
    EXPECT_FALSE(input.frameWanted());
    input.pointer(down(0, 10, 10).pointer);
    input.frame(0);
    EXPECT_FALSE(input.frameWanted());
    input.pointer(move(0, 12, 10).pointer);
    EXPECT_TRUE(input.frameWanted());
    // The frame sends the waiting move and so ends the request. If it did not, the page would ask
    // for frames without end.
    input.frame(0);
    EXPECT_FALSE(input.frameWanted());
    // The finger is still down here, and the ctrl wheel asks for a frame all the same.
    input.wheel(ctrlWheel(-100).wheel, 0);
    EXPECT_TRUE(input.frameWanted());
}

TEST(PageInputTest, AMiddleDragReachesEveryPositionWhenThePageSaysSo) {
    // The slow pan's path of the whole-step row, every position given as it comes.
    PageInput input;
    input.setWindow(800, 600);
    // Turned off before the press. With the steps left on, the same path would give (400, 310) and
    // (410, 320) only.
    input.middleInSteps(false);
    input.pointer(press(0, 400, 300, kShift).pointer);
    // The frame after each move is needed to see all three positions, because moves within one
    // frame are merged into the newest.
    for (const double k : {1.0, 2.0, 3.0}) {
        input.pointer(drag(400 + 4 * k, 300 + 7 * k, 1).pointer);
        input.frame(0);
    }
    input.pointer(release(0, 412, 321).pointer);
    EXPECT_EQ(input.events,
              (std::vector<GlutEvent>{pressed(1, 400, 300), motion(404, 307), motion(408, 314),
                                      motion(412, 321), released(1, 412, 321)}));
}

} // namespace
