// What the readers of the figure's three formats (points file, this program's CSV, OFF) have in
// common: how a read ends, the opening of a named input for any of them, and the message of a
// file that was not read.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "common/input_file.h" // FifoReading
#include "figure_input/line_reader.h"
#include "figure_input/point_set.h"

// How a read ends: kind, and what a message says of the file (NotOpened and ReadError go on with
// the errno's text). Complete: every line read, the set holds the figure; NotOpened: the file
// could not be opened (or is a directory); ReadError: reading failed part way; BadLine: `line`
// holds something the format does not allow, `what` says what.
#define HM_POINTS_OUTCOMES(X)                                                                      \
    X(Complete, "")                                                                                \
    X(NotOpened, "cannot open")                                                                    \
    X(ReadError, "read error")                                                                     \
    X(BadLine, "")

enum class PointsOutcome {
#define HM_POINTS_KIND(kind, message) kind,
    HM_POINTS_OUTCOMES(HM_POINTS_KIND)
#undef HM_POINTS_KIND
};

struct PointsResult {
    PointsOutcome outcome = PointsOutcome::Complete;
    long long line = 0; // 1-based, for BadLine
    std::string what;   // for BadLine, with any bytes from the file already escaped
    int error = 0;      // errno, for NotOpened and ReadError
};

// A refusal of line `line` saying `what`; the set is emptied, so no partial figure is handed on.
PointsResult refusedLine(long long line, std::string what, PointSet& set);
// The refusal for a line the line reader could not hand over (TooLong or Error).
PointsResult unreadLine(LineReader::Got got, const LineReader& lines, PointSet& set);

// Opens the named file ("-" is standard input) and hands it to `read`, which fills `set`. A FIFO
// is read to its end, its writer waited for as cat waits for it (or as `fifo` says). The set is
// empty when the file does not open.
PointsResult readNamedInput(const char* fileName, PointSet& set,
                            const std::function<PointsResult(std::FILE*)>& read,
                            FifoReading fifo = FifoReading::WaitingForWriter);

// A named input as a message shows it: "standard input" for "-", else escaped (shownName).
std::string shownInput(const std::string& fileName);

// The result as one message line for the file named `fileName` (escaped, "-" as standard
// input), without a newline: "points.txt:2: expected 4 numbers, found 3", "m.off: cannot open
// the OFF file: No such file or directory" for a fileKind of "the OFF file"; empty for Complete.
std::string pointsProblemMessage(const std::string& fileName, const PointsResult& result,
                                 const char* fileKind);
