// The readers' shared ends: one opening of a named input and one shape of message, so that a
// points file, a CSV and an OFF file are refused alike.
#include "figure_input/figure_input.h"

#include <cstring>

#include "common/escape.h"
#include "common/input_file.h"

PointsResult refusedLine(long long line, std::string what, PointSet& set) {
    set.clear();
    PointsResult result;
    result.outcome = PointsOutcome::BadLine;
    result.line = line;
    result.what = std::move(what);
    return result;
}

// Tests for TooLong alone, so Line or End passed here would come out as a ReadError; call it with
// those two ruled out.
PointsResult unreadLine(LineReader::Got got, const LineReader& lines, PointSet& set) {
    if (got == LineReader::Got::TooLong) {
        // The reader has already counted the overlong line when it returns TooLong, so line() is
        // that line's own number and needs no 1 added.
        return refusedLine(lines.line(),
                           "longer than " + std::to_string(kPointsLineCapacity) + " bytes", set);
    }
    set.clear();
    PointsResult result;
    result.outcome = PointsOutcome::ReadError;
    result.error = lines.error();
    return result;
}

PointsResult readNamedInput(const char* fileName, PointSet& set,
                            const std::function<PointsResult(std::FILE*)>& read, FifoReading fifo) {
    set.clear();
    // The second byte is looked at only after a '-', so an empty name is not read past its end;
    // "./-" still reaches a file really named "-".
    if (fileName[0] == '-' && fileName[1] == '\0') {
        // Standard input is not opened here, so it is not closed either, and `fifo` has no effect
        // on it.
        return read(stdin);
    }
    PointsResult failed;
    failed.outcome = PointsOutcome::NotOpened;
    std::FILE* file = openForReading(fileName, failed.error, fifo);
    if (file == nullptr) {
        return failed;
    }
    PointsResult result = read(file);
    std::fclose(file);
    return result;
}

std::string shownInput(const std::string& fileName) {
    return fileName == "-" ? std::string("standard input") : shownName(fileName);
}

std::string pointsProblemMessage(const std::string& fileName, const PointsResult& result,
                                 const char* fileKind) {
    const std::string shown = shownInput(fileName);
    const char* message = "";
    // The cases are generated from HM_POINTS_OUTCOMES, so an outcome added to that list gets its
    // text here, but its message shape must be added to the switch below.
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
