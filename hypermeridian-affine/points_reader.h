// Reads a figure of 4-space points given with --points: a points file (four numbers a line,
// groups separated by blank lines, '#' comments), or the CSV this program writes, recognised by
// its header line. Says where and why a file could not be read.
#pragma once

#include <cstdio>

#include "figure_input/figure_input.h"
#include "figure_input/point_set.h"
#include "hypermeridian-affine/csv_reader.h"

// Fills the set from the stream. A points file: a line is empty or white space only (it ends the
// group in progress; blank lines in a row make no empty groups), a comment (its first non-blank
// byte is '#'; ignored), or four decimal numbers separated by white space or by one comma with
// optional white space around it, optionally followed by a '#' comment. A file whose first line
// is kCsvHeader is this program's CSV (csv_reader.h), read with `choice`. Any number of groups
// and points. On any problem the set is left empty.
PointsResult readPoints(std::FILE* file, PointSet& set, StepChoice choice = {});

// The same from a named file (readNamedInput).
PointsResult readPointsFile(const char* fileName, PointSet& set, StepChoice choice = {});
