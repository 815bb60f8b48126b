// hypermeridian-affine's plain functions: the points reader's table of files, the step values,
// the shortest round trip of the writer, and the projected hypermeridian against what the
// viewer's first frame sends to GL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "affine/figure.h"
#include "common/decimal.h"
#include "figure_input/line_reader.h"
#include "figure_input/off_reader.h"
#include "hyper/hypermeridian.h"
#include "hyper/projection.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/points_reader.h"
#include "hypermeridian-affine/run.h"
#include "tests/support/gl_test.h"
#include "tests/support/input_files.h"
#include "tests/support/moving_collection.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"

namespace {

// The text of a stream that a test wrote into, from the start.
std::string contents(std::FILE* file) {
    // Tests write through the file's descriptor, which leaves the shared position at the end, so
    // the rewind is what makes the text readable from its first byte. The fflush before it pushes
    // out anything still in the stream's own buffer.
    std::fflush(file);
    std::rewind(file);
    std::string all;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        all.append(buffer, n);
    }
    return all;
}

// A final newline closes the last line and adds no empty one, so the size is the number of lines
// the tests compare: "a\nb" and "a\nb\n" both give two, "a\n\n" gives "a" and "", and an empty
// text gives none. For a last line with no newline, end is npos and end - start is a huge length,
// which substr cuts to what is left.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Gives one field more than there are commas: an empty line is one empty field and "1,2," is
// three. So a row's size shows a missing or extra column, and the callers check it before they
// index the fields.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

using Groups = std::vector<std::vector<Point4>>;

// One file and what reading it must give. A line of 0 marks a file that reads, which works because
// the reader counts lines from 1; for any other line the groups are not looked at. The text is a
// std::string so that a row can hold a NUL byte.
struct PointsCase {
    const char* name;
    std::string text;
    Groups groups;         // when the file reads
    long long line = 0;    // when it does not: the line named
    const char* what = ""; // and what the message says
};
HM_ROW_PRINTS_ITS_NAME(PointsCase)

// n points numbered from `first`: (i, 0, 0, 0).
std::string numberedPoints(int first, int n) {
    // The number is in x, so a lost or swapped point shows in the comparison. Each line has its
    // newline, but the group stays open until the caller adds a blank line or the text ends.
    std::string text;
    for (int i = first; i < first + n; ++i) {
        text += std::to_string(i) + " 0 0 0\n";
    }
    return text;
}

// The blank line after each point closes its group, so n points make n groups; the last blank line
// must not start one more.
std::string groupsOfOne(int n) {
    std::string text;
    for (int g = 0; g < n; ++g) {
        text += "1 2 3 4\n\n";
    }
    return text;
}

// Walks the set's flat points with one running index, so the groups must lie in order with no gap,
// and the last check finds points beyond them. groupEnds holds running ends: {1, 3} is a group of
// one point and a group of two. The comparison is by value, so -0 passes for 0. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void expectGroups(const PointSet& set, const Groups& groups) {
    ASSERT_EQ(set.groupCount(), groups.size());
    std::size_t next = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        ASSERT_EQ(set.groupEnds[g] - set.groupBegin(g), groups[g].size()) << "group " << g;
        for (std::size_t i = 0; i < groups[g].size(); ++i, ++next) {
            const Point4& got = set.points[next];
            const Point4& want = groups[g][i];
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.q == want.q)
                << "group " << g << " point " << i;
        }
    }
    EXPECT_EQ(set.points.size(), next);
}

