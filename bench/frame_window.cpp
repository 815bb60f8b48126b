// Draws N frames in the viewer's own GLUT window and exits: "viewer" frames through
// onDisplay, "floor" frames from precomputed vertices, "picture" viewer frames each read back
// from the window, the last written as a PPM file (the floor of a screenshot of the same frame).
// Run under callgrind for instructions per frame; at exit it reports its peak resident memory on
// standard error.
#include <GL/glut.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The frame's pixels, rows from the top as a picture file holds them. The window is never shown
// (the event loop never runs), so its front holds nothing; Mesa's software path keeps the back
// buffer after the swap.
void readPicture(std::vector<unsigned char>& rgb) {
    const int width = kViewerWindow.width;
    const int height = kViewerWindow.height;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

bool writePpm(const char* path, const std::vector<unsigned char>& rgb) {
    const int width = kViewerWindow.width;
    const int height = kViewerWindow.height;
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int row = height - 1; row >= 0; --row) {
        std::fwrite(rgb.data() + static_cast<size_t>(row) * width * 3, 1,
                    static_cast<size_t>(width) * 3, out);
    }
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool picture = argc == 4 && std::strcmp(argv[1], "picture") == 0;
    if (!picture && (argc != 3 ||
                     (std::strcmp(argv[1], "viewer") != 0 && std::strcmp(argv[1], "floor") != 0))) {
        std::fprintf(stderr, "usage: %s viewer|floor FRAMES, or %s picture FRAMES OUT.ppm\n",
                     argv[0], argv[0]);
        return 2;
    }
    const bool viewer = picture || std::strcmp(argv[1], "viewer") == 0;
    std::vector<unsigned char> rgb;
    const int frames = std::atoi(argv[2]);
    int glutArgc = 1;
    openViewerWindow(glutArgc, argv);
    computeStartFrame(floorFrame);
    for (int n = 0; n < frames; ++n) {
        if (viewer) {
            onDisplay();
            if (picture) {
                readPicture(rgb);
            }
        } else {
            drawFloorFrame(floorFrame);
        }
    }
    glFinish();
    if (picture && !writePpm(argv[3], rgb)) {
        std::perror(argv[3]);
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak resident KiB %ld\n", usage.ru_maxrss);
    return 0;
}
