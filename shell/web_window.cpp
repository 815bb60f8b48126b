// The web side of the window shell: the window is the page's canvas, opened through the page's
// GLUT (shell/web/glut_window.cpp). A canvas keeps the size it is given and a page has no
// window manager, so nothing here needs the native side's watches.
#include <GL/glut.h>

#include "shell/window.h"

void openWindow(const WindowDescription& window, int& argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(window.displayMode);
    glutInitWindowSize(window.width, window.height);
    glutInitWindowPosition(window.x, window.y);
    glutCreateWindow(window.title);
}

bool windowCanDraw() {
    return true;
}