std::vector<PointsCase> pointsFiles() {
    return {
        {"spaces, tabs and commas",
         "1 2 3 4\n5,6,7,8\n-1.5e1\t+2 ,3 ,  .5\n",
         {{p4(1, 2, 3, 4), p4(5, 6, 7, 8), p4(-15, 2, 3, 0.5f)}}},
        {"blank lines make groups, never empty ones",
         "\n\n1 0 0 0\n \t\n\n0 1 0 0\n0 0 1 0\n\n",
         {{p4(1, 0, 0, 0)}, {p4(0, 1, 0, 0), p4(0, 0, 1, 0)}}},
        {"comments keep the group open",
         "# header\n1 1 1 1 # first\n   # aside\n2 2 2 2#second\n",
         {{p4(1, 1, 1, 1), p4(2, 2, 2, 2)}}},
        {"carriage returns are white space",
         "1 2 3 4\r\n\r\n5 6 7 8\r\n",
         {{p4(1, 2, 3, 4)}, {p4(5, 6, 7, 8)}}},
        {"no final newline", "1 2 3 4", {{p4(1, 2, 3, 4)}}},
        {"nothing at all", "", {}},
        {"only comments", "# a\n#b\n", {}},
        {"underflow keeps the nearest float", "1e-50 0 0 0\n", {{p4(0, 0, 0, 0)}}},
        {"a full figure",
         [] {
             // The blank line after each group also follows the last one, where it must not leave
             // an empty group at the end.
             std::string text;
             for (int g = 0; g < kFigureCapacity; ++g) {
                 text += numberedPoints(0, kGroupCapacity) + "\n";
             }
             return text;
         }(),
         [] {
             Groups groups(kFigureCapacity);
             for (auto& group : groups) {
                 for (int i = 0; i < kGroupCapacity; ++i) {
                     group.push_back(p4(static_cast<float>(i), 0, 0, 0));
                 }
             }
             return groups;
         }()},

        {"three numbers", "1 2 3 4\n1 2 3\n", {}, 2, "expected 4 numbers, found 3"},
        {"five numbers", "1 2 3 4 5\n", {}, 1, "more than 4 numbers"},
        {"comment after three", "1 2 3 # 4\n", {}, 1, "expected 4 numbers, found 3"},
        {"inf", "1 inf 3 4\n", {}, 1, "'inf' is not a decimal number"},
        {"nan", "nan 2 3 4\n", {}, 1, "'nan' is not a decimal number"},
        {"hexadecimal", "0x10 2 3 4\n", {}, 1, "'0x10' is not a decimal number"},
        {"beyond float", "1 2 3 1e39\n", {}, 1, "'1e39' is beyond the range of a float"},
        {"a bare exponent", "1 2 3 4e\n", {}, 1, "'4e' is not a decimal number"},
        {"leading comma", ",1 2 3 4\n", {}, 1, "a comma with no number before it"},
        {"two commas", "1,,2 3 4\n", {}, 1, "two commas with no number between them"},
        {"trailing comma", "1,2,3,4,\n", {}, 1, "a comma with no number after it"},
        {"control bytes are escaped",
         "1 2 3 \x1b[31m\n",
         {},
         1,
         "'\\x1b[31m' is not a decimal number"},
        {"a NUL byte", std::string("1 2 3 4\0\n", 9), {}, 1, "'4\\x00' is not a decimal number"},
        {"a long token is cut short",
         "1 2 3 " + std::string(60, '9') + "x\n",
         {},
         1,
         "'9999999999999999999999999999999999999999...' is not a decimal number"},
        {"a line past the capacity",
         "1 2 3 4\n" + std::string(kPointsLineCapacity + 1, ' '),
         {},
         2,
         "longer than 4096 bytes"},
        // Past the capacities of the toolkit's figure record, which the command no longer uses.
        {"more groups than a figure holds", groupsOfOne(kFigureCapacity + 1),
         Groups(kFigureCapacity + 1, {p4(1, 2, 3, 4)})},
        {"more points in a group than a figure's group holds",
         "\n" + numberedPoints(0, kGroupCapacity + 1),
         [] {
             // The loop runs to kGroupCapacity inclusive, one point more than the capacity, to
             // match numberedPoints(0, kGroupCapacity + 1) in the text. The blank line that opens
             // the text makes no group.
             Groups groups(1);
             for (int i = 0; i <= kGroupCapacity; ++i) {
                 groups[0].push_back(p4(static_cast<float>(i), 0, 0, 0));
             }
             return groups;
         }()},

        // The program's own CSV, recognised by its header line.
        {"own CSV, one step",
         "step,group,point,x,y,z,q\n0.5,0,0,1,2,3,4\n0.5,0,1,-1,0,1e-3,7\n0.5,1,0,2,2,2,2\n",
         {{p4(1, 2, 3, 4), p4(-1, 0, 1e-3f, 7)}, {p4(2, 2, 2, 2)}}},
        {"own CSV with CRLF line ends",
         "step,group,point,x,y,z,q\r\n0,0,0,1,2,3,4\r\n",
         {{p4(1, 2, 3, 4)}}},
        {"own CSV, header only", "step,group,point,x,y,z,q\n", {}},
        {"own CSV of two steps",
         "step,group,point,x,y,z,q\n0,0,0,1,2,3,4\n1,0,0,5,6,7,8\n",
         {},
         3,
         "a second step (1, after 0 from line 2) starts here: choose one with --from-step S"},
        {"own CSV, the same step twice",
         "step,group,point,x,y,z,q\n0,0,0,1,2,3,4\n0,0,0,1,2,3,4\n",
         {},
         3,
         "a second step (0, after 0 from line 2) starts here: choose one with --from-step S"},
        {"own CSV, a point skipped",
         "step,group,point,x,y,z,q\n0,0,0,1,2,3,4\n0,0,2,1,2,3,4\n",
         {},
         3,
         "group 0, point 2 after group 0, point 0 (rows as this program numbers them)"},
        {"own CSV, starting past the first point",
         "step,group,point,x,y,z,q\n0,0,1,1,2,3,4\n",
         {},
         2,
         "the first row of a step is group 0, point 1 (expected 0, 0)"},
        {"own CSV, the step changes inside",
         "step,group,point,x,y,z,q\n0,0,0,1,2,3,4\n1,0,1,1,2,3,4\n",
         {},
         3,
         "step 1 in the rows of step 0 (a step's rows start at group 0, point 0)"},
        {"own CSV, six fields",
         "step,group,point,x,y,z,q\n0,0,0,1,2,3\n",
         {},
         2,
         "expected 7 fields (step,group,point,x,y,z,q), found 6"},
        {"own CSV, eight fields",
         "step,group,point,x,y,z,q\n0,0,0,1,2,3,4,5\n",
         {},
         2,
         "more than 7 fields (step,group,point,x,y,z,q)"},
        {"own CSV, a bad coordinate",
         "step,group,point,x,y,z,q\n0,0,0,1,2,inf,4\n",
         {},
         2,
         "z 'inf' is not a decimal number"},
        {"own CSV, a negative group",
         "step,group,point,x,y,z,q\n0,-1,0,1,2,3,4\n",
         {},
         2,
         "group '-1' is not a whole number"},
        {"own CSV, a blank line",
         "step,group,point,x,y,z,q\n0,0,0,1,2,3,4\n\n",
         {},
         3,
         "expected 7 fields (step,group,point,x,y,z,q), found 1"},
        {"projected CSV",
         "step,group,point,x,y,z\n0,0,0,1,2,3\n",
         {},
         1,
         "a projected CSV (x, y, z) has no q to map; only this program's step,group,point,x,y,z,q "
         "is read back"},
    };
}

