// A second reading of the inputs of hypermeridian-affine's readers, for the fuzz target to
// hold the readers to: the whole file in memory, its lines or words found first and the format's
// rules applied to them, with nothing of the readers' own code.
#pragma once

#include <string>

#include "figure_input/point_set.h"

// True when `text` is an OFF file the OFF reader must take; `set` then holds what it must read
// (the vertices as one group, the faces; cells, read and dropped, not at all).
bool wholeOff(const std::string& text, PointSet& set);

enum class WholePoints {
    Takes,   // a points file the reader must take, as `set` holds it
    Refuses, // one it must refuse
    Csv,     // the program's own CSV, which this reading leaves alone
};
WholePoints wholePoints(const std::string& text, PointSet& set);
