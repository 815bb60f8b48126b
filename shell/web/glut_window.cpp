// GLUT's window side for a page: the window is the page's canvas, the main loop is the browser's
// event loop, and the page's events (glut_events.js beside this file forwards them) come back in
// through the hmWeb* entry points below, where page_input.h turns them into GLUT's events and
// the program's own callbacks get them.
// Drawing is the browser's GL (web/gl); this file only opens its context and tells it where
// frames end.
#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstddef>
#include <vector>

#include "shell/web/glut_events.h"
#include "shell/web/page_input.h"
#include "web/gl/web_gl.h"

namespace {

struct Callbacks {
    void (*display)() = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*close)() = nullptr;
};

// A glutTimerFunc waiting in the page; the page holds only its index into Window::timers.
struct Timer {
    void (*callback)(int) = nullptr;
    int value = 0;
};

// Everything the page's GLUT knows of its one window: GLUT keeps it process-wide, as freeglut
// does, because its calls take no window.
struct Window {
    Callbacks callbacks;
    unsigned int displayMode = GLUT_RGB | GLUT_SINGLE;
    // GLUT's own default size, until the program asks for one.
    int width = 300;
    int height = 300;
    bool open = false;
    bool loopRunning = false;
    bool leaving = false;
    bool redisplayPending = false;
    // The page has sized the canvas's drawing buffer: frames are drawn from then on.
    bool bufferSized = false;
    // Slots of the timers still to fire; a fired timer's slot is free (no callback) for the next.
    std::vector<Timer> timers;
    PageInput input;
};

Window window;

int addTimer(void (*callback)(int), int value) {
    for (std::size_t i = 0; i < window.timers.size(); ++i) {
        if (window.timers[i].callback == nullptr) {
            window.timers[i] = {callback, value};
            return static_cast<int>(i);
        }
    }
    window.timers.push_back({callback, value});
    return static_cast<int>(window.timers.size() - 1);
}

// The page keeps the browser's meaning of the keys a program takes no callback for (the arrows
// and PageDown scroll the page where the program has no special keys).
void tellPageTheKeys() {
    window.input.takes(window.callbacks.keyboard != nullptr, window.callbacks.special != nullptr);
}

// After each event: a glutLeaveMainLoop during it ends the program's life in the page.
void afterEvent() {
    if (window.leaving && window.loopRunning) {
        window.loopRunning = false;
        window.timers.clear();
        hmWebEnd();
    }
}

// One GLUT event to the program, and to a test's record when it keeps one.
void deliver(const GlutEvent& e) {
    if (!window.loopRunning) {
        return;
    }
    hmWebGiven(e.kind, e.a, e.b, e.x, e.y);
    const Callbacks& c = window.callbacks;
    switch (e.kind) {
    case GlutEvent::Key:
        if (c.keyboard != nullptr) {
            c.keyboard(static_cast<unsigned char>(e.a), e.x, e.y);
        }
        break;
    case GlutEvent::Special:
        if (c.special != nullptr) {
            c.special(e.a, e.x, e.y);
        }
        break;
    case GlutEvent::Mouse:
        if (c.mouse != nullptr) {
            c.mouse(e.a, e.b, e.x, e.y);
        }
        break;
    case GlutEvent::Motion:
        if (c.motion != nullptr) {
            c.motion(e.x, e.y);
        }
        break;
    }
    afterEvent();
}

// The events the page's input made of a device's event, in order, and the frame that gives the
// rest of it; what the page does with the browser's event goes back (InputAnswer).
int deliverInput(int answer) {
    std::vector<GlutEvent> events;
    events.swap(window.input.events);
    for (const GlutEvent& e : events) {
        deliver(e);
    }
    if (window.input.frameWanted() && window.loopRunning) {
        hmWebRequestFrame();
    }
    return answer;
}

} // namespace

extern "C" {

void glutInit(int*, char**) {
    // A page has no command line: nothing for GLUT to take.
}

void glutInitDisplayMode(unsigned int mode) {
    window.displayMode = mode;
}

void glutInitWindowSize(int width, int height) {
    window.width = width;
    window.height = height;
}

void glutInitWindowPosition(int, int) {
    // The page places its canvas; a screen position means nothing there.
}

int glutCreateWindow(const char* title) {
    if (window.open) {
        return 0; // one canvas, one window
    }
    const int depth = (window.displayMode & GLUT_DEPTH) != 0;
    const int alpha = (window.displayMode & GLUT_ALPHA) != 0;
    if (hmWebOpenCanvas(title, window.width, window.height, depth, alpha) == 0) {
        // No WebGL: the page says so; the program goes no further, as a GLUT program that
        // cannot open its window does not.
        emscripten_unwind_to_js_event_loop();
    }
    window.open = true;
    window.input.setWindow(window.width, window.height);
    webGlAttach(window.width, window.height);
    return 1;
}

void glutDisplayFunc(void (*callback)()) {
    window.callbacks.display = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    window.callbacks.keyboard = callback;
    tellPageTheKeys();
}

void glutSpecialFunc(void (*callback)(int, int, int)) {
    window.callbacks.special = callback;
    tellPageTheKeys();
}

void glutMouseFunc(void (*callback)(int, int, int, int)) {
    window.callbacks.mouse = callback;
}

void glutMotionFunc(void (*callback)(int, int)) {
    window.callbacks.motion = callback;
}

void glutCloseFunc(void (*callback)()) {
    window.callbacks.close = callback;
}

void glutSetOption(GLenum, int) {
    // The one option our programs set (what a window close does) has no page counterpart: a
    // closed tab ends everything.
}

// The frame draws at the browser's next animation frame, once the page has sized the buffer.
void glutPostRedisplay() {
    if (window.loopRunning) {
        window.redisplayPending = true;
        if (window.bufferSized) {
            hmWebRequestFrame();
        }
    }
}

void glutSwapBuffers() {
    webGlEndFrame();
    hmWebFrameShown();
}

void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    if (window.loopRunning && callback != nullptr) {
        hmWebSetTimer(static_cast<int>(milliseconds), addTimer(callback, value));
    }
}