class PointsFileTest : public testing::TestWithParam<PointsCase> {};

// Each row runs the reader on a temporary file. A file that reads must give exactly the row's
// groups; a refused one must name the line and the message and leave the set empty, so a caller
// cannot go on with half a file.
TEST_P(PointsFileTest, ReadOrRefusedWithItsLine) {
    const PointsCase& c = GetParam();
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The length is given outright because one row has a NUL byte inside, where a write of a C
    // string would stop.
    std::fwrite(c.text.data(), 1, c.text.size(), file);
    std::rewind(file);
    PointSet set;
    // The set starts with one well-formed group of seven points, so a reader that appended to it,
    // or returned early without clearing it, would fail even on the empty file.
    set.points.resize(7); // left over from an earlier read
    set.groupEnds.push_back(7);
    const PointsResult result = readPoints(file, set);
    std::fclose(file);
    if (c.line == 0) {
        EXPECT_EQ(result.outcome, PointsOutcome::Complete) << result.what;
        expectGroups(set, c.groups);
    } else {
        EXPECT_EQ(result.outcome, PointsOutcome::BadLine);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.what, c.what);
        EXPECT_TRUE(set.points.empty() && set.groupEnds.empty())
            << "a refused file hands on no points";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PointsFileTest, testing::ValuesIn(pointsFiles()), RowName());

// A file that cannot be opened is told apart from one with a bad line, and the system's error
// number is handed on for the message. A folder counts as not opened with EISDIR, although on
// Linux opening a directory for reading succeeds by itself and only the read fails. The OFF reader
// reports in the same way.
TEST(PointsReaderTest, NamedFiles) {
    PointSet set;
    const PointsResult missing = readPointsFile("/nonexistent/points.txt", set);
    EXPECT_EQ(missing.outcome, PointsOutcome::NotOpened);
    EXPECT_EQ(missing.error, ENOENT);
    const PointsResult folder = readPointsFile("/tmp", set);
    EXPECT_EQ(folder.outcome, PointsOutcome::NotOpened);
    EXPECT_EQ(folder.error, EISDIR);
    const PointsResult off = readOffFile("/nonexistent/cube.off", set);
    EXPECT_EQ(off.outcome, PointsOutcome::NotOpened);
    EXPECT_EQ(off.error, ENOENT);
}

// The block reader hands back every line as it is, whatever falls on the edges of its 64 KB
// blocks: lines of the longest length taken (4096 bytes) and of one more, next to a block's end
// or across it, and a last line with no newline.
struct LineRow {
    const char* name;
    std::size_t before; // bytes of short lines before the long one
    std::size_t length; // the long line's length
    // When false, the long line ends with the file, and the reader must still hand it back, or
    // refuse it, as it would with a newline.
    bool newlineAtEnd;
};
HM_ROW_PRINTS_ITS_NAME(LineRow)

class LineReaderTest : public testing::TestWithParam<LineRow> {};

// The short lines stop at the first line end at or past `before`, so the long line can start a few
// bytes later than the figure given. For the row that ends on the block's end, 65536 - 4096 - 1 is
// 61439, the short lines reach 61440, and 61440 + 4096 is exactly 65536. For the one that starts
// 10 bytes before the block's end they come to 65526 with nothing over.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineReaderTest,
    testing::Values(LineRow{"the longest line first", 0, kPointsLineCapacity, true},
                    LineRow{"the longest line across the first block's end", 65536 - 100,
                            kPointsLineCapacity, true},
                    LineRow{"the longest line ending on the block's end",
                            65536 - kPointsLineCapacity - 1, kPointsLineCapacity, false},
                    LineRow{"one byte too many across the block's end", 65536 - 10,
                            kPointsLineCapacity + 1, true},
                    LineRow{"one byte too many, last, no newline", 3 * 65536,
                            kPointsLineCapacity + 1, false},
                    LineRow{"many blocks of short lines", 5 * 65536 + 17, 3, false}),
    RowName());

// Builds the text and the lines expected from it side by side, then reads until the reader returns
// something other than a line. That last result tells a normal end from a line past the capacity.
TEST_P(LineReaderTest, LinesAcrossBlocksAndTheCapacity) {
    const LineRow& r = GetParam();
    std::vector<std::string> want;
    std::string text;
    // The short lines count 0 to 999 and start again, so they are one to three bytes long and line
    // ends fall at shifting offsets. A line dropped, doubled or cut at a block's end then shows as
    // a wrong number.
    for (std::size_t n = 0; text.size() < r.before; ++n) {
        want.push_back(std::to_string(n % 1000));
        text += want.back() + "\n";
    }
    want.push_back(std::string(r.length, 'x'));
    text += want.back() + (r.newlineAtEnd ? "\n" : "");
    std::FILE* file = fileOf(text);
    ASSERT_NE(file, nullptr);
    LineReader lines(file);
    std::vector<std::string> got;
    const char* at = nullptr;
    std::size_t length = 0;
    LineReader::Got result;
    // The reader gives a pointer and a length, not a terminated string, so each line is copied
    // before the next call is made.
    while ((result = lines.next(at, length)) == LineReader::Got::Line) {
        got.emplace_back(at, length);
    }
    std::fclose(file);
    if (r.length <= static_cast<std::size_t>(kPointsLineCapacity)) {
        EXPECT_EQ(result, LineReader::Got::End);
        // The vectors are compared inside EXPECT_TRUE, so a failure prints the two counts and not
        // thousands of lines.
        EXPECT_TRUE(got == want) << got.size() << " lines of " << want.size();
    } else {
        // The long line is the last one wanted, so its number, counted from 1, is want.size(). It
        // is then taken off the list: the lines before it must have come through whole, and no
        // part of it may be handed over.
        EXPECT_EQ(result, LineReader::Got::TooLong);
        EXPECT_EQ(lines.line(), static_cast<long long>(want.size()));
        want.pop_back();
        EXPECT_TRUE(got == want) << got.size() << " lines of " << want.size();
    }
}

