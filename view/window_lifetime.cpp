// freeglut 3.4 ignores DestroyNotify: a window destroyed from outside leaves the program asleep
// in its main loop with no window, for good. The event still arrives on freeglut's connection, so
// the watch sits in Xlib's conversion of that one event type; no timer, no polling, nothing drawn.
#include "view/window_lifetime.h"

#include <GL/glx.h>
#include <X11/Xlibint.h>

#include <cstdio>
#include <unistd.h>

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

WireToEvent convertDestroyNotify = nullptr;
Window watchedWindow = 0;

Bool onDestroyNotify(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = convertDestroyNotify(display, event, wire);
    if (event->type == DestroyNotify && event->xdestroywindow.window == watchedWindow) {
        // Inside Xlib, with its display lock held: exit's handlers (GL's among them) could want
        // that lock again. The trace is flushed line by line; nothing else is kept at exit.
        std::fflush(nullptr);
        _exit(0);
    }
    return kept;
}

} // namespace

void exitWhenWindowGoes() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return;
    }
    // freeglut makes its context current on the X window itself, not on a separate GLX drawable.
    watchedWindow = glXGetCurrentDrawable();
    if (watchedWindow == 0) {
        return;
    }
    WireToEvent previous = XESetWireToEvent(display, DestroyNotify, onDestroyNotify);
    if (previous != onDestroyNotify) {
        convertDestroyNotify = previous;
    }
}
