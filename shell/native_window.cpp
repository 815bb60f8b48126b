// The native side of the window shell: freeglut on X11, with two watches freeglut lacks.
//
// freeglut 3.4 ignores DestroyNotify: a window destroyed from outside would leave the program
// asleep in its main loop with no window, for good. The event still arrives on freeglut's
// connection, so that watch sits in Xlib's conversion of that one event type: no timer, no
// polling, nothing drawn.
//
// And freeglut draws into whatever size the window is given: resized to 32767x32767 (xdotool
// windowsize does that; no window manager needs to agree), Mesa's software renderer wraps its
// buffer size at 2^32 bytes and overruns it in glutSwapBuffers. The renderer takes the window's
// size from the X server when a frame starts, and any client may resize the window at any
// moment, so an event seen earlier proves nothing: before each frame the size is asked of the
// server and handed to the renderer while the server is held, and a frame starts only at a size
// the renderer can hold. Every size the window passes through between two frames is still seen,
// in Xlib's conversion of ConfigureNotify: a window asked back that another client sends out to
// the same huge size again before the next frame has been resized once more, and is asked back
// once more.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <unistd.h>

#include "shell/window.h"

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// What the watches know of the one window; Xlib's converters take no data of their own.
struct Watch {
    Display* display = nullptr;
    Window window = 0;
    WireToEvent convertDestroyNotify = nullptr;
    WireToEvent convertConfigureNotify = nullptr;
    WindowSizeGuard size;
};

Watch watch;

Bool onDestroyNotify(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = watch.convertDestroyNotify(display, event, wire);
    if (event->type == DestroyNotify && event->xdestroywindow.window == watch.window) {
        // Inside Xlib, with its display lock held: exit's handlers (GL's among them) could want
        // that lock again. The trace is flushed line by line; nothing else is kept at exit.
        std::fflush(nullptr);
        _exit(0);
    }
    return kept;
}

Bool onConfigureNotify(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = watch.convertConfigureNotify(display, event, wire);
    if (event->type == ConfigureNotify && event->xconfigure.window == watch.window) {
        watch.size.resized({event->xconfigure.width, event->xconfigure.height});
    }
    return kept;
}

WindowSize serverSize() {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(watch.display, watch.window, &root, &x, &y, &width, &height, &border, &depth);
    return {static_cast<int>(width), static_cast<int>(height)};
}

// The largest viewport GL draws is the largest window a frame can fill: beyond it the frame is
// not what the program asked for, and far beyond it the software renderer fails.
WindowSize rendererLimit() {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    return {dims[0], dims[1]};
}

// Window managers keep the window within the limit themselves when the hints say so.
void hintMaximumSize(WindowSize limit) {
    if (limit.width <= 0 || limit.height <= 0) {
        return;
    }
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    long supplied = 0;
    if (XGetWMNormalHints(watch.display, watch.window, hints, &supplied) == 0) {
        hints->flags = 0;
    }
    hints->flags |= PMaxSize;
    hints->max_width = limit.width;
    hints->max_height = limit.height;
    XSetWMNormalHints(watch.display, watch.window, hints);
    XFree(hints);
}

void watchWindow() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return;
    }
    // freeglut makes its context current on the X window itself, not on a separate GLX drawable.
    const Window window = glXGetCurrentDrawable();
    if (window == 0) {
        return;
    }
    watch.display = display;
    watch.window = window;
    const WindowSize limit = rendererLimit();
    watch.size.start(limit, serverSize());
    hintMaximumSize(limit);
    const WireToEvent previous = XESetWireToEvent(display, DestroyNotify, onDestroyNotify);
    if (previous != onDestroyNotify) {
        watch.convertDestroyNotify = previous;
    }
    const WireToEvent configure = XESetWireToEvent(display, ConfigureNotify, onConfigureNotify);
    if (configure != onConfigureNotify) {
        watch.convertConfigureNotify = configure;
    }
}

} // namespace

void openWindow(const WindowDescription& window, int& argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(window.displayMode);
    glutInitWindowSize(window.width, window.height);
    glutInitWindowPosition(window.x, window.y);
    if (window.closeReturnsFromLoop) {
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    }
    glutCreateWindow(window.title);
    // The watch asks for the window only once its context exists.
    watchWindow();
}

bool windowCanDraw() {
    if (watch.display == nullptr) {
        return true;
    }
    // Held, the server runs no other client's resize between the question and the renderer's
    // own look at the size, which reading one pixel makes it take now; the frame's later calls
    // keep the buffers sized then, whatever the window does meanwhile.
    XGrabServer(watch.display);
    watch.size.resized(serverSize());
    bool ask = false;
    WindowSize back;
    const bool fits = watch.size.canDraw(&ask, &back);
    if (fits) {
        GLubyte pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    XUngrabServer(watch.display);
    if (ask) {
        XResizeWindow(watch.display, watch.window, static_cast<unsigned>(back.width),
                      static_cast<unsigned>(back.height));
    }
    XFlush(watch.display);
    return fits;
}
