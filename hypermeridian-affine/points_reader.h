// Reads a figure of 4-space points from a text file: four numbers a line, groups separated by
// blank lines, '#' comments; or the CSV this program writes, recognised by its header line. Says
// where and why a file could not be read.
#pragma once

#include <cstdio>
#include <string>

#include "hypermeridian-affine/line_reader.h"
#include "hypermeridian-affine/point_set.h"

// How a read ends, for the points, CSV and OFF readers: kind, and what a message says of the
// file (NotOpened and ReadError go on with the errno's text). Complete: every line read, the set
// holds the points; NotOpened: the file could not be opened (or is a directory); ReadError:
// reading failed part way; BadLine: `line` holds something the format does not allow, `what`
// says what.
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

// Which step of a many-step CSV file to take (--from-step S); a points file takes none.
struct StepChoice {
    bool given = false;
    float value = 0;
};

// The header line of the CSV this program writes, which marks a file as one to read back.
extern const char kCsvHeader[];

// Fills the set from the stream. A points file: a line is empty or white space only (it ends the
// group in progress; blank lines in a row make no empty groups), a comment (its first non-blank
// byte is '#'; ignored), or four decimal numbers separated by white space or by one comma with
// optional white space around it, optionally followed by a '#' comment. A file whose first line
// is kCsvHeader is this program's CSV: rows step,group,point,x,y,z,q numbered as the program
// numbers them; it must hold one step, or `choice` names the step taken (its first run of rows).
// Any number of groups and points. On any problem the set is left empty.
PointsResult readPoints(std::FILE* file, PointSet& set, StepChoice choice = {});

// The same from a named file; "-" is standard input. A FIFO is read to its end, its writer
// waited for as cat waits for it.
PointsResult readPointsFile(const char* fileName, PointSet& set, StepChoice choice = {});

// The result as one message line for the file named `fileName` (escaped, "-" as standard
// input), without a newline: "points.txt:2: expected 4 numbers, found 3", "m.off: cannot open
// the OFF file: No such file or directory" for a fileKind of "the OFF file"; empty for Complete.
std::string pointsProblemMessage(const std::string& fileName, const PointsResult& result,
                                 const char* fileKind);