// --from-step S takes the first run of rows of step S, however written; the other runs must
// still be well formed.
struct StepRow {
    // As in PointsCase, a line of 0 marks a row that must read. The step is a float, already
    // converted, so it is matched by value and not by how the file writes it.
    const char* name;
    std::string text;
    float step;
    Groups groups;
    long long line;
    const char* what;
};
HM_ROW_PRINTS_ITS_NAME(StepRow)

std::vector<StepRow> stepRows() {
    const std::string csv = "step,group,point,x,y,z,q\n"
                            "0,0,0,1,1,1,1\n0,1,0,2,2,2,2\n"
                            "0.5,0,0,3,3,3,3\n0.5,0,1,4,4,4,4\n"
                            "0.5,0,0,5,5,5,5\n";
    return {
        {"the first step", csv, 0, {{p4(1, 1, 1, 1)}, {p4(2, 2, 2, 2)}}, 0, ""},
        {"written another way", csv, 0.50f, {{p4(3, 3, 3, 3), p4(4, 4, 4, 4)}}, 0, ""},
        {"-0 is 0", csv, -0.0f, {{p4(1, 1, 1, 1)}, {p4(2, 2, 2, 2)}}, 0, ""},
        {"a step that is not there", csv, 0.25f, {}, 6, "no rows of step 0.25"},
        {"a bad row after the step taken",
         csv + "0.5,0,2,1,1,1,1\n",
         0,
         {},
         7,
         "group 0, point 2 after group 0, point 0 (rows as this program numbers them)"},
        {"a points file",
         "1 2 3 4\n",
         0,
         {},
         1,
         "--from-step picks a step of this program's CSV, and this file does not start with its "
         "header step,group,point,x,y,z,q"},
    };
}

class CsvStepTest : public testing::TestWithParam<StepRow> {};

INSTANTIATE_TEST_SUITE_P(Rows, CsvStepTest, testing::ValuesIn(stepRows()), RowName());

// Runs readPoints with a step chosen. Without a choice the same reader refuses a file at its
// second step, as the rows of PointsFileTest show, so `given` has to be set for the value to
// count, even when the value is 0.
TEST_P(CsvStepTest, AStepOfAManyStepCsv) {
    const StepRow& r = GetParam();
    std::FILE* file = fileOf(r.text);
    ASSERT_NE(file, nullptr);
    PointSet set;
    StepChoice choice;
    choice.given = true;
    choice.value = r.step;
    const PointsResult result = readPoints(file, set, choice);
    std::fclose(file);
    if (r.line == 0) {
        EXPECT_EQ(result.outcome, PointsOutcome::Complete) << result.what;
        expectGroups(set, r.groups);
    } else {
        EXPECT_EQ(result.outcome, PointsOutcome::BadLine);
        EXPECT_EQ(result.line, r.line);
        EXPECT_EQ(result.what, r.what);
        EXPECT_TRUE(set.points.empty());
    }
}

// The edges come out as pairs with the smaller number first, in sorted order. The triangles run
// 1-2 one way and 2-1 the other, which must give one edge. The square 0, 3, 3, 4 gives 0-3, 3-4
// and the closing 4-0 as {0, 4}; its 3-3 joins a vertex to itself and gives none.
TEST(PointSetTest, FaceEdgesOnceEach) {
    PointSet set;
    set.points.resize(5);
    // Two triangles sharing the edge 1-2, and a square with a repeated vertex.
    set.faceVertices = {0, 1, 2, 2, 1, 3, 0, 3, 3, 4};
    set.faceEnds = {3, 6, 10};
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {
        {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {2, 3}, {3, 4}};
    EXPECT_EQ(faceEdges(set), want);
}

// The points reader's numbers are the C library's: every decimal string of the grammar converts
// to strtof's float to the bit, at the edges of the float range too (underflow kept as zero or
// a subnormal, overflow refused), and in many random forms.
void expectAsStrtof(const std::string& t) {
    // Only overflow makes strtof return infinity here, since the texts passed in hold no "inf".
    // Underflow returns zero or a subnormal and goes to the branch that must succeed.
    const float expected = std::strtof(t.c_str(), nullptr);
    // The 7 is a mark: a refused number must leave the caller's variable as it was.
    float got = 7;
    const NumberProblem problem = parseDecimalFloat(t.data(), t.size(), got);
    if (std::isinf(expected)) {
        EXPECT_EQ(problem, NumberProblem::OutOfRange) << t;
        EXPECT_EQ(got, 7) << t;
    } else {
        EXPECT_EQ(problem, NumberProblem::None) << t;
        // Comparing the bytes tells -0 from +0, which == would take as equal.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
            << t << ": " << got << " " << expected;
    }
}

class DecimalNumberTest : public testing::TestWithParam<const char*> {};

TEST_P(DecimalNumberTest, ConvertsAsStrtofDoes) {
    expectAsStrtof(GetParam());
}

// Several rows sit next to a rounding boundary. 3.40282356e38 is above the largest float but less
// than half a step above it, so it rounds down to it and is not refused. 7e-46 is just under half
// the smallest subnormal (about 1.4e-45) and becomes 0, while 1e-45 becomes that subnormal.
// 16777217 lies midway between two floats and goes to the even one, 16777216.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecimalNumberTest,
    testing::Values("0", "-0", "+0", "1", "+1.5", "-2.", ".25", "00012", "1e10", "1E-10",
                    "+3.4028234e38", "3.4028235e38", "3.40282356e38", "-3.40282356e38",
                    "1.17549435e-38", "1e-45", "1.4e-45", "7e-46", "1e-46", "1e-50", "-1e-50",
                    "0.1", "0.30000001192092896", "16777217", "123456789012345678901234567890",
                    "0.000000000000000000000000000000000001", "2.5e-1000", "9.999999e37"),
    [](const testing::TestParamInfo<const char*>& info) { return spelledTestName(info.param); });

