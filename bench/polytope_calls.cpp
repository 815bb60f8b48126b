// Writes the scene of the polytope window's benchmark frame as the recording GL sees it, for the
// floor of polytope_frame_window: the 120-cell turned by one steady step in x-q with its section
// by q = 0.1 shown, each batch a line "MODE WIDTH COUNT" and then its points, each x y z r g b.
#include <cstdio>

#include "bench/polytope_bench_frame.h"
#include "hypermeridian-polytope/polytope_frame.h"
#include "hypermeridian-polytope/polytope_scene.h"
#include "hypermeridian-polytope/shown_polytope.h"
#include "testing/gl_recorder.h"

int main() {
    ShownPolytope shown;
    if (!openBenchPolytope(shown)) {
        return 1;
    }
    PolytopeState state = benchPolytopeState();
    PolytopeCutter cutter(shown);
    Scene scene;
    computeScene(state, shown, cutter, scene);
    state = afterTimerStep(state, scene.range);
    computeScene(state, shown, cutter, scene);
    rec::setRecording(true);
    rec::reset();
    drawPolytopeScene(scene, state.showSection);
    for (const rec::Batch& batch : rec::batches()) {
        std::printf("%u %g %zu\n", static_cast<unsigned>(batch.mode), batch.lineWidth,
                    batch.vertices.size());
        for (const rec::Vertex& v : batch.vertices) {
            std::printf("%.9g %.9g %.9g %.9g %.9g %.9g\n", v.given[0], v.given[1], v.given[2],
                        v.colour[0], v.colour[1], v.colour[2]);
        }
    }
    return 0;
}
