// The page's fingers as GLUT drags (the rules are listed in page_input.cpp): which gesture the
// first two fingers make, and where each puts the GLUT pointer.
#include <GL/glut.h>

#include <algorithm>
#include <cmath>

#include "shell/web/page_input.h"

namespace {

// Two fingers less than a pixel apart zoom from a pixel: their distance's ratio stays finite.
double distance(double ax, double ay, double bx, double by) {
    return std::max(1.0, std::hypot(ax - bx, ay - by));
}

} // namespace

PageInput::Finger* PageInput::finger(int id) {
    for (Finger& f : fingers) {
        if (f.id == id) {
            return &f;
        }
    }
    return nullptr;
}

int PageInput::touch(const PointerRecord& r) {
    Finger* f = finger(r.id);
    double x, y;
    point(r.at, x, y);
    switch (r.type) {
    case PointerRecord::Down:
        if (f != nullptr || (held != 0 && gesture.kind == Gesture::None)) {
            return kPreventDefault; // the mouse is dragging
        }
        followFingers(r.time);
        flushMotion();
        fingers.push_back({r.id, x, y});
        regroup(r.time);
        return kPreventDefault;
    case PointerRecord::Move:
        if (f != nullptr) {
            f->x = x;
            f->y = y;
            frameDue = true;
        }
        return 0;
    case PointerRecord::Up:
        if (f != nullptr) {
            // Its last place reaches the program before the gesture the others make begins.
            f->x = x;
            f->y = y;
            followFingers(r.time);
        }
        liftFinger(f, r.time);
        return 0;
    default:
        liftFinger(f, r.time); // taken by the browser: where it was last seen stands
        return 0;
    }
}

void PageInput::liftFinger(Finger* lifted, double time) {
    if (lifted == nullptr) {
        return;
    }
    fingers.erase(fingers.begin() + (lifted - fingers.data()));
    regroup(time);
}

// The fingers changed: the gesture they made ends, its button released where the program last
// had the pointer, and the one they make now begins (one finger presses at once, two once they
// have said whether they pan or pinch).
void PageInput::regroup(double time) {
    const int count = static_cast<int>(std::min<std::size_t>(fingers.size(), 2));
    const int first = count > 0 ? fingers[0].id : -1;
    const int second = count > 1 ? fingers[1].id : -1;
    if (gesture.kind != Gesture::None && gesture.ids[0] == first && gesture.ids[1] == second) {
        return;
    }
    if (gesture.button >= 0) {
        flushMotion();
        button(gesture.button, false, lastX, lastY, time);
    }
    gesture = Gesture();
    gesture.ids[0] = first;
    gesture.ids[1] = second;
    if (count == 1) {
        gesture.kind = Gesture::One;
        gesture.button = GLUT_LEFT_BUTTON;
        button(GLUT_LEFT_BUTTON, true, floorToInt(fingers[0].x), floorToInt(fingers[0].y), time);
    } else if (count == 2) {
        const Finger &a = fingers[0], &b = fingers[1];
        gesture.kind = Gesture::Two;
        gesture.x = (a.x + b.x) / 2;
        gesture.y = (a.y + b.y) / 2;
        gesture.d = distance(a.x, a.y, b.x, b.y);
    }
}

// Where the fingers put the GLUT pointer now.
void PageInput::followFingers(double time) {
    if (gesture.kind == Gesture::One) {
        moveTo(floorToInt(fingers[0].x), floorToInt(fingers[0].y));
    } else if (gesture.kind != Gesture::None) {
        followTwo(time);
    }
}

void PageInput::followTwo(double time) {
    const Finger &a = fingers[0], &b = fingers[1];
    const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
    const double d = distance(a.x, a.y, b.x, b.y);
    const int x0 = floorToInt(gesture.x), y0 = floorToInt(gesture.y);
    if (gesture.kind == Gesture::Two) {
        const double travel = std::hypot(x - gesture.x, y - gesture.y);
        const double spread = std::fabs(d - gesture.d);
        if (std::max(travel, spread) < kTwoFingerDecision) {
            return;
        }
        gesture.kind = spread > travel ? Gesture::Pinch : Gesture::Pan;
        gesture.button = gesture.kind == Gesture::Pinch ? GLUT_RIGHT_BUTTON : GLUT_MIDDLE_BUTTON;
        button(gesture.button, true, x0, y0, time);
    }
    if (gesture.kind == Gesture::Pan) {
        moveTo(floorToInt(x), floorToInt(y));
        return;
    }
    // Spread by s since they came down, the fingers want the eye at 1/s of its distance then.
    gesture.zoom.wanted = gesture.d / d;
    const int move = gesture.zoom.nextMove();
    if (move != 0) {
        moveTo(x0, lastY - move);
        flushMotion();
        gesture.zoom.give(move);
    }
}
