// GLUT's window side for a page: the window is the page's canvas, the main loop is the browser's
// event loop, and the page's events (web/glut_events.js turns them into GLUT's terms) come back in
// through the hmWeb* entry points below, which call the program's own callbacks. Drawing is the
// WebGL backend's; this file only opens its context and tells it where frames end.
#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include "web/gl/web_gl.h"
#include "web/glut_events.h"

namespace {

struct Callbacks {
    void (*display)() = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*close)() = nullptr;
};

Callbacks callbacks;
unsigned int displayMode = GLUT_RGB | GLUT_SINGLE;
// GLUT's own default size, until the program asks for one.
int windowWidth = 300;
int windowHeight = 300;
bool windowOpen = false;
bool loopRunning = false;
bool leaving = false;
bool redisplayPending = false;

// After each event: a glutLeaveMainLoop during it ends the program's life in the page.
void afterEvent() {
    if (leaving && loopRunning) {
        loopRunning = false;
        hmWebEnd();
    }
}

} // namespace

extern "C" {

void glutInit(int*, char**) {
    // A page has no command line: nothing for GLUT to take.
}

void glutInitDisplayMode(unsigned int mode) {
    displayMode = mode;
}

void glutInitWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

void glutInitWindowPosition(int, int) {
    // The page places its canvas; a screen position means nothing there.
}

int glutCreateWindow(const char* title) {
    if (windowOpen) {
        return 0; // one canvas, one window
    }
    const int depth = (displayMode & GLUT_DEPTH) != 0;
    const int alpha = (displayMode & GLUT_ALPHA) != 0;
    if (hmWebOpenCanvas(title, windowWidth, windowHeight, depth, alpha) == 0) {
        // No WebGL: the page says so; the program goes no further, as a GLUT program that
        // cannot open its window does not.
        emscripten_unwind_to_js_event_loop();
    }
    windowOpen = true;
    webGlAttach(windowWidth, windowHeight);
    return 1;
}

void glutDisplayFunc(void (*callback)()) {
    callbacks.display = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    callbacks.keyboard = callback;
}

void glutSpecialFunc(void (*callback)(int, int, int)) {
    callbacks.special = callback;
}

void glutMouseFunc(void (*callback)(int, int, int, int)) {
    callbacks.mouse = callback;
}

void glutMotionFunc(void (*callback)(int, int)) {
    callbacks.motion = callback;
}

void glutCloseFunc(void (*callback)()) {
    callbacks.close = callback;
}

void glutSetOption(GLenum, int) {
    // The one option our programs set (what a window close does) has no page counterpart: a
    // closed tab ends everything.
}

void glutPostRedisplay() {
    if (!redisplayPending && loopRunning) {
        redisplayPending = true;
        hmWebRequestFrame();
    }
}

void glutSwapBuffers() {
    webGlEndFrame();
    hmWebFrameShown();
}

void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    if (loopRunning) {
        hmWebSetTimer(static_cast<int>(milliseconds), reinterpret_cast<int>(callback), value);
    }
}

void glutMainLoop() {
    loopRunning = true;
    hmWebListen();
    // The window's first exposure draws the first frame, as on a desktop.
    if (callbacks.display != nullptr) {
        redisplayPending = true;
        hmWebRequestFrame();
    }
    emscripten_unwind_to_js_event_loop();
}

void glutLeaveMainLoop() {
    leaving = true;
}

// The entry points the page's events come in by; each runs one GLUT callback.

EMSCRIPTEN_KEEPALIVE void hmWebFrame() {
    redisplayPending = false;
    if (loopRunning && callbacks.display != nullptr) {
        callbacks.display();
    }
    afterEvent();
}

EMSCRIPTEN_KEEPALIVE void hmWebKey(int key, int x, int y) {
    if (loopRunning && callbacks.keyboard != nullptr) {
        callbacks.keyboard(static_cast<unsigned char>(key), x, y);
    }
    afterEvent();
}

EMSCRIPTEN_KEEPALIVE void hmWebSpecial(int key, int x, int y) {
    if (loopRunning && callbacks.special != nullptr) {
        callbacks.special(key, x, y);
    }
    afterEvent();
}

EMSCRIPTEN_KEEPALIVE void hmWebMouse(int button, int state, int x, int y) {
    if (loopRunning && callbacks.mouse != nullptr) {
        callbacks.mouse(button, state, x, y);
    }
    afterEvent();
}

EMSCRIPTEN_KEEPALIVE void hmWebMotion(int x, int y) {
    if (loopRunning && callbacks.motion != nullptr) {
        callbacks.motion(x, y);
    }
    afterEvent();
}

EMSCRIPTEN_KEEPALIVE void hmWebTimer(int callback, int value) {
    if (loopRunning) {
        reinterpret_cast<void (*)(int)>(callback)(value);
    }
    afterEvent();
}

} // extern "C"
