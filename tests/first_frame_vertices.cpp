// Prints the vertices of the viewer's first frame as the recording GL received them, for the
// Python module's tests: one line per line strip, its colour, then each vertex as given to
// glVertex3d, in hexadecimal so that every bit (and the sign of a zero) survives the text.
#include <cstdio>

#include "common/trace.h"
#include "tests/support/viewer_fixture.h"

int main() {
    rec::setRecording(true);
    // The trace of the frame is not what the caller reads.
    traceStream = std::fopen("/dev/null", "w");
    startViewer();
    onDisplay();
    for (const rec::Batch& batch : rec::batches()) {
        if (batch.mode != GL_LINE_STRIP) {
            continue;
        }
        const std::array<double, 3>& c = batch.vertices.front().colour;
        std::printf("strip %a %a %a", c[0], c[1], c[2]);
        for (const rec::Vertex& v : batch.vertices) {
            std::printf(" %a %a %a", v.given[0], v.given[1], v.given[2]);
        }
        std::printf("\n");
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
