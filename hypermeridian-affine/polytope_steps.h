// The step loops that make a new figure of the mapped one at every step: the great-circle arcs
// of a polytope's edges (--arcs) and the cross-section by a hyperplane (--slice).
#pragma once

#include "common/affine_collection.h"
#include "figure_input/point_set.h"
#include "hypermeridian-affine/options.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/steps.h"

// As writeSteps, for options with arcs > 0 or slice: each step is mapped whole (and scaled onto
// the unit sphere with --unit-sphere), turned into the arcs or the section, checked and only
// then written, so the same whole-or-nothing promise holds.
StepsResult writeDerivedSteps(OutputSink& sink, const CliOptions& options, const PointSet& set,
                              const AffineCollection& collection);
