// The GLUT side of the net window: the one process-wide record of the window and the callbacks
// that feed its state to the plain functions. Nothing runs while paused: the timer is armed only
// while playing and there is no idle callback.
#include "hypermeridian-net/net_window.h"

#include <GL/freeglut.h>

#include "common/trace.h"
#include "hypermeridian-net/net_frame.h"
#include "hypermeridian-net/net_state.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace {

// Console lines wait for the frame that shows their change: written after that frame's swap, a
// line in the console means the window shows what it says, which is what a script or a test
// that reads the console and then takes a picture relies on. Every change keeps its own line,
// also when several keys come before one frame.
constexpr int kPendingCapacity = 64;
constexpr int kLineBytes = 96;

struct NetWindow {
    NetState state;
    char pendingLines[kPendingCapacity][kLineBytes];
    int pendingCount = 0;
};

NetWindow window;

void writePendingLines() {
    for (int i = 0; i < window.pendingCount; ++i) {
        traceLine(window.pendingLines[i]);
    }
    window.pendingCount = 0;
}

void queueStatusLine() {
    if (window.pendingCount == kPendingCapacity) {
        // A storm of keys faster than frames: the older lines go out now, ahead of their frame.
        writePendingLines();
    }
    statusLine(window.state, window.pendingLines[window.pendingCount], kLineBytes);
    ++window.pendingCount;
}

void apply(const NetState& next) {
    const NetState before = window.state;
    window.state = next;
    if (consoleLineDue(before, window.state)) {
        queueStatusLine();
    }
    if (window.state.quit == 1) {
        writePendingLines();
        glutLeaveMainLoop();
        return;
    }
    if (window.state.playing == 1 && window.state.timerToken != before.timerToken) {
        glutTimerFunc(kTimerMilliseconds, onNetTimer, window.state.timerToken);
    }
    glutPostRedisplay();
}

} // namespace

const NetState& currentNetState() {
    return window.state;
}

void onNetDisplay() {
    // Only a window larger than the renderer can hold is refused; the lines wait for the frame
    // that comes once it is back.
    if (!windowCanDraw()) {
        return;
    }
    drawNetFrame(window.state);
    glutSwapBuffers();
    if (window.pendingCount > 0) {
        glFinish(); // the picture is in the window before its line is in the console
        writePendingLines();
    }
}

void onNetKeyboard(unsigned char key, int, int) {
    apply(afterKey(window.state, key));
}

void onNetSpecial(int key, int, int) {
    apply(afterSpecialKey(window.state, key));
}

void onNetMouse(int button, int, int x, int y) {
    window.state = afterMouse(window.state, button, x, y);
}

void onNetMotion(int x, int y) {
    apply(afterMotion(window.state, x, y));
}

void onNetTimer(int token) {
    // A timer from an earlier play, or one that fires after a pause, ends its chain here.
    if (token != window.state.timerToken || window.state.playing != 1) {
        return;
    }
    apply(afterTimerStep(window.state));
    glutTimerFunc(kTimerMilliseconds, onNetTimer, token);
}

int runNetWindow(int argc, char** argv) {
    // The window manager's close returns from the loop, so the process ends with status 0; a
    // window destroyed from outside ends it too (the shell's watch).
    openWindow(kNetWindow, argc, argv);
    setUpNetGl();
    window.state = startNetState();
    glutDisplayFunc(onNetDisplay);
    glutKeyboardFunc(onNetKeyboard);
    glutSpecialFunc(onNetSpecial);
    glutMouseFunc(onNetMouse);
    glutMotionFunc(onNetMotion);
    window.pendingCount = 0;
    queueStatusLine(); // the start line, after the first frame
    glutMainLoop();
    return 0;
}