// The seed is fixed, so a failure comes back on every run with the same text. The generator relies
// on unsigned wrap-around, and the shift by 8 drops its low bits, which repeat after short
// periods.
TEST(NumberTest, RandomDecimalNumbersConvertAsStrtofDoes) {
    unsigned seed = 99;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 20000; ++i) {
        // The sign is there about one time in three, and the whole part has 0 to 11 digits, so
        // forms such as ".5e3" occur. The fraction has at least one digit, so there is a number
        // even when the whole part is empty.
        std::string t = next(3) == 0 ? "-" : "";
        for (unsigned d = next(12); d > 0; --d) {
            t += static_cast<char>('0' + next(10));
        }
        t += ".";
        for (unsigned d = 1 + next(12); d > 0; --d) {
            t += static_cast<char>('0' + next(10));
        }
        // The exponent runs from -55 to 44. With up to 11 digits before the point, that reaches
        // past both ends of the float range, so overflow and underflow are tried as well as plain
        // numbers.
        t += "e" + std::to_string(static_cast<int>(next(100)) - 55);
        expectAsStrtof(t);
    }
}

struct StepValueRow {
    const char* name;
    float from, to;
    int count, i;
    float want;
};
HM_ROW_PRINTS_ITS_NAME(StepValueRow)

class StepValueTest : public testing::TestWithParam<StepValueRow> {};

// The comparison is exact: a value one float away from the one wanted fails, which a comparison
// with a tolerance would let through.
TEST_P(StepValueTest, EvenlySpacedInDoubleThenRounded) {
    const StepValueRow& r = GetParam();
    EXPECT_EQ(stepValue(r.from, r.to, r.count, r.i), r.want);
}

// `count` steps make count - 1 intervals, so the second of five over [0, 1] is 0.25, and a single
// step has no interval to divide by and takes the first end. In the tiny case, doubles near
// 30585.53125 are about 3.6e-12 apart, so from + (to - from) loses 7.78e-15 altogether and gives
// 0; the last step must therefore return `to` itself.
INSTANTIATE_TEST_SUITE_P(
    Rows, StepValueTest,
    testing::Values(
        StepValueRow{"first of five", 0, 1, 5, 0, 0},
        StepValueRow{"second of five", 0, 1, 5, 1, 0.25f},
        StepValueRow{"last of five", 0, 1, 5, 4, 1},
        StepValueRow{"middle of three across zero", -2, 2, 3, 1, 0},
        StepValueRow{"equal ends", 3, 3, 4, 2, 3},
        StepValueRow{"one step is the first end", 7.5f, -1, 1, 0, 7.5f},
        // 0.1f + (0.3f - 0.1f) / 2 is 0.2000000067 in double; the nearest float is 0.2f, while
        // the same sum in float arithmetic would round up to the next float.
        StepValueRow{"summed in double", 0.1f, 0.3f, 3, 1, 0.2f},
        // Count 1001 over [0, 1]: i / 1000 exactly in double, so i = 1 gives 0.001f.
        StepValueRow{"thousandths", 0, 1, 1001, 1, 0.001f},
        // 1e9 + (0.001 - 1e9) is 0.0010000467 in double: the ends are the given values.
        StepValueRow{"the last end as given", 1e9f, 0.001f, 2, 1, 0.001f},
        StepValueRow{"the last end as given when tiny", 30585.53125f, 7.784960386568712e-15f, 2, 1,
                     7.784960386568712e-15f},
        StepValueRow{"the first end as given", 1e9f, 0.001f, 3, 0, 1e9f}),
    RowName());

TEST(StepValueSum, TheFloatSumIsNotTheDoubleOne) {
    // Guards the "summed in double" row above: if the float sum also came to 0.2f, that row would
    // pass with either arithmetic and prove nothing.
    EXPECT_NE(0.1f + (0.3f - 0.1f) / 2, 0.2f) << "the float sum that the double sum avoids";
}

struct FloatRow {
    const char* name;
    float value;
};
HM_ROW_PRINTS_ITS_NAME(FloatRow)

