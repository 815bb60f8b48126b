// Writes the folding net at one angle, as the recording GL sees it, for the floors of the net
// window's frame benchmark. "placed": one line per batch, its mode, its colour and its four
// vertices with the hinges already applied. "calls": every GL call the net makes, one a line,
// its name and its arguments, to be replayed as they are.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "figures/folding_net.h"
#include "testing/gl_recorder.h"

int main(int argc, char** argv) {
    const bool placed = argc == 3 && std::strcmp(argv[1], "placed") == 0;
    const bool calls = argc == 3 && std::strcmp(argv[1], "calls") == 0;
    if (!placed && !calls) {
        std::fprintf(stderr, "usage: %s placed|calls ANGLE\n", argv[0]);
        return 2;
    }
    rec::setRecording(true);
    rec::reset();
    Colour3 fill{0.2f, 0, 0};
    drawFoldingNet(static_cast<float>(std::atof(argv[2])), fill);
    if (calls) {
        for (const rec::Call& call : rec::calls()) {
            std::printf("%s", call.name.c_str());
            for (double a : call.args) {
                std::printf(" %.17g", a);
            }
            std::printf("\n");
        }
        return 0;
    }
    for (const rec::Batch& batch : rec::batches()) {
        const rec::Vertex& first = batch.vertices.front();
        std::printf("%u %.9g %.9g %.9g", static_cast<unsigned>(batch.mode), first.colour[0],
                    first.colour[1], first.colour[2]);
        for (const rec::Vertex& v : batch.vertices) {
            std::printf(" %.17g %.17g %.17g", v.placed[0], v.placed[1], v.placed[2]);
        }
        std::printf("\n");
    }
    return 0;
}
