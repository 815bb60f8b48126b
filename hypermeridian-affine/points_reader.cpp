// The points file reader. A line is read into a fixed buffer first and checked as a whole, so
// a problem is reported with the line it is on, and no partial figure is ever handed on.
#include "hypermeridian-affine/points_reader.h"

#include <cerrno>

#include "common/input_file.h"
#include "hypermeridian-affine/text.h"

namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

// A token as a message shows it: escaped, and cut short when long.
std::string shown(const char* token, std::size_t length) {
    constexpr std::size_t kShown = 40;
    std::string text(token, length < kShown ? length : kShown);
    return "'" + escaped(text) + (length > kShown ? "...'" : "'");
}

// Splits one line (comment already cut off) into its numbers. Returns "" when the line holds
// exactly four of them, or what is wrong; `found` is the count of numbers seen.
std::string parsePointLine(const char* s, std::size_t length, float (&value)[4], int& found) {
    found = 0;
    std::size_t i = 0;
    bool commaPending = false; // a comma was read and a number must follow it
    while (true) {
        while (i < length && isBlank(s[i])) {
            ++i;
        }
        if (i == length) {
            if (commaPending) {
                return "a comma with no number after it";
            }
            break;
        }
        if (s[i] == ',') {
            if (found == 0 || commaPending) {
                return found == 0 ? "a comma with no number before it"
                                  : "two commas with no number between them";
            }
            commaPending = true;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < length && !isBlank(s[i]) && s[i] != ',') {
            ++i;
        }
        if (found == 4) {
            return "more than 4 numbers";
        }
        float parsed = 0;
        const NumberProblem problem = parseDecimalFloat(s + start, i - start, parsed);
        if (problem != NumberProblem::None) {
            return shown(s + start, i - start) + " " + numberProblemText(problem);
        }
        value[found++] = parsed;
        commaPending = false;
    }
    if (found != 4) {
        return "expected 4 numbers, found " + std::to_string(found);
    }
    return "";
}

PointsResult badLine(long long line, std::string what, Figure& figure) {
    figure.groupCount = 0;
    PointsResult result;
    result.outcome = PointsOutcome::BadLine;
    result.line = line;
    result.what = std::move(what);
    return result;
}

} // namespace

PointsResult readPoints(std::FILE* file, Figure& figure) {
    figure.groupCount = 0;
    char line[kPointsLineCapacity];
    long long number = 0;
    bool groupOpen = false; // the last group takes the next point
    bool atEnd = false;
    while (!atEnd) {
        // One line into the buffer; past the capacity the line is a problem at once, so an
        // endless line costs nothing more than its first kPointsLineCapacity bytes.
        std::size_t length = 0;
        int ch = std::getc(file);
        if (ch == EOF) {
            break;
        }
        ++number;
        bool tooLong = false;
        while (ch != EOF && ch != '\n') {
            if (length == static_cast<std::size_t>(kPointsLineCapacity)) {
                tooLong = true;
                break;
            }
            line[length++] = static_cast<char>(ch);
            ch = std::getc(file);
        }
        atEnd = ch == EOF;
        if (tooLong) {
            return badLine(number, "longer than " + std::to_string(kPointsLineCapacity) + " bytes",
                           figure);
        }
        std::size_t content = 0;
        while (content < length && line[content] != '#') {
            ++content;
        }
        std::size_t firstByte = 0;
        while (firstByte < length && isBlank(line[firstByte])) {
            ++firstByte;
        }
        if (firstByte == length) {
            groupOpen = false; // a blank line ends the group
            continue;
        }
        if (line[firstByte] == '#') {
            continue; // a comment line keeps the group open
        }
        float value[4];
        int found = 0;
        const std::string problem = parsePointLine(line, content, value, found);
        if (!problem.empty()) {
            return badLine(number, problem, figure);
        }
        if (!groupOpen) {
            if (figure.groupCount == kFigureCapacity) {
                return badLine(number,
                               "more than " + std::to_string(kFigureCapacity) +
                                   " groups (a figure holds at most " +
                                   std::to_string(kFigureCapacity) + ")",
                               figure);
            }
            figure.groups[figure.groupCount].pointCount = 0;
            ++figure.groupCount;
            groupOpen = true;
        }
        PointGroup& group = figure.groups[figure.groupCount - 1];
        if (group.pointCount == kGroupCapacity) {
            return badLine(number,
                           "more than " + std::to_string(kGroupCapacity) +
                               " points in one group (a group holds at most " +
                               std::to_string(kGroupCapacity) + ")",
                           figure);
        }
        group.points[group.pointCount++].set(value[0], value[1], value[2], value[3]);
    }
    if (std::ferror(file)) {
        figure.groupCount = 0;
        PointsResult result;
        result.outcome = PointsOutcome::ReadError;
        result.error = errno != 0 ? errno : EIO;
        return result;
    }
    return PointsResult{};
}

PointsResult readPointsFile(const char* fileName, Figure& figure) {
    figure.groupCount = 0;
    PointsResult failed;
    failed.outcome = PointsOutcome::NotOpened;
    if (fileName[0] == '-' && fileName[1] == '\0') {
        errno = 0;
        return readPoints(stdin, figure);
    }
    std::FILE* file = openForReading(fileName, failed.error);
    if (file == nullptr) {
        return failed;
    }
    errno = 0;
    PointsResult result = readPoints(file, figure);
    std::fclose(file);
    return result;
}