class FloatsReadBackTest : public testing::TestWithParam<FloatRow> {};

// Writes the float and reads it back with the C library, so the digits must be enough to name that
// very float. The bytes are compared so that minus zero has to keep its sign. The float after one
// needs eight digits, 1.0000001; with six it would read back as 1.
TEST_P(FloatsReadBackTest, ToTheSameBits) {
    const float v = GetParam().value;
    char text[64];
    // appendFloat returns the place after its last character and the terminator is left to the
    // caller; without it strtof would read on into the unset rest of the buffer.
    char* end = appendFloat(text, v);
    *end = '\0';
    const float back = std::strtof(text, nullptr);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FloatsReadBackTest,
    testing::Values(FloatRow{"zero", 0.0f}, FloatRow{"minus zero", -0.0f}, FloatRow{"one", 1.0f},
                    FloatRow{"minus 1.6", -1.6f}, FloatRow{"a tenth", 0.1f},
                    FloatRow{"a third", 1.0f / 3.0f}, FloatRow{"2 to the 24 plus 1", 16777217.0f},
                    FloatRow{"largest", 3.4028235e38f}, FloatRow{"lowest", -3.4028235e38f},
                    FloatRow{"smallest normal", 1.17549435e-38f},
                    FloatRow{"smallest subnormal", 1.4e-45f},
                    FloatRow{"next after one", std::nextafter(1.0f, 2.0f)},
                    FloatRow{"minus 4.371139e-08", -4.371139e-08f},
                    FloatRow{"123456.789", 123456.789f}),
    RowName());

// The read-back rows show that there are enough digits; this shows that there are not too many.
// Nine significant digits of 0.1f would be 0.100000001, which also reads back but is longer than
// it need be. A whole value has no decimal point.
TEST(OutputTest, FloatsAreShortest) {
    // No trailing digits beyond what identifies the float.
    char text[64];
    *appendFloat(text, 0.1f) = '\0';
    EXPECT_STREQ(text, "0.1");
    *appendFloat(text, 2.0f) = '\0';
    EXPECT_STREQ(text, "2");
}

// Counts and indices as their digits; a negative number, which no count is, with its sign.
TEST(OutputTest, IntegersAreTheirDigits) {
    // The smallest long long has no positive counterpart: its digits, 9223372036854775808, are one
    // more than the largest value, so a writer that simply negated it would overflow. 4294967295
    // is the largest 32-bit unsigned number and must not turn negative on the way.
    const std::pair<long long, const char*> rows[] = {
        {0, "0"},
        {7, "7"},
        {4294967295LL, "4294967295"},
        {-5, "-5"},
        {std::numeric_limits<long long>::min(), "-9223372036854775808"},
        {std::numeric_limits<long long>::max(), "9223372036854775807"}};
    for (const auto& row : rows) {
        char text[32];
        *appendInt(text, row.first) = '\0';
        EXPECT_STREQ(text, row.second);
    }
}

// Writes to /dev/full, a Linux device, fail with ENOSPC, as on a full disk. The failure must be
// known before flush() is called, make flush() return false, and keep its error number for the
// message.
TEST(OutputTest, AFailedWriteIsKeptAndReported) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    OutputSink sink(fileno(full));
    // More than the buffer holds, so the write happens before the flush too.
    for (int i = 0; i < 100000; ++i) {
        sink.text("0,0,0,1,2,3,4\n");
    }
    EXPECT_TRUE(sink.failed());
    EXPECT_FALSE(sink.flush());
    EXPECT_EQ(sink.error(), ENOSPC);
    std::fclose(full);
}

