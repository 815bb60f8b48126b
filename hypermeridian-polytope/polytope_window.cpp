// The GLUT side of the polytope window: the one process-wide record of the window and the
// callbacks that feed its state to the plain functions. Nothing runs while still: the timer is
// armed only while a steady turn or a sweep runs, and there is no idle callback.
#include "hypermeridian-polytope/polytope_window.h"

#include <GL/freeglut.h>

#include <memory>

#include "hypermeridian-polytope/polytope_frame.h"
#include "hypermeridian-polytope/polytope_trace.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace {

struct PolytopeWindow {
    PolytopeState state;
    ShownPolytope shown;
    std::unique_ptr<PolytopeCutter> cutter;
    Scene scene;
};

PolytopeWindow window;

// The cutter is made from the polytope it cuts, so the two are replaced together.
void hold(ShownPolytope shown) {
    window.shown = std::move(shown);
    window.cutter = std::make_unique<PolytopeCutter>(window.shown);
}

void apply(const PolytopeState& next) {
    const PolytopeState before = window.state;
    window.state = next;
    if (window.state.quit == 1) {
        glutLeaveMainLoop();
        return;
    }
    if (moving(window.state) && window.state.timerToken != before.timerToken) {
        glutTimerFunc(kTimerMilliseconds, onPolytopeTimer, window.state.timerToken);
    }
    onPolytopeDisplay();
}

} // namespace

const PolytopeState& currentPolytopeState() {
    return window.state;
}

const Scene& currentScene() {
    return window.scene;
}

void onPolytopeDisplay() {
    // Only a window larger than the renderer can hold is refused; the next frame comes once it
    // is back.
    if (!windowCanDraw() || !window.cutter) {
        return;
    }
    computeScene(window.state, window.shown, *window.cutter, window.scene);
    char status[128];
    statusLine(window.state, window.shown, status, sizeof status);
    drawPolytopeFrame(window.state, window.scene, status);
    glutSwapBuffers();
    // The picture is in the window before its trace is in the console, so that a reader of the
    // console may take a picture of what the trace says.
    glFinish();
    writeFrameTrace(window.state, window.shown, window.scene.counts);
}

void onPolytopeKeyboard(unsigned char key, int, int) {
    if (takesKey(key)) {
        apply(afterKey(window.state, key));
    }
}

void onPolytopeSpecial(int key, int, int) {
    if (takesSpecialKey(key)) {
        apply(afterSpecialKey(window.state, key));
    }
}

void onPolytopeMouse(int button, int, int x, int y) {
    window.state = afterMouse(window.state, button, x, y);
}

void onPolytopeMotion(int x, int y) {
    apply(afterMotion(window.state, x, y));
}

void onPolytopeTimer(int token) {
    // A timer from an earlier motion, or one that fires after both stopped, ends its chain here.
    if (token != window.state.timerToken || !moving(window.state)) {
        return;
    }
    glutTimerFunc(kTimerMilliseconds, onPolytopeTimer, token);
    apply(afterTimerStep(window.state, window.scene.range));
}

void showPolytope(ShownPolytope shown) {
    hold(std::move(shown));
    onPolytopeDisplay();
}

int runPolytopeWindow(int argc, char** argv, ShownPolytope shown) {
    // The window manager's close returns from the loop, so the process ends with status 0; a
    // window destroyed from outside ends it too (the shell's watch).
    openWindow(kPolytopeWindow, argc, argv);
    setUpPolytopeGl();
    window.state = startPolytopeState();
    hold(std::move(shown));
    glutDisplayFunc(onPolytopeDisplay);
    glutKeyboardFunc(onPolytopeKeyboard);
    glutSpecialFunc(onPolytopeSpecial);
    glutMouseFunc(onPolytopeMouse);
    glutMotionFunc(onPolytopeMotion);
    glutMainLoop();
    return 0;
}
