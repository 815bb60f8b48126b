// In a file of its own, apart from standard_streams.cpp, so that a program that does not call it
// (the viewer) links none of its calls that glibc can fortify.
#include "common/standard_output.h"

#include <cstdio>

int finishStandardOutput(const char* program) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: could not write to standard output\n", program);
        return 1;
    }
    return 0;
}