void glutMainLoop() {
    window.loopRunning = true;
    hmWebListen();
    // The window's first exposure draws the first frame, as on a desktop.
    if (window.callbacks.display != nullptr) {
        glutPostRedisplay();
    }
    emscripten_unwind_to_js_event_loop();
}

void glutLeaveMainLoop() {
    window.leaving = true;
}

// The entry points the page's events come in by; each runs one GLUT callback.

EMSCRIPTEN_KEEPALIVE void hmWebFrame(double time) {
    // The newest positions first, as freeglut gives the motions queued before an exposure.
    window.input.frame(time);
    deliverInput(0);
    if (window.redisplayPending && window.bufferSized && window.loopRunning &&
        window.callbacks.display != nullptr) {
        window.redisplayPending = false;
        window.callbacks.display();
    }
    afterEvent();
}

EMSCRIPTEN_KEEPALIVE int hmWebPointer(int type, int id, int touch, int button, int buttons,
                                      int modifiers, double clientX, double clientY, double left,
                                      double top, double width, double height, double time) {
    const PagePoint at = {clientX, clientY, left, top, width, height};
    const PointerRecord record = {static_cast<PointerRecord::Type>(type),
                                  id,
                                  touch != 0,
                                  button,
                                  buttons,
                                  modifiers,
                                  at,
                                  time};
    return deliverInput(window.loopRunning ? window.input.pointer(record) : 0);
}

EMSCRIPTEN_KEEPALIVE int hmWebWheel(double deltaX, double deltaY, int deltaMode, int modifiers,
                                    double clientX, double clientY, double left, double top,
                                    double width, double height, double time) {
    const PagePoint at = {clientX, clientY, left, top, width, height};
    const WheelRecord record = {deltaX, deltaY, deltaMode, modifiers, at};
    return deliverInput(window.loopRunning ? window.input.wheel(record, time) : 0);
}

EMSCRIPTEN_KEEPALIVE int hmWebKeyDown(const char* key, const char* code, int modifiers,
                                      int composing) {
    const KeyRecord record = {key, code, modifiers, composing != 0};
    return deliverInput(window.loopRunning ? window.input.keyDown(record) : 0);
}

EMSCRIPTEN_KEEPALIVE void hmWebGiveKey(int special, int value) {
    if (window.loopRunning) {
        window.input.giveKey(special != 0, value);
    }
    deliverInput(0);
}

EMSCRIPTEN_KEEPALIVE int hmWebBlocksMenu(int onCanvas, double time) {
    return window.input.blocksMenu(onCanvas != 0, time) ? 1 : 0;
}

// The canvas's drawing buffer was sized anew, to the canvas's size on the screen in device
// pixels: the GL side draws the window at the buffer's resolution, and the picture, which went
// with the old buffer, is drawn again, as after an exposure.
EMSCRIPTEN_KEEPALIVE void hmWebDrawingBuffer(int width, int height) {
    webGlPixelScale(static_cast<double>(width) / window.width,
                    static_cast<double>(height) / window.height);
    window.bufferSized = true;
    glutPostRedisplay();
}

// The window was resized (full screen and back): GLUT's reshape, which for a program that
// registers none (ours do not) is the viewport over the whole window, as freeglut's default is;
// the frame comes with the drawing buffer that follows.
EMSCRIPTEN_KEEPALIVE void hmWebReshape(int width, int height) {
    window.width = width;
    window.height = height;
    window.input.setWindow(width, height);
    if (window.loopRunning) {
        glViewport(0, 0, width, height);
    }
    afterEvent();
}

// The page's choice for a program whose middle drag is no pan: its drags at every position.
EMSCRIPTEN_KEEPALIVE void hmWebMiddleInSteps(int inSteps) {
    window.input.middleInSteps(inSteps != 0);
}

EMSCRIPTEN_KEEPALIVE void hmWebTimer(int index) {
    if (window.loopRunning && index >= 0 &&
        static_cast<std::size_t>(index) < window.timers.size()) {
        const Timer timer = window.timers[static_cast<std::size_t>(index)];
        window.timers[static_cast<std::size_t>(index)] = Timer{};
        if (timer.callback != nullptr) {
            timer.callback(timer.value);
        }
    }
    afterEvent();
}

} // extern "C"
