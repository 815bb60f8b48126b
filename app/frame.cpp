// The frame: everything is drawn from scratch from the viewer state, with the trace around it.
#include <GL/glut.h>

#include "app/bindings.h"
#include "app/viewer.h"
#include "app/viewer_state.h"
#include "common/trace.h"
#include "shell/window.h"
#include "view/scene_view.h"

void onDisplay() {
    // Only a window larger than the renderer can hold is refused; its frame comes once it is back.
    if (!windowCanDraw()) {
        return;
    }
    traceFrameStart();

    beginFrame();
    // The identity once more before the camera, as the viewer's frame has always set it.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const SceneView& view = viewerState.view;
    view.drawFromEye();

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
    traceFrameEnd();

    glFlush();
    glutSwapBuffers();
}
