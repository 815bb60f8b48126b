// The reader of this program's CSV. A row is checked as a whole before its point is kept, so a
// problem is reported with the line it is on, and no partial set is ever handed on.
#include "hypermeridian-affine/csv_reader.h"

#include <charconv>
#include <cstring>
#include <string>

#include "common/decimal.h"
#include "common/number_text.h"
#include "figure_input/text.h"

const char kCsvHeader[] = "step,group,point,x,y,z,q";

namespace {

const char kProjectedCsvHeader[] = "step,group,point,x,y,z";

bool isLine(const char* text, std::size_t length, const char* expected) {
    if (length > 0 && text[length - 1] == '\r') {
        --length; // a file saved with CRLF line ends
    }
    return length == std::strlen(expected) && std::memcmp(text, expected, length) == 0;
}

// A whole number of the CSV's group and point columns: decimal digits only.
bool parseIndex(const char* s, std::size_t length, unsigned long long& value) {
    if (length == 0 || s[0] < '0' || s[0] > '9') {
        return false;
    }
    const std::from_chars_result r = std::from_chars(s, s + length, value);
    return r.ec == std::errc() && r.ptr == s + length;
}

// One CSV row: step, group and point, then the four coordinates. "" when it reads, or what is
// wrong with it.
std::string parseCsvRow(const char* s, std::size_t length, float& step, unsigned long long& group,
                        unsigned long long& point, float (&value)[4]) {
    if (length > 0 && s[length - 1] == '\r') {
        --length;
    }
    const char* field[7];
    std::size_t size[7];
    int count = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= length; ++i) {
        if (i == length || s[i] == ',') {
            if (count == 7) {
                return "more than 7 fields (step,group,point,x,y,z,q)";
            }
            field[count] = s + begin;
            size[count] = i - begin;
            ++count;
            begin = i + 1;
        }
    }
    if (count != 7) {
        return "expected 7 fields (step,group,point,x,y,z,q), found " + std::to_string(count);
    }
    const char* names[7] = {"step", "group", "point", "x", "y", "z", "q"};
    for (int f = 0; f < 7; ++f) {
        if (f == 1 || f == 2) {
            if (!parseIndex(field[f], size[f], f == 1 ? group : point)) {
                return std::string(names[f]) + " " + shownWord(field[f], size[f]) +
                       " is not a whole number";
            }
            continue;
        }
        float parsed = 0;
        const NumberProblem problem = parseDecimalFloat(field[f], size[f], parsed);
        if (problem != NumberProblem::None) {
            return std::string(names[f]) + " " + shownWord(field[f], size[f]) + " " +
                   numberProblemText(problem);
        }
        (f == 0 ? step : value[f - 3]) = parsed;
    }
    return "";
}

// The CSV file after its header line. A run of rows is one step: the same step value, groups
// and points numbered on from (0, 0) as the program numbers them; a row of another step value,
// or (0, 0) again, starts the next run.
} // namespace

PointsResult readCsvRows(LineReader& lines, StepChoice choice, PointSet& set) {
    bool inRun = false, taking = false, taken = false;
    float runStep = 0;
    unsigned long long lastGroup = 0, lastPoint = 0;
    long long firstRunLine = 0;
    while (true) {
        const char* text = nullptr;
        std::size_t length = 0;
        const LineReader::Got got = lines.next(text, length);
        if (got == LineReader::Got::End) {
            break;
        }
        if (got != LineReader::Got::Line) {
            return unreadLine(got, lines, set);
        }
        float step = 0;
        unsigned long long group = 0, point = 0;
        float value[4];
        const std::string problem = parseCsvRow(text, length, step, group, point, value);
        if (!problem.empty()) {
            return refusedLine(lines.line(), problem, set);
        }
        const bool restart = group == 0 && point == 0;
        if (inRun && !restart && step != runStep) {
            return refusedLine(lines.line(),
                               "step " + floatText(step) + " in the rows of step " +
                                   floatText(runStep) +
                                   " (a step's rows start at group 0, point 0)",
                               set);
        }
        if (!inRun || restart) {
            if (!restart) {
                return refusedLine(lines.line(),
                                   "the first row of a step is group " + std::to_string(group) +
                                       ", point " + std::to_string(point) + " (expected 0, 0)",
                                   set);
            }
            if (inRun && !choice.given) {
                return refusedLine(lines.line(),
                                   "a second step (" + floatText(step) + ", after " +
                                       floatText(runStep) + " from line " +
                                       std::to_string(firstRunLine) +
                                       ") starts here: choose one with --from-step S",
                                   set);
            }
            inRun = true;
            runStep = step;
            firstRunLine = lines.line();
            taking = !taken && (!choice.given || step == choice.value);
            taken = taken || taking;
            if (taking) {
                set.groupEnds.push_back(0);
            }
        } else if (!(group == lastGroup && point == lastPoint + 1) &&
                   !(group == lastGroup + 1 && point == 0)) {
            return refusedLine(
                lines.line(),
                "group " + std::to_string(group) + ", point " + std::to_string(point) +
                    " after group " + std::to_string(lastGroup) + ", point " +
                    std::to_string(lastPoint) + " (rows as this program numbers them)",
                set);
        } else if (taking && group != lastGroup) {
            set.groupEnds.push_back(set.points.size());
        }
        lastGroup = group;
        lastPoint = point;
        if (taking) {
            Point4 p;
            p.set(value[0], value[1], value[2], value[3]);
            set.points.push_back(p);
            ++set.groupEnds.back();
        }
    }
    if (choice.given && !taken) {
        return refusedLine(lines.line(), "no rows of step " + floatText(choice.value), set);
    }
    return PointsResult{};
}

CsvHeader csvHeaderOf(const char* text, std::size_t length) {
    return isLine(text, length, kCsvHeader)            ? CsvHeader::Mapped
           : isLine(text, length, kProjectedCsvHeader) ? CsvHeader::Projected
                                                       : CsvHeader::None;
}
