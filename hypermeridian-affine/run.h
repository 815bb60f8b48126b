// The whole of hypermeridian-affine as plain functions: the figure of the viewer's samples, the
// step loop, and the program itself.
#pragma once

#include "affine/figure.h"
#include "common/affine_collection.h"
#include "hypermeridian-affine/options.h"
#include "hypermeridian-affine/output.h"

// The viewer's samples as a figure: group i (longitude index 0..40) holds the 21 rows k of
// HypermeridianSampler::sample(i, k), the second angle at 54 degrees.
void hypermeridianFigure(Figure& figure);

// Maps the figure at every step value of the options (transformFigure: the collection composed
// under the step and printed as "Matrix of Affine") and writes each step as it is mapped. Stops
// at the first failed write; false then.
bool writeSteps(OutputSink& sink, const CliOptions& options, const Figure& figure,
                const AffineCollection& collection);

// The program: exit status 0 done, 1 a problem with the collection, the points or the output,
// 2 a usage error.
int runAffineCli(int argc, const char* const* argv);
