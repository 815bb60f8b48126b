// hypermeridian-affine: applies a collection file to 4-space points from the command line.
#include "hypermeridian-affine/run.h"

int main(int argc, char** argv) {
    return runAffineCli(argc, argv);
}
