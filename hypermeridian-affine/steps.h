// The step loop of hypermeridian-affine: the figure composed, mapped, checked and written at
// every step value, with no copy of the figure per step and no cap on its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "affine/figure.h"
#include "common/affine_collection.h"
#include "figure_input/point_set.h"
#include "hypermeridian-affine/options.h"
#include "hypermeridian-affine/output.h"

// The viewer's samples: group i (longitude index 0..40) holds the 21 rows k of
// HypermeridianSampler::sample(i, k), the second angle at 54 degrees.
void hypermeridianFigure(Figure& figure);
void hypermeridianSet(PointSet& set);
// The points of the figure's groups one after another into `out`, in the order hypermeridianSet
// numbers them.
void figurePoints(const Figure& figure, Point4* out);

enum class StepsOutcome {
    Written,     // every step written (and flushed)
    WriteFailed, // the sink's error() says why
    NoImage,     // a mapped point is not finite, or has no image under the projection
    AtOrigin,    // with --unit-sphere, a mapped point at the origin
    ArcEnds,     // with --arcs, an edge whose ends are off the unit sphere or opposite
    NotConvex,   // with --slice, faces asked of a polytope whose sections have none
    NoTube,      // STL or GLB: a section with no inside, to be made of tubes of no radius
    EmptySolid,  // STL or GLB: nothing to make a solid of
    SolidFault,  // STL or GLB: the solid is not closed and manifold (fault, part)
};

struct StepsResult {
    StepsOutcome outcome = StepsOutcome::Written;
    // For NoImage: the step (from 0) and its value, the point as the CSV numbers it, and the
    // mapped point.
    int step = 0;
    float stepValue = 0;
    std::size_t group = 0;
    std::size_t point = 0;
    Point4 mapped;
    bool mappedFinite = true; // false: the mapping itself left the range of a float
    // For ArcEnds: the edge (from 0, as CSV numbers the arcs) and its ends, and what is wrong.
    std::size_t edge = 0;
    std::uint32_t ends[2] = {0, 0};
    bool antipodal = false;
    std::uint32_t offSphere = 0; // the end off the sphere, at this length
    double length = 0;
    // For NotConvex: why the polytope has no cells.
    std::string noCells;
    // For SolidFault: what is wrong, and with which part ("" for the parts together).
    MeshFault fault = MeshFault::None;
    std::string part;
    // With --slice: the steps (and their values) whose section is empty, said after the data.
    std::vector<std::pair<int, float>> emptySections;
};

// The first point of `mapped` (numbered as in `set`) that cannot be written in the shape, or
// with unitSphere lies at the origin; false when there is none.
bool findStepProblem(const Point4* mapped, std::size_t count, const OutputShape& shape,
                     const PointSet& set, bool unitSphere, StepsResult& result);

// Writes every step of the options. A step is mapped and checked in full before any of its
// bytes is written, and the header waits for the first step, so a run refused at its first step
// writes nothing; one refused at step N has written steps 0 to N - 1 whole and nothing more.
// The points of `set` are mapped as transformFigure maps a figure: the collection composed by
// composeCollection under the step value, printed as "Matrix of Affine" (not under --quiet),
// and the points mapped by the same kernel, a piece at a time. With --hypermeridian the figure
// goes through transformFigure itself, whose print is its own; `set` must then be
// hypermeridianSet's, which numbers the rows.
StepsResult writeSteps(OutputSink& sink, const CliOptions& options, const PointSet& set,
                       const AffineCollection& collection);
