// The page's pointers, fingers, wheels and keys turned into the GLUT events of a desktop mouse
// and keyboard:
// - buttons 0 1 2, with Shift or Alt and the left button as the middle one, Ctrl or Meta and
//   the left button as the right one, as GLUT does where mice have one button; the wheel as
//   buttons 3 to 6 (the page scrolls as well); a wheel with Ctrl (a mouse's, or a trackpad
//   pinch as browsers deliver it) as right drags that zoom by kWheelNotchZoom a notch;
// - touch: one finger drags with the left button, two moving together with the middle button at
//   their centroid, two pinching with the right button, moved up or down so that the zoom it
//   makes follows the fingers' distance (spread by s, the eye's distance becomes 1/s of what it
//   was); a finger added or lifted releases the gesture's button and presses the next gesture's
//   where that one starts, so no jump reaches the program;
// - a drag's positions reach the program at most once an animation frame, the newest, and
//   always before the next button or key event; while the middle button pans, a motion comes
//   only once the pointer has moved a whole pan step from where the program last had it, along
//   each axis on its own, so a slow pan pans as far as a fast one over the same path.
#include "shell/web/page_input.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/drag_steps.h"

namespace {

// MouseEvent.buttons' bit of the left, middle and right button.
constexpr int kDomBits[3] = {1, 4, 2};

// The whole pan steps of a movement, toward zero as the program's pan takes them.
int wholeSteps(int pixels) {
    return pixels / kPanStepPixels * kPanStepPixels;
}

double notches(const WheelRecord& r) {
    switch (r.deltaMode) {
    case 1:
        return r.deltaY / kNotchLines;
    case 2:
        return r.deltaY / kNotchPages;
    default:
        return r.deltaY / kNotchPixels;
    }
}

} // namespace

bool operator==(const GlutEvent& a, const GlutEvent& b) {
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.x == b.x && a.y == b.y;
}

int ZoomSteps::nextMove() const {
    // A move of p pixels makes the distance (1 - p percent) of what it was.
    const double percent = 100 * (1 - wanted / given);
    // Less than a whole percent waits for more: a step of the nearest whole percent then leaves
    // less than one, so no step is followed by one back.
    if (!std::isfinite(percent) || std::fabs(percent) < 1) {
        return 0;
    }
    // Never a whole 100 percent, which the camera refuses (it would put the eye on the centre),
    // and never more than an int holds.
    const double pixels = std::min(99.0, std::max(-1e6, percent)) / kZoomPercentPerPixel;
    return static_cast<int>(std::lround(pixels));
}

void ZoomSteps::give(int move) {
    given *= 1 - move * kZoomPercentPerPixel / 100;
}

void PageInput::setWindow(int width, int height) {
    windowWidth = std::max(1, width);
    windowHeight = std::max(1, height);
}

void PageInput::takes(bool takesKeys, bool takesSpecial) {
    keyboard = takesKeys;
    special = takesSpecial;
}

void PageInput::deliver(GlutEvent::Kind kind, int a, int b, int x, int y) {
    events.push_back({kind, a, b, x, y});
}

int PageInput::floorToInt(double v) {
    return static_cast<int>(std::floor(v));
}

// Window pixels from the top-left corner, as X gives them; the canvas may be shown at another
// size than the window's.
void PageInput::point(const PagePoint& at, double& x, double& y) const {
    const double sx = at.width > 0 ? windowWidth / at.width : 1;
    const double sy = at.height > 0 ? windowHeight / at.height : 1;
    x = (at.clientX - at.left) * sx;
    y = (at.clientY - at.top) * sy;
}

// The pointer is at (x, y): the program hears of it at the next frame, or before the next
// button or key event.
void PageInput::moveTo(int x, int y) {
    nextX = x;
    nextY = y;
    moved = true;
    frameDue = true;
}

