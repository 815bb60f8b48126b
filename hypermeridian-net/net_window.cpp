// The GLUT side of the net window: the one process-wide state and the callbacks that feed it to
// the plain functions. Nothing runs while paused: the timer is armed only while playing and there
// is no idle callback.
#include "hypermeridian-net/net_window.h"

#include <GL/freeglut.h>

#include "common/trace.h"
#include "hypermeridian-net/net_frame.h"
#include "hypermeridian-net/net_state.h"
#include "view/window_lifetime.h"

const char* const kNetWindowTitle = "hypermeridian-net: a cube and the eight-cube net, folding";

namespace {

NetState netState;

// Console lines wait for the frame that shows their change: written after that frame's swap, a
// line in the console means the window shows what it says, which is what a script or a test
// that reads the console and then takes a picture relies on. Every change keeps its own line,
// also when several keys come before one frame.
constexpr int kPendingCapacity = 64;
constexpr int kLineBytes = 96;
char pendingLines[kPendingCapacity][kLineBytes];
int pendingCount = 0;

void writePendingLines() {
    for (int i = 0; i < pendingCount; ++i) {
        traceLine(pendingLines[i]);
    }
    pendingCount = 0;
}

void queueStatusLine() {
    if (pendingCount == kPendingCapacity) {
        // A storm of keys faster than frames: the older lines go out now, ahead of their frame.
        writePendingLines();
    }
    statusLine(netState, pendingLines[pendingCount], kLineBytes);
    ++pendingCount;
}

void apply(const NetState& next) {
    const NetState before = netState;
    netState = next;
    if (consoleLineDue(before, netState)) {
        queueStatusLine();
    }
    if (netState.quit == 1) {
        writePendingLines();
        glutLeaveMainLoop();
        return;
    }
    if (netState.playing == 1 && netState.timerToken != before.timerToken) {
        glutTimerFunc(kTimerMilliseconds, onNetTimer, netState.timerToken);
    }
    glutPostRedisplay();
}

} // namespace

const NetState& currentNetState() {
    return netState;
}

void onNetDisplay() {
    drawNetFrame(netState);
    glutSwapBuffers();
    if (pendingCount > 0) {
        glFinish(); // the picture is in the window before its line is in the console
        writePendingLines();
    }
}

void onNetKeyboard(unsigned char key, int, int) {
    apply(afterKey(netState, key));
}

void onNetSpecial(int key, int, int) {
    apply(afterSpecialKey(netState, key));
}

void onNetMouse(int button, int, int x, int y) {
    netState = afterMouse(netState, button, x, y);
}

void onNetMotion(int x, int y) {
    apply(afterMotion(netState, x, y));
}

void onNetTimer(int token) {
    // A timer from an earlier play, or one that fires after a pause, ends its chain here.
    if (token != netState.timerToken || netState.playing != 1) {
        return;
    }
    apply(afterTimerStep(netState));
    glutTimerFunc(kTimerMilliseconds, onNetTimer, token);
}

int runNetWindow(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kNetWindowWidth, kNetWindowHeight);
    glutInitWindowPosition(100, 150);
    // A close by the window manager returns from the loop, so the process ends with status 0.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCreateWindow(kNetWindowTitle);
    // A window destroyed from outside (not closed through the window manager) ends us too.
    exitWhenWindowGoes();
    setUpNetGl();
    netState = startNetState();
    glutDisplayFunc(onNetDisplay);
    glutKeyboardFunc(onNetKeyboard);
    glutSpecialFunc(onNetSpecial);
    glutMouseFunc(onNetMouse);
    glutMotionFunc(onNetMotion);
    pendingCount = 0;
    queueStatusLine(); // the start line, after the first frame
    glutMainLoop();
    return 0;
}
