// The points file reader and the reader of this program's own CSV. A line is checked as a whole
// before its point is kept, so a problem is reported with the line it is on, and no partial set
// is ever handed on.
#include "hypermeridian-affine/points_reader.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "common/decimal.h"
#include "common/input_file.h"
#include "hypermeridian-affine/text.h"

const char kCsvHeader[] = "step,group,point,x,y,z,q";

namespace {

const char kProjectedCsvHeader[] = "step,group,point,x,y,z";

// What a byte is to the points line: a blank, the comma, or part of a number.
enum ByteKind : unsigned char { kPart = 0, kBlank = 1, kComma = 2 };

struct ByteKinds {
    unsigned char kind[256] = {};
    ByteKinds() {
        for (int c = 0; c < 256; ++c) {
            kind[c] = isBlankByte(static_cast<char>(c)) ? kBlank : kPart;
        }
        kind[static_cast<unsigned char>(',')] = kComma;
    }
    unsigned char operator()(char c) const { return kind[static_cast<unsigned char>(c)]; }
};

const ByteKinds byteKind;

// Splits one line (comment already cut off) into its numbers. True when the line holds exactly
// four of them; otherwise `problem` says what is wrong. Each byte is looked at once here, so
// the numbers of a large file cost little more than their conversion.
bool parsePointLine(const char* s, std::size_t length, float (&value)[4], std::string& problem) {
    int found = 0;
    std::size_t i = 0;
    bool commaPending = false; // a comma was read and a number must follow it
    while (true) {
        while (i < length && byteKind(s[i]) == kBlank) {
            ++i;
        }
        if (i == length) {
            if (commaPending) {
                problem = "a comma with no number after it";
                return false;
            }
            break;
        }
        if (s[i] == ',') {
            if (found == 0 || commaPending) {
                problem = found == 0 ? "a comma with no number before it"
                                     : "two commas with no number between them";
                return false;
            }
            commaPending = true;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < length && byteKind(s[i]) == kPart) {
            ++i;
        }
        if (found == 4) {
            problem = "more than 4 numbers";
            return false;
        }
        float parsed = 0;
        const NumberProblem p = parseDecimalFloat(s + start, i - start, parsed);
        if (p != NumberProblem::None) {
            problem = shownWord(s + start, i - start) + " " + numberProblemText(p);
            return false;
        }
        value[found++] = parsed;
        commaPending = false;
    }
    if (found != 4) {
        problem = "expected 4 numbers, found " + std::to_string(found);
        return false;
    }
    return true;
}

PointsResult badLine(long long line, std::string what, PointSet& set) {
    set.clear();
    PointsResult result;
    result.outcome = PointsOutcome::BadLine;
    result.line = line;
    result.what = std::move(what);
    return result;
}

PointsResult lineProblem(LineReader::Got got, const LineReader& lines, PointSet& set) {
    if (got == LineReader::Got::TooLong) {
        return badLine(lines.line(),
                       "longer than " + std::to_string(kPointsLineCapacity) + " bytes", set);
    }
    set.clear();
    PointsResult result;
    result.outcome = PointsOutcome::ReadError;
    result.error = lines.error();
    return result;
}

bool isLine(const char* text, std::size_t length, const char* expected) {
    if (length > 0 && text[length - 1] == '\r') {
        --length; // a file saved with CRLF line ends
    }
    return length == std::strlen(expected) && std::memcmp(text, expected, length) == 0;
}

// The points file, from its first line on (already read into `text`).
PointsResult readPointLines(LineReader& lines, const char* text, std::size_t length,
                            PointSet& set) {
    bool groupOpen = false; // the last group takes the next point
    for (LineReader::Got got = LineReader::Got::Line;; got = lines.next(text, length)) {
        if (got == LineReader::Got::End) {
            return PointsResult{};
        }
        if (got != LineReader::Got::Line) {
            return lineProblem(got, lines, set);
        }
        std::size_t firstByte = 0;
        while (firstByte < length && byteKind(text[firstByte]) == kBlank) {
            ++firstByte;
        }
        if (firstByte == length) {
            groupOpen = false; // a blank line ends the group
            continue;
        }
        if (text[firstByte] == '#') {
            continue; // a comment line keeps the group open
        }
        const void* hash = std::memchr(text, '#', length);
        const std::size_t content =
            hash == nullptr ? length
                            : static_cast<std::size_t>(static_cast<const char*>(hash) - text);
        float value[4];
        std::string problem;
        if (!parsePointLine(text, content, value, problem)) {
            return badLine(lines.line(), problem, set);
        }
        if (!groupOpen) {
            set.groupEnds.push_back(set.points.size());
            groupOpen = true;
        }
        Point4 p;
        p.set(value[0], value[1], value[2], value[3]);
        set.points.push_back(p);
        ++set.groupEnds.back();
    }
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

std::string stepText(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The CSV file after its header line. A run of rows is one step: the same step value, groups
// and points numbered on from (0, 0) as the program numbers them; a row of another step value,
// or (0, 0) again, starts the next run.
PointsResult readCsvLines(LineReader& lines, StepChoice choice, PointSet& set) {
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
            return lineProblem(got, lines, set);
        }
        float step = 0;
        unsigned long long group = 0, point = 0;
        float value[4];
        const std::string problem = parseCsvRow(text, length, step, group, point, value);
        if (!problem.empty()) {
            return badLine(lines.line(), problem, set);
        }
        const bool restart = group == 0 && point == 0;
        if (inRun && !restart && step != runStep) {
            return badLine(lines.line(),
                           "step " + stepText(step) + " in the rows of step " + stepText(runStep) +
                               " (a step's rows start at group 0, point 0)",
                           set);
        }
        if (!inRun || restart) {
            if (!restart) {
                return badLine(lines.line(),
                               "the first row of a step is group " + std::to_string(group) +
                                   ", point " + std::to_string(point) + " (expected 0, 0)",
                               set);
            }
            if (inRun && !choice.given) {
                return badLine(lines.line(),
                               "a second step (" + stepText(step) + ", after " + stepText(runStep) +
                                   " from line " + std::to_string(firstRunLine) +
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
            return badLine(lines.line(),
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
        return badLine(lines.line(), "no rows of step " + stepText(choice.value), set);
    }
    return PointsResult{};
}

} // namespace

PointsResult readPoints(std::FILE* file, PointSet& set, StepChoice choice) {
    set.clear();
    LineReader lines(file);
    const char* text = nullptr;
    std::size_t length = 0;
    const LineReader::Got got = lines.next(text, length);
    if (got == LineReader::Got::Line && isLine(text, length, kCsvHeader)) {
        return readCsvLines(lines, choice, set);
    }
    if (got == LineReader::Got::Line && isLine(text, length, kProjectedCsvHeader)) {
        return badLine(1,
                       "a projected CSV (x, y, z) has no q to map; only this program's "
                       "step,group,point,x,y,z,q is read back",
                       set);
    }
    if (choice.given) {
        return badLine(1,
                       std::string("--from-step picks a step of this program's CSV, and this "
                                   "file does not start with its header ") +
                           kCsvHeader,
                       set);
    }
    if (got == LineReader::Got::End) {
        return PointsResult{};
    }
    if (got != LineReader::Got::Line) {
        return lineProblem(got, lines, set);
    }
    return readPointLines(lines, text, length, set);
}

PointsResult readPointsFile(const char* fileName, PointSet& set, StepChoice choice) {
    set.clear();
    PointsResult failed;
    failed.outcome = PointsOutcome::NotOpened;
    if (fileName[0] == '-' && fileName[1] == '\0') {
        return readPoints(stdin, set, choice);
    }
    std::FILE* file = openForReading(fileName, failed.error, FifoReading::WaitingForWriter);
    if (file == nullptr) {
        return failed;
    }
    PointsResult result = readPoints(file, set, choice);
    std::fclose(file);
    return result;
}

std::string pointsProblemMessage(const std::string& fileName, const PointsResult& result,
                                 const char* fileKind) {
    const std::string shown = fileName == "-" ? std::string("standard input") : shownName(fileName);
    const char* message = "";
    switch (result.outcome) {
#define HM_POINTS_TEXT(kind, text)                                                                 \
    case PointsOutcome::kind:                                                                      \
        message = text;                                                                            \
        break;
        HM_POINTS_OUTCOMES(HM_POINTS_TEXT)
#undef HM_POINTS_TEXT
    }
    switch (result.outcome) {
    case PointsOutcome::Complete:
        return "";
    case PointsOutcome::NotOpened:
        return shown + ": " + message + " " + fileKind + ": " + std::strerror(result.error);
    case PointsOutcome::ReadError:
        return shown + ": " + message + ": " + std::strerror(result.error);
    case PointsOutcome::BadLine:
        break;
    }
    return shown + ":" + std::to_string(result.line) + ": " + result.what;
}