void PageInput::flushMotion() {
    if (!moved) {
        return;
    }
    moved = false;
    int x = nextX, y = nextY;
    if (middleSteps && held != 0 && lastButton == GLUT_MIDDLE_BUTTON) {
        // What is left of a step waits for the moves that complete it.
        x = lastX + wholeSteps(x - lastX);
        y = lastY + wholeSteps(y - lastY);
    }
    if (x == lastX && y == lastY) {
        return; // X reports no such move
    }
    lastX = x;
    lastY = y;
    if (held != 0) {
        deliver(GlutEvent::Motion, 0, 0, x, y);
    }
}

// A GLUT button goes down or up at (x, y), after the position the program has not had yet.
void PageInput::button(int glutButton, bool down, int x, int y, double time) {
    flushMotion();
    if (down) {
        held |= 1 << glutButton;
    } else {
        held &= ~(1 << glutButton);
    }
    if (!down && glutButton == GLUT_RIGHT_BUTTON) {
        menuUntil = time + 1000;
    }
    lastButton = glutButton;
    lastX = x;
    lastY = y;
    deliver(GlutEvent::Mouse, glutButton, down ? GLUT_DOWN : GLUT_UP, x, y);
}

// Every mouse button still held is released where the program last had the pointer, as a grab
// broken on X is.
void PageInput::releaseMouse(double time) {
    flushMotion();
    for (int& glutButton : mouseButtons) {
        if (glutButton >= 0) {
            button(glutButton, false, lastX, lastY, time);
            glutButton = -1;
        }
    }
}

// The GLUT button of a mouse button going down, with the modifiers held then.
int PageInput::mouseButton(const PointerRecord& r) const {
    if (r.button == GLUT_LEFT_BUTTON && (r.modifiers & (kShiftKey | kAltKey)) != 0) {
        return GLUT_MIDDLE_BUTTON;
    }
    if (r.button == GLUT_LEFT_BUTTON && (r.modifiers & (kCtrlKey | kMetaKey)) != 0) {
        return GLUT_RIGHT_BUTTON;
    }
    return r.button;
}

int PageInput::pointer(const PointerRecord& r) {
    if (r.touch) {
        return touch(r);
    }
    switch (r.type) {
    case PointerRecord::Down:
        return mouseDown(r);
    case PointerRecord::Move:
        return mouseMove(r);
    case PointerRecord::Up:
        return mouseUp(r);
    default:
        releaseMouse(r.time);
        return 0;
    }
}

int PageInput::mouseDown(const PointerRecord& r) {
    if (r.button < 0 || r.button > 2 || gesture.kind != Gesture::None) {
        return 0;
    }
    const int glutButton = mouseButton(r);
    if ((held & (1 << glutButton)) != 0) {
        return kPreventDefault;
    }
    const int answer = kPreventDefault | (held == 0 ? kCapturePointer : 0);
    mouseButtons[r.button] = glutButton;
    double x, y;
    point(r.at, x, y);
    button(glutButton, true, floorToInt(x), floorToInt(y), r.time);
    return answer;
}

int PageInput::mouseMove(const PointerRecord& r) {
    if (gesture.kind != Gesture::None) {
        return 0;
    }
    double px, py;
    point(r.at, px, py);
    const int x = floorToInt(px), y = floorToInt(py);
    moveTo(x, y);
    if (r.button < 0 || r.button > 2) {
        return 0;
    }
    // A second button pressed or released during a drag comes as a move (chorded buttons).
    const bool down = (r.buttons & kDomBits[r.button]) != 0;
    int& holds = mouseButtons[r.button];
    if (down == (holds >= 0)) {
        return 0;
    }
    if (down) {
        const int glutButton = mouseButton(r);
        if ((held & (1 << glutButton)) == 0) {
            holds = glutButton;
            button(glutButton, true, x, y, r.time);
        }
    } else {
        const int glutButton = holds;
        holds = -1;
        button(glutButton, false, x, y, r.time);
    }
    return 0;
}

