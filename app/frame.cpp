// The frame: everything is drawn from scratch from the viewer state, with the trace around it.
#include <GL/glut.h>

#include "app/bindings.h"
#include "app/viewer.h"
#include "app/viewer_state.h"
#include "common/trace.h"
#include "shell/window.h"

void onDisplay() {
    // Only a window larger than the renderer can hold is refused; its frame comes once it is back.
    if (!windowCanDraw()) {
        return;
    }
    traceLine("           Start Draw           ");

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const SceneView& view = viewerState.view;
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.center.x, view.center.y, view.center.z,
              view.up.x, view.up.y, view.up.z);

    view.drawTarget();
    view.drawGridIfShown();
    view.drawAxesIfShown();

    if (view.showAxes == 1) {
        drawProjectionGizmo(3.0f);
    }
    if (viewerState.showHypermeridian == 1) {
        drawHypermeridianLayer();
    }

    traceText("Gipermeridian #");
    traceInt(viewerState.meridianNumber);
    traceText(" of ");
    traceInt(viewerState.meridianTotal);
    traceEnd();
    traceLine("-----------End Draw-----------");
    traceLine("==============================");

    glFlush();
    glutSwapBuffers();
}
