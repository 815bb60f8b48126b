// The button-to-motion mapping of a drag; the motions themselves are in camera_motion.cpp.
#include "view/drag.h"

#include <GL/glut.h>

void dragCamera(SceneView& view, OrbitAngles& angles, int button, int dx, int dy) {
    switch (button) {
    case GLUT_LEFT_BUTTON:
        view.orbit(angles, static_cast<float>(dx), static_cast<float>(dy));
        break;
    case GLUT_MIDDLE_BUTTON:
        // Whole tenths of the movement: under 10 pixels along an axis pans nothing along it.
        view.pan(static_cast<int>(dx / 10.0), static_cast<int>(-dy / 10.0), 0);
        break;
    case GLUT_RIGHT_BUTTON:
        view.zoom(dy);
        break;
    default:
        break;
    }
}
