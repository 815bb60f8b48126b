// The solids of STL and GLB output: the parts of one step's projected figure or section, checked
// closed and manifold and written whole.
#pragma once

#include <vector>

#include "figure_input/point_set.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/steps.h"
#include "polytope/section.h"
#include "solid/files.h"

// The projected figure (`images`, numbered as `set`) as frameParts makes it: a tube on each
// edge of a polytope's faces or each segment of a group's polyline, a ball at each point.
std::vector<SolidPart> figureSolid(const Point3* images, const PointSet& set,
                                   const SolidStyle& style);

// A section as sectionParts makes it, --edges asking for its frame. False when tubes are needed
// and the style has no radius.
bool sectionSolid(const Section& section, const OutputShape& shape, std::vector<SolidPart>& parts);

// The parts checked (partsFault) and written as the shape's format into the sink; the outcome
// in `result`: Written, WriteFailed, EmptySolid or SolidFault.
void writeSolid(OutputSink& sink, const OutputShape& shape, const std::vector<SolidPart>& parts,
                StepsResult& result);
