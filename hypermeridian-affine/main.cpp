// hypermeridian-affine: applies a collection file to 4-space points from the command line.
#include "common/standard_streams.h"
#include "hypermeridian-affine/run.h"

int main(int argc, char** argv) {
    // Before anything opens a file: with stderr closed, the output file would otherwise take
    // descriptor 2 and the reports would be written into the data.
    const ClosedStandardDescriptors closed = ensureStandardDescriptors();
    return runAffineCli(argc, argv, closed.output);
}
