// The reader of the CSV this program writes, read back as a figure so that runs chain: the rows
// step,group,point,x,y,z,q of one step, or of the step --from-step names.
#pragma once

#include <cstddef>

#include "figure_input/figure_input.h"
#include "figure_input/line_reader.h"
#include "figure_input/point_set.h"

// Which step of a many-step CSV file to take (--from-step S); a points file takes none.
struct StepChoice {
    bool given = false;
    float value = 0;
};

// The header line of the CSV this program writes, which marks a file as one to read back.
extern const char kCsvHeader[];

// What a first line says of the file: this program's CSV, its projected CSV (which has no q to
// map), or neither. A CR before the newline is allowed.
enum class CsvHeader { None, Mapped, Projected };
CsvHeader csvHeaderOf(const char* text, std::size_t length);

// The rows after the header line: numbered as the program numbers them, and of one step, or
// `choice` names the step taken (its first run of rows). On any problem the set is left empty.
PointsResult readCsvRows(LineReader& lines, StepChoice choice, PointSet& set);
