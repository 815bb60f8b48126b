// hypermeridian-affine's plain functions: the points reader's table of files, the step values,
// the shortest round trip of the writer, and the projected hypermeridian against what the
// viewer's first frame sends to GL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hyper/hypermeridian.h"
#include "hyper/projection.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/points_reader.h"
#include "hypermeridian-affine/run.h"
#include "tests/support/gl_test.h"
#include "tests/support/trace_capture.h"

namespace {

// The text of a stream that a test wrote into, from the start.
std::string contents(std::FILE* file) {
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

struct PointsCase {
    const char* name;
    std::string text;
    Groups groups;         // when the file reads
    long long line = 0;    // when it does not: the line named
    const char* what = ""; // and what the message says
};

Point4 p4(float x, float y, float z, float q) {
    Point4 p;
    p.set(x, y, z, q);
    return p;
}

// n points numbered from `first`: (i, 0, 0, 0).
std::string numberedPoints(int first, int n) {
    std::string text;
    for (int i = first; i < first + n; ++i) {
        text += std::to_string(i) + " 0 0 0\n";
    }
    return text;
}

std::string groupsOfOne(int n) {
    std::string text;
    for (int g = 0; g < n; ++g) {
        text += "1 2 3 4\n\n";
    }
    return text;
}

TEST(PointsReaderTest, FilesReadOrRefusedWithTheirLine) {
    const PointsCase cases[] = {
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
        {"one group too many",
         groupsOfOne(kFigureCapacity + 1),
         {},
         2 * kFigureCapacity + 1,
         "more than 90 groups (a figure holds at most 90)"},
        {"one point too many",
         "\n" + numberedPoints(0, kGroupCapacity + 1),
         {},
         kGroupCapacity + 2,
         "more than 90 points in one group (a group holds at most 90)"},
    };
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), file);
        std::rewind(file);
        static Figure figure;
        figure.groupCount = 7; // left over from an earlier read
        const PointsResult result = readPoints(file, figure);
        std::fclose(file);
        if (c.line == 0) {
            EXPECT_EQ(result.outcome, PointsOutcome::Complete) << result.what;
            ASSERT_EQ(figure.groupCount, static_cast<int>(c.groups.size()));
            for (int g = 0; g < figure.groupCount; ++g) {
                const PointGroup& group = figure.groups[g];
                ASSERT_EQ(group.pointCount, static_cast<int>(c.groups[g].size()));
                for (int i = 0; i < group.pointCount; ++i) {
                    const Point4& got = group.points[i];
                    const Point4& want = c.groups[g][i];
                    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z &&
                                got.q == want.q)
                        << "group " << g << " point " << i;
                }
            }
        } else {
            EXPECT_EQ(result.outcome, PointsOutcome::BadLine);
            EXPECT_EQ(result.line, c.line);
            EXPECT_EQ(result.what, c.what);
            EXPECT_EQ(figure.groupCount, 0) << "a refused file hands on no points";
        }
    }
}

TEST(PointsReaderTest, NamedFiles) {
    Figure* figure = new Figure;
    const PointsResult missing = readPointsFile("/nonexistent/points.txt", *figure);
    EXPECT_EQ(missing.outcome, PointsOutcome::NotOpened);
    EXPECT_EQ(missing.error, ENOENT);
    const PointsResult folder = readPointsFile("/tmp", *figure);
    EXPECT_EQ(folder.outcome, PointsOutcome::NotOpened);
    EXPECT_EQ(folder.error, EISDIR);
    delete figure;
}

TEST(StepValueTest, EvenlySpacedInDoubleThenRounded) {
    struct Row {
        float from, to;
        int count, i;
        float want;
    };
    const Row rows[] = {
        {0, 1, 5, 0, 0},
        {0, 1, 5, 1, 0.25f},
        {0, 1, 5, 4, 1},
        {-2, 2, 3, 1, 0},
        {3, 3, 4, 2, 3},
        {7.5f, -1, 1, 0, 7.5f},
        // 0.1f + (0.3f - 0.1f) / 2 is 0.2000000067 in double; the nearest float is 0.2f, while
        // the same sum in float arithmetic would round up to the next float.
        {0.1f, 0.3f, 3, 1, 0.2f},
        // Count 1001 over [0, 1]: i / 1000 exactly in double, so i = 1 gives 0.001f.
        {0, 1, 1001, 1, 0.001f},
        // 1e9 + (0.001 - 1e9) is 0.0010000467 in double: the ends are the given values.
        {1e9f, 0.001f, 2, 1, 0.001f},
        {30585.53125f, 7.784960386568712e-15f, 2, 1, 7.784960386568712e-15f},
        {1e9f, 0.001f, 3, 0, 1e9f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " " << r.to << " " << r.count << " " << r.i);
        EXPECT_EQ(stepValue(r.from, r.to, r.count, r.i), r.want);
    }
    EXPECT_NE(0.1f + (0.3f - 0.1f) / 2, 0.2f) << "the float sum that the double sum avoids";
}

TEST(OutputTest, FloatsReadBackToTheSameBits) {
    const float values[] = {
        0.0f,           -0.0f,           1.0f,        -1.6f,
        0.1f,           1.0f / 3.0f,     16777217.0f, 3.4028235e38f,
        -3.4028235e38f, 1.17549435e-38f, 1.4e-45f,    std::nextafter(1.0f, 2.0f),
        -4.371139e-08f, 123456.789f};
    for (const float v : values) {
        char text[64];
        char* end = appendFloat(text, v);
        *end = '\0';
        const float back = std::strtof(text, nullptr);
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
    // Shortest: no trailing digits beyond what identifies the float.
    char text[64];
    *appendFloat(text, 0.1f) = '\0';
    EXPECT_STREQ(text, "0.1");
    *appendFloat(text, 2.0f) = '\0';
    EXPECT_STREQ(text, "2");
}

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

class HypermeridianOutputTest : public RecordingTest {};

// The program's --hypermeridian --project 2 0 0 1 under an empty collection, vertex for vertex
// against the viewer's own wireframe drawn on the recording GL: point (i, k) of the CSV is the
// first vertex of row k in strip i, and the CSV text reads back to the very float sent to GL.
TEST_F(HypermeridianOutputTest, ProjectedCsvIsTheViewersFirstFrame) {
    Point4 vector;
    vector.set(2, 0, 0, 1);
    const AffineCollection empty;
    drawHypermeridian(vector, empty, 0);
    const std::vector<rec::Batch>& strips = rec::batches();
    ASSERT_EQ(strips.size(), static_cast<size_t>(kStripCount));

    CliOptions options;
    options.hypermeridian = true;
    options.shape.project = true;
    options.shape.vector = vector;
    static Figure figure;
    hypermeridianFigure(figure);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        TraceCapture capture; // the matrix print is not what this test reads
        OutputSink sink(fileno(out));
        ASSERT_TRUE(writeSteps(sink, options, figure, empty));
        EXPECT_EQ(capture.lines().front(), "Matrix of Affine");
    }
    const std::vector<std::string> lines = splitLines(contents(out));
    std::fclose(out);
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
