// Draws N frames of the polytope window in its own GLUT window and exits: "polytope" frames of
// the 120-cell turning steadily in x-q with its section by q = 0.1 shown (each a timer step, the
// scene computed, drawn, swapped, finished and traced, as the window does), and "replay" the
// floor: the same clear, camera, overlay, finish and trace lines, its scene's batches replayed
// from a file polytope_calls wrote (the first frame's, with no turn, projection or section
// worked out). Run under callgrind for instructions, or timed for frames a second.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/polytope_bench_frame.h"
#include "common/trace.h"
#include "hypermeridian-polytope/polytope_frame.h"
#include "hypermeridian-polytope/polytope_scene.h"
#include "hypermeridian-polytope/polytope_trace.h"
#include "hypermeridian-polytope/shown_polytope.h"
#include "shell/window.h"
#include "shell/windows.h"
#include "view/scene_view.h"

namespace {

struct ReplayBatch {
    unsigned mode;
    float width;
    std::vector<float> points; // x y z r g b a point
};

bool readBatches(const char* path, std::vector<ReplayBatch>& batches) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return false;
    }
    ReplayBatch b;
    std::size_t count = 0;
    while (std::fscanf(file, "%u %f %zu", &b.mode, &b.width, &count) == 3) {
        b.points.resize(6 * count);
        for (float& v : b.points) {
            if (std::fscanf(file, "%f", &v) != 1) {
                std::fclose(file);
                return false;
            }
        }
        batches.push_back(b);
    }
    std::fclose(file);
    return !batches.empty();
}

void replay(const std::vector<ReplayBatch>& batches) {
    for (const ReplayBatch& b : batches) {
        glLineWidth(b.width);
        glBegin(b.mode);
        for (std::size_t i = 0; i < b.points.size(); i += 6) {
            glColor3f(b.points[i + 3], b.points[i + 4], b.points[i + 5]);
            glVertex3d(b.points[i], b.points[i + 1], b.points[i + 2]);
        }
        glEnd();
    }
    glLineWidth(1);
}

} // namespace

int main(int argc, char** argv) {
    const bool program = argc == 3 && std::strcmp(argv[1], "polytope") == 0;
    const bool floor = argc == 4 && std::strcmp(argv[1], "replay") == 0;
    std::vector<ReplayBatch> batches;
    if ((!program && !floor) || (floor && !readBatches(argv[2], batches))) {
        std::fprintf(stderr, "usage: %s polytope FRAMES | replay FILE FRAMES\n", argv[0]);
        return 2;
    }
    const int frames = std::atoi(argv[argc - 1]);
    ShownPolytope shown;
    if (!openBenchPolytope(shown)) {
        return 1;
    }
    int glutArgc = 1;
    openWindow(kPolytopeWindow, glutArgc, argv);
    setUpPolytopeGl();
    traceStream = std::fopen("/dev/null", "w");
    PolytopeState state = benchPolytopeState();
    PolytopeCutter cutter(shown);
    Scene scene;
    computeScene(state, shown, cutter, scene);
    char status[128];
    for (int n = 0; n < frames; ++n) {
        if (program) {
            state = afterTimerStep(state, scene.range);
            computeScene(state, shown, cutter, scene);
        }
        statusLine(state, shown, status, sizeof status);
        if (program) {
            drawPolytopeFrame(state, scene, status);
        } else {
            beginFrame();
            state.view.look();
            replay(batches);
            drawPolytopeOverlay(status, state.showHelp, state.showSection, state.h);
        }
        glutSwapBuffers();
        glFinish();
        writeFrameTrace(state, shown, scene.counts);
    }
    return 0;
}
