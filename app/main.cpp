// The hypermeridian viewer; GLUT takes the command line and the main loop never returns.
#include "app/viewer.h"
#include "common/standard_streams.h"

int main(int argc, char** argv) {
    // First of all: the X connection must not take the number of a closed stdout.
    ensureStandardDescriptors();
    runViewer(argc, argv);
    return 0;
}
