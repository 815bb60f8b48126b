// Draws N frames in the viewer's own GLUT window and exits: "viewer" frames through
// onDisplay, "floor" frames from precomputed vertices. Run under callgrind for instructions per
// frame; at exit it reports its peak resident memory on standard error.
#include <GL/glut.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/viewer.h"
#include "app/viewer_state.h"
#include "bench/frame_scene.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace {

PrecomputedFrame floorFrame;

void openViewerWindow(int& argc, char** argv) {
    openWindow(kViewerWindow, argc, argv);
    glClearColor(1, 1, 1, 0);
    glEnable(GL_DEPTH_TEST);
    initScene();
    glViewport(0, 0, kViewerWindow.width, kViewerWindow.height);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "viewer") != 0 && std::strcmp(argv[1], "floor") != 0)) {
        std::fprintf(stderr, "usage: %s viewer|floor FRAMES\n", argv[0]);
        return 2;
    }
    const bool viewer = std::strcmp(argv[1], "viewer") == 0;
    const int frames = std::atoi(argv[2]);
    int glutArgc = 1;
    openViewerWindow(glutArgc, argv);
    computeStartFrame(floorFrame);
    for (int n = 0; n < frames; ++n) {
        if (viewer) {
            onDisplay();
        } else {
            drawFloorFrame(floorFrame);
        }
    }
    glFinish();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak resident KiB %ld\n", usage.ru_maxrss);
    return 0;
}
