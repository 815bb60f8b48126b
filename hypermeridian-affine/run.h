// The whole of hypermeridian-affine as plain functions: the step loop (steps.h) and the program
// itself.
#pragma once

#include "hypermeridian-affine/steps.h"

// The program: exit status 0 done, 1 a problem with the collection, the points or the output,
// 2 a usage error. standardOutputClosed: descriptor 1 was closed when the process started (and
// now holds /dev/null), so nothing may be written there as if it had been delivered.
int runAffineCli(int argc, const char* const* argv, bool standardOutputClosed = false);
