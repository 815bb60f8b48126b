// The points file reader, and the choice by the first line between it and the CSV reader. A line
// is checked as a whole before its point is kept, so a problem is reported with the line it is
// on, and no partial set is ever handed on.
#include "hypermeridian-affine/points_reader.h"

#include <string>

#include "common/decimal.h"
#include "figure_input/text.h"

namespace {

// What a byte is to the points line: a blank, the comma, the '#' that starts a comment, or part
// of a number.
enum ByteKind : unsigned char { kPart = 0, kBlank = 1, kComma = 2, kHash = 3 };

struct ByteKinds {
    unsigned char kind[256] = {};
    ByteKinds() {
        for (int c = 0; c < 256; ++c) {
            kind[c] = isBlankByte(static_cast<char>(c)) ? kBlank : kPart;
        }
        kind[static_cast<unsigned char>(',')] = kComma;
        kind[static_cast<unsigned char>('#')] = kHash;
    }
    unsigned char operator()(char c) const { return kind[static_cast<unsigned char>(c)]; }
};

const ByteKinds byteKind;

// Splits a line into its numbers, from its first byte that is no blank up to its end or a '#'
// that starts a comment. True when the line holds exactly four of them; otherwise `problem` says
// what is wrong. Each byte is looked at once: a number is read where it starts
// (readDecimalFloat), and found byte by byte only where that does not read it whole, so the
// numbers of a large file cost little more than their conversion.
bool parsePointLine(const char* at, const char* end, float (&value)[4], std::string& problem) {
    int found = 0;
    bool commaPending = false; // a comma was read and a number must follow it
    while (true) {
        while (at != end && byteKind(*at) == kBlank) {
            ++at;
        }
        const unsigned char kind = at == end ? static_cast<unsigned char>(kHash) : byteKind(*at);
        if (kind == kPart) {
            if (found == 4) {
                problem = "more than 4 numbers";
                return false;
            }
            const char* after = readDecimalFloat(at, end, value[found]);
            if (after == nullptr || (after != end && byteKind(*after) == kPart)) {
                const char* start = at;
                while (at != end && byteKind(*at) == kPart) {
                    ++at;
                }
                const std::size_t length = static_cast<std::size_t>(at - start);
                const NumberProblem p = parseDecimalFloat(start, length, value[found]);
                if (p != NumberProblem::None) {
                    problem = shownWord(start, length) + " " + numberProblemText(p);
                    return false;
                }
                after = at;
            }
            at = after;
            ++found;
            commaPending = false;
        } else if (kind == kComma) {
            if (found == 0 || commaPending) {
                problem = found == 0 ? "a comma with no number before it"
                                     : "two commas with no number between them";
                return false;
            }
            commaPending = true;
            ++at;
        } else if (commaPending) { // the line's end or its comment
            problem = "a comma with no number after it";
            return false;
        } else {
            break;
        }
    }
    if (found != 4) {
        problem = "expected 4 numbers, found " + std::to_string(found);
        return false;
    }
    return true;
}

// The points file, from its first line on (already read into `text`).
PointsResult readPointLines(LineReader& lines, const char* text, std::size_t length,
                            PointSet& set) {
    bool groupOpen = false; // the last group takes the next point
    std::string problem;
    for (LineReader::Got got = LineReader::Got::Line;; got = lines.next(text, length)) {
        if (got == LineReader::Got::End) {
            return PointsResult{};
        }
        if (got != LineReader::Got::Line) {
            return unreadLine(got, lines, set);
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
        float value[4];
        if (!parsePointLine(text + firstByte, text + length, value, problem)) {
            return refusedLine(lines.line(), problem, set);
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

} // namespace

PointsResult readPoints(std::FILE* file, PointSet& set, StepChoice choice) {
    set.clear();
    LineReader lines(file);
    const char* text = nullptr;
    std::size_t length = 0;
    const LineReader::Got got = lines.next(text, length);
    const CsvHeader header =
        got == LineReader::Got::Line ? csvHeaderOf(text, length) : CsvHeader::None;
    if (header == CsvHeader::Mapped) {
        return readCsvRows(lines, choice, set);
    }
    if (header == CsvHeader::Projected) {
        return refusedLine(1,
                           "a projected CSV (x, y, z) has no q to map; only this program's "
                           "step,group,point,x,y,z,q is read back",
                           set);
    }
    if (choice.given) {
        return refusedLine(1,
                           std::string("--from-step picks a step of this program's CSV, and this "
                                       "file does not start with its header ") +
                               kCsvHeader,
                           set);
    }
    if (got == LineReader::Got::End) {
        return PointsResult{};
    }
    if (got != LineReader::Got::Line) {
        return unreadLine(got, lines, set);
    }
    return readPointLines(lines, text, length, set);
}

PointsResult readPointsFile(const char* fileName, PointSet& set, StepChoice choice) {
    return readNamedInput(fileName, set,
                          [&](std::FILE* file) { return readPoints(file, set, choice); });
}