// More points than a piece of the step loop and than a figure holds, in groups of many sizes,
// mapped at three steps: every row holds transformFigure's point to the bit, the points cut into
// figures of 90 groups of 90, and the reports are its "Matrix of Affine" prints, one a step.
TEST(StepsTest, AnySizeMapsAsTransformFigureDoes) {
    // Works out the answer a second way, by transformFigure on cuts of the same points, and
    // compares it with the rows that writeSteps wrote. The set's own groups do not match the cuts
    // of 90, so the test also shows that the cutting leaves no trace in the row numbers.
    PointSet set;
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The values run from -10000 / 997 to 10000 / 997, about 10 either way, and most are not
        // exact in binary, so a different order of rounding in the mapping would show in the last
        // bits. The order in which the four calls inside p4 run is up to the compiler; both sides
        // use the same stored points, so it does not matter.
        return static_cast<float>(static_cast<int>(seed >> 8) % 20001 - 10000) / 997.0f;
    };
    // The sizes go 1, 8, 15 and so on to 148 and 155, then 155 % 150 + 7 is 12 and they climb
    // again from there. Some groups are thus larger than 90 and cross from one group of a figure
    // into the next. The set ends with a whole group, at 20011 points or a little more.
    for (std::size_t size = 1; set.points.size() < 20011; size = size % 150 + 7) {
        for (std::size_t i = 0; i < size; ++i) {
            set.points.push_back(p4(next(), next(), next(), next()));
        }
        set.groupEnds.push_back(set.points.size());
    }
    const AffineCollection collection = movingCollection();
    CliOptions options;
    options.stepFrom = -1;
    options.stepTo = 2;
    options.stepCount = 3;

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::vector<std::string> reports;
    {
        // The reports are copied out while the capture is still in place, and the capture ends
        // with this block, before those made for the expected prints further down.
        TraceCapture capture;
        OutputSink sink(fileno(out));
        ASSERT_EQ(writeSteps(sink, options, set, collection).outcome, StepsOutcome::Written);
        reports = capture.lines();
    }
    const std::vector<std::string> lines = splitLines(contents(out));
    std::fclose(out);
    // One header line, then one row for each point at each of the three steps.
    ASSERT_EQ(lines.size(), 1 + 3 * set.points.size());

    std::vector<std::string> printed;
    // Starts past the header and runs on through steps and cuts without being set back, so the
    // rows must come step by step, with the points in the order of the set.
    std::size_t row = 1;
    for (int s = 0; s < 3; ++s) {
        const float step = stepValue(options.stepFrom, options.stepTo, 3, s);
        // 8100 is 90 groups of 90 points. The set of just over 20,000 points takes three cuts at
        // each step, the last one partly filled.
        for (std::size_t first = 0; first < set.points.size(); first += 8100) {
            static Figure figure;
            static Figure mapped;
            figure = Figure{};
            const std::size_t count = std::min<std::size_t>(8100, set.points.size() - first);
            // Point i of the cut goes to group i / 90, place i % 90: point 8099 is the last place
            // of group 89. The counts are set to the place plus one as points arrive, so a last
            // group that is not full ends with the right count.
            for (std::size_t i = 0; i < count; ++i) {
                PointGroup& group = figure.groups[i / 90];
                group.points[i % 90] = set.points[first + i];
                group.pointCount = static_cast<int>(i % 90 + 1);
                figure.groupCount = static_cast<int>(i / 90 + 1);
            }
            {
                TraceCapture capture;
                mapped = transformFigure(figure, collection, step);
                // transformFigure runs once a cut, but writeSteps must report once a step, however
                // many cuts its points take. Only the first cut's print is kept; keeping the
                // others would make three prints a step.
                if (first == 0) {
                    const std::vector<std::string> print = capture.lines();
                    printed.insert(printed.end(), print.begin(), print.end());
                }
            }
            for (std::size_t i = 0; i < count; ++i, ++row) {
                const Point4& want = mapped.groups[i / 90].points[i % 90];
                const std::vector<std::string> f = splitFields(lines[row]);
                ASSERT_EQ(f.size(), 7u);
                const float got[4] = {
                    std::strtof(f[3].c_str(), nullptr), std::strtof(f[4].c_str(), nullptr),
                    std::strtof(f[5].c_str(), nullptr), std::strtof(f[6].c_str(), nullptr)};
                // Compares the four floats as bytes, which rests on Point4 beginning with x, y, z
                // and q side by side in that order. The first difference ends the test, so a wrong
                // mapping does not print thousands of rows.
                ASSERT_EQ(std::memcmp(got, &want, sizeof got), 0)
                    << "step " << s << " point " << first + i << ": " << lines[row];
            }
        }
    }
    EXPECT_EQ(reports, printed);
    EXPECT_EQ(reports.size(), 3u * 9u);
    // The rows' numbering follows the set's groups.
    const std::vector<std::string> last = splitFields(lines.back());
    EXPECT_EQ(last[1], std::to_string(set.groupCount() - 1));
    EXPECT_EQ(last[2],
              std::to_string(set.points.size() - set.groupBegin(set.groupCount() - 1) - 1));
}

// A point that cannot be written stops the run before any byte of its step; a problem at the
// first step leaves the output empty, header and all.
PointSet noImageSet() {
    // Group 0 has one point and group 1 has two. Only the first point of group 1 starts away from
    // q = 0, at 0.5, so the rows below can choose which point meets the forbidden q first.
    PointSet set;
    set.points = {p4(0, 0, 0, 0), p4(1, 0, 0, 0.5f), p4(0, 1, 0, 0)};
    set.groupEnds = {1, 3};
    return set;
}

// The step is its number from 0, not its value, and the point is counted within its group. `lines`
// counts the header as well as the rows.
struct NoImageRow {
    const char* name;
    Projection projection;
    float eyeQ;
    float from, to;
    int count;
    int step;          // where it stops
    std::size_t group; // and which point
    std::size_t point;
    std::size_t lines; // written before it
};
HM_ROW_PRINTS_ITS_NAME(NoImageRow)

class NoImageTest : public testing::TestWithParam<NoImageRow> {};

// Each full step writes three rows. The first case completes step 0, so the header and three rows
// make 4 lines. In the second, the point at q = 0.5 is level with the eye before anything has
// moved, which leaves 0 lines. The third completes steps 0 and 1 for 1 + 2 * 3 = 7 lines.
INSTANTIATE_TEST_SUITE_P(Rows, NoImageTest,
                         testing::Values(
                             // At step 0.5 point (1, 0) is at q = 1, the pole's plane.
                             NoImageRow{"stereographic at the second step",
                                        Projection::Stereographic, 0, 0, 0.5f, 2, 1, 1, 0, 4},
                             NoImageRow{"perspective at the first step", Projection::Perspective,
                                        0.5f, 0, 1, 3, 0, 1, 0, 0},
                             // q = 2 at step 2 for the first point: its eye is at 2.
                             NoImageRow{"perspective at the third step", Projection::Perspective, 2,
                                        0, 2, 3, 2, 0, 0, 7}),
                         RowName());