int PageInput::mouseUp(const PointerRecord& r) {
    if (r.button < 0 || r.button > 2 || mouseButtons[r.button] < 0) {
        return 0;
    }
    const int glutButton = mouseButtons[r.button];
    mouseButtons[r.button] = -1;
    double px, py;
    point(r.at, px, py);
    const int x = floorToInt(px), y = floorToInt(py);
    moveTo(x, y);
    button(glutButton, false, x, y, r.time);
    return 0;
}

int PageInput::wheel(const WheelRecord& r, double time) {
    double px, py;
    point(r.at, px, py);
    const int x = floorToInt(px), y = floorToInt(py);
    if ((r.modifiers & kCtrlKey) != 0) {
        // The program zooms, not the page; the zoom goes at the next frame, as one drag for all
        // the wheel's events of the frame.
        wheelZoom.wanted *= std::pow(kWheelNotchZoom, notches(r));
        wheelX = x;
        wheelY = y;
        frameDue = true;
        return kPreventDefault;
    }
    // The wheel is buttons 3 and 4 (5 and 6 sideways), pressed and released, as X reports it;
    // the page scrolls too, as it does under anything else on it.
    const int glutButton = r.deltaY < 0   ? 3
                           : r.deltaY > 0 ? 4
                           : r.deltaX < 0 ? 5
                           : r.deltaX > 0 ? 6
                                          : -1;
    if (glutButton < 0) {
        return 0;
    }
    moveTo(x, y);
    button(glutButton, true, x, y, time);
    button(glutButton, false, x, y, time);
    return 0;
}

// The wheel's zoom since the last frame: a right drag, pressed, moved and released.
void PageInput::giveWheelZoom(double time) {
    const int move = wheelZoom.nextMove();
    if (move == 0) {
        return;
    }
    if (held != 0 || gesture.kind != Gesture::None) {
        wheelZoom = ZoomSteps(); // during a drag the wheel's zoom is no drag
        return;
    }
    button(GLUT_RIGHT_BUTTON, true, wheelX, wheelY, time);
    moveTo(wheelX, wheelY - move);
    flushMotion();
    button(GLUT_RIGHT_BUTTON, false, wheelX, wheelY - move, time);
    wheelZoom.give(move);
    // What is left is the zoom still wanted, from here.
    wheelZoom.wanted /= wheelZoom.given;
    wheelZoom.given = 1;
}

void PageInput::frame(double time) {
    followFingers(time);
    giveWheelZoom(time);
    flushMotion();
    // Everything due is given: what is left of a pan step or a zoom percent waits for more moves.
    frameDue = false;
}

bool PageInput::blocksMenu(bool onCanvas, double time) const {
    return onCanvas || held != 0 || time < menuUntil;
}

int PageInput::keyDown(const KeyRecord& r) {
    if (r.composing || std::string_view(r.key) == "Dead" || std::string_view(r.key) == "Process") {
        return 0;
    }
    flushMotion();
    // Keys with Control or Meta also stay the browser's (reload, close, copy).
    const bool shortcut = (r.modifiers & (kCtrlKey | kMetaKey)) != 0;
    const int character = keyCharacter(r);
    if (character >= 0) {
        if (!keyboard) {
            return 0;
        }
        deliver(GlutEvent::Key, character, 0, lastX, lastY);
        return !shortcut && character != '\t' ? kPreventDefault : 0;
    }
    const int key = specialKey(r);
    if (key < 0 || !special) {
        return 0;
    }
    deliver(GlutEvent::Special, key, 0, lastX, lastY);
    // The arrows and the page keys scroll nothing while the program takes them.
    return !shortcut && key >= 100 && key <= 107 ? kPreventDefault : 0;
}

void PageInput::giveKey(bool specialKey, int value) {
    if (specialKey ? !special || value < 1 || value > 255 : !keyboard || value < 0 || value > 255) {
        return;
    }
    flushMotion();
    deliver(specialKey ? GlutEvent::Special : GlutEvent::Key, value, 0, lastX, lastY);
}
