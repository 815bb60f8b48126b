// The hypermeridian viewer; GLUT takes the command line and the main loop never returns.
#include "app/viewer.h"

int main(int argc, char** argv) {
    runViewer(argc, argv);
    return 0;
}