TEST_P(NoImageTest, APointWithNoImageStopsBeforeItsStep) {
    const NoImageRow& r = GetParam();
    const PointSet set = noImageSet();
    AffineCollection collection; // translates along q by the step
    collection.clear();
    collection.setEntry(0, 5, 1, 0, 0, 0, 1, 0, 0);
    collection.count = 1;
    CliOptions options;
    options.quiet = true;
    options.shape.projection = r.projection;
    options.shape.eyeQ = r.eyeQ;
    options.stepFrom = r.from;
    options.stepTo = r.to;
    options.stepCount = r.count;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    OutputSink sink(fileno(out));
    const StepsResult result = writeSteps(sink, options, set, collection);
    EXPECT_EQ(result.outcome, StepsOutcome::NoImage);
    EXPECT_EQ(result.step, r.step);
    EXPECT_EQ(result.group, r.group);
    EXPECT_EQ(result.point, r.point);
    // The mapped point is an ordinary finite one and only its projection has no value; the next
    // test has the opposite case, where the flag is false.
    EXPECT_TRUE(result.mappedFinite);
    // The sink is still alive here, so the rows are in the file only if writeSteps has sent them
    // on before it returned.
    EXPECT_EQ(splitLines(contents(out)).size(), r.lines);
    std::fclose(out);
}

// A mapping beyond the range of a float, with no projection.
TEST(StepsTest, AMappingBeyondAFloatStopsAtTheFirstStep) {
    const PointSet set = noImageSet();
    AffineCollection huge;
    huge.clear();
    huge.setEntry(0, 1, 3e38f, 3e38f, 1, 1, 1, 0, 0);
    huge.count = 1;
    CliOptions options;
    options.quiet = true;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    OutputSink sink(fileno(out));
    const StepsResult result = writeSteps(sink, options, set, huge);
    EXPECT_EQ(result.outcome, StepsOutcome::NoImage);
    EXPECT_FALSE(result.mappedFinite);
    // The very first point, at the origin, already fails: an infinite factor times a zero
    // coordinate is not a number, not 0. So the stop does not wait for a point with a large
    // coordinate.
    EXPECT_EQ(result.group, 0u);
    EXPECT_EQ(result.point, 0u); // 0 times inf
    EXPECT_EQ(contents(out), "");
    std::fclose(out);
}

class HypermeridianOutputTest : public RecordingTest {};

// The program's --hypermeridian --project 2 0 0 1 under an empty collection, vertex for vertex
// against the viewer's own wireframe drawn on the recording GL: point (i, k) of the CSV is the
// first vertex of row k in strip i, and the CSV text reads back to the very float sent to GL.
TEST_F(HypermeridianOutputTest, ProjectedCsvIsTheViewersFirstFrame) {
    // Draws the figure with the viewer's code first, so the recorder holds one batch a strip, then
    // makes the same figure through the program's options and compares the two. The vector, the
    // empty collection and step 0 must be the same on both sides for the rows to match.
    Point4 vector;
    vector.set(2, 0, 0, 1);
    const AffineCollection empty;
    drawHypermeridian(vector, empty, 0);
    const std::vector<rec::Batch>& strips = rec::batches();
    ASSERT_EQ(strips.size(), static_cast<size_t>(kStripCount));

    CliOptions options;
    options.hypermeridian = true;
    options.shape.projection = Projection::Along;
    options.shape.vector = vector;
    PointSet set;
    // The set has the strips as its groups and the rows of a strip as its points, which is why a
    // CSV row's group and point fields are compared with i and k below.
    hypermeridianSet(set);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        TraceCapture capture; // the matrix print is not what this test reads
        OutputSink sink(fileno(out));
        ASSERT_EQ(writeSteps(sink, options, set, empty).outcome, StepsOutcome::Written);
        EXPECT_EQ(capture.lines().front(), "Matrix of Affine");
    }
    const std::vector<std::string> lines = splitLines(contents(out));
    std::fclose(out);
    // The step options are left at their defaults, and the count shows that they give a single
    // step: the header and one row for each sample. A projected file has six columns, with no q.
    ASSERT_EQ(lines.size(), static_cast<size_t>(1 + kStripCount * kRowCount));
    EXPECT_EQ(lines[0], "step,group,point,x,y,z");
    for (int i = 0; i < kStripCount; ++i) {
        ASSERT_EQ(strips[i].vertices.size(), static_cast<size_t>(3 * kRowCount));
        for (int k = 0; k < kRowCount; ++k) {
            SCOPED_TRACE(testing::Message() << "strip " << i << " row " << k);
            const std::vector<std::string> f = splitFields(lines[1 + i * kRowCount + k]);
            ASSERT_EQ(f.size(), 6u);
            EXPECT_EQ(f[0], "0");
            EXPECT_EQ(f[1], std::to_string(i));
            EXPECT_EQ(f[2], std::to_string(k));
            // A strip has three vertices for each row, so row k starts at vertex 3 * k. `given` is
            // what was passed to glVertex3d, before the model-view matrix; `placed` would include
            // the viewer's own transformations, which the CSV does not have.
            const std::array<double, 3>& given = strips[i].vertices[3 * k].given;
            for (int axis = 0; axis < 3; ++axis) {
                // Float equality: the identity product of the empty collection turns the -0 of
                // a sample (sin of a longitude past 180 degrees times sin 0) into +0, and GL
                // gets the sample's -0; every other value is the same float to the last bit.
                EXPECT_EQ(std::strtof(f[3 + axis].c_str(), nullptr),
                          static_cast<float>(given[axis]))
                    << "axis " << axis;
            }
        }
    }
}

} // namespace
