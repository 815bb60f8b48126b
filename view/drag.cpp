// The button-to-motion mapping of a drag; the motions themselves are in camera_motion.cpp.
#include "view/drag.h"

#include <GL/glut.h>

#include "common/drag_steps.h"

void dragCamera(SceneView& view, OrbitAngles& angles, int button, int dx, int dy) {
    switch (button) {
    case GLUT_LEFT_BUTTON:
        view.orbit(angles, static_cast<float>(dx), static_cast<float>(dy));
        break;
    case GLUT_MIDDLE_BUTTON:
        // Whole steps of the movement: under a step along an axis pans nothing along it.
        view.pan(static_cast<int>(dx / static_cast<double>(kPanStepPixels)),
                 static_cast<int>(-dy / static_cast<double>(kPanStepPixels)), 0);
        break;
    case GLUT_RIGHT_BUTTON:
        view.zoom(static_cast<int>(dy * kZoomPercentPerPixel));
        break;
    default:
        break;
    }
}
