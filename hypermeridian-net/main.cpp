// hypermeridian-net: --help (or -h) and --version are answered before GLUT sees the command line;
// every other argument is a GLUT option.
#include <cstdio>
#include <cstring>

#include "common/standard_output.h"
#include "common/standard_streams.h"
#include "hypermeridian-net/net_window.h"

namespace {

const char* const kUsage =
    "usage: hypermeridian-net [GLUT options]\n"
    "Shows a unit square face, a cube and the eight-cube net of the hypercube folding.\n"
    "Keys: 1 2 3 face, cube, net; + - and the arrows fold by 5 degrees; space plays or pauses;\n"
    "0 flat again with the start camera; f frames the figure as it is; h the key list;\n"
    "q or Esc quits.\n"
    "Drags: left orbits, middle pans, right zooms.\n"
    "  -h, --help  this text\n"
    "  --version   the version\n";

} // namespace

int main(int argc, char** argv) {
    // First of all: the X connection must not take the number of a closed stdout.
    ensureStandardDescriptors();
    for (int i = 1; i < argc; ++i) {
        // GLUT has no -h of its own, so it can mean help as users expect.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return finishStandardOutput("hypermeridian-net");
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("hypermeridian-net %s\n", HM_VERSION);
            return finishStandardOutput("hypermeridian-net");
        }
    }
    return runNetWindow(argc, argv);
}
