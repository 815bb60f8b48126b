// The bytes of the console trace's numbers: floats in %g's general notation (six significant
// digits, of the float widened to double), ints in decimal, and a flush at the end of each line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/trace.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"

namespace {

std::string printfG(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string traced(float value) {
    TraceCapture capture;
    traceFloat(value);
    return capture.text();
}

struct AwkwardRow {
    const char* name;
    float value;
    const char* expected; // worked out by hand from %g's rules
};
HM_ROW_PRINTS_ITS_NAME(AwkwardRow)

std::vector<AwkwardRow> awkwardRows() {
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"zero", 0.0f, "0"},
        {"minus zero", -0.0f, "-0"},
        {"1e-5 rounds up", 1e-5f, "1e-05"},            // 9.99999974738e-06 rounds up to one digit
        {"exponent -4 fixed", 0.0001f, "0.0001"},      // exponent -4 still takes the fixed form
        {"exponent -5 not", 0.00001234f, "1.234e-05"}, // exponent -5 does not
        {"six digits", 123456.0f, "123456"},
        {"seven digits", 1234567.0f, "1.23457e+06"}, // a seventh digit forces the exponent
        {"rounds into the seventh digit", 999999.5f, "1e+06"}, // rounds up into the seventh digit
        {"2.0999999", 2.0999999f, "2.1"},
        {"minus 1.6", -1.6f, "-1.6"},
        {"a tenth", 0.1f, "0.1"}, // 0.100000001490116 as a double
        {"two", 2.0f, "2"},
        {"infinity", inf, "inf"},
        {"minus infinity", -inf, "-inf"},
        {"nan", std::nanf(""), "nan"},
        {"minus nan", -std::nanf(""), "-nan"},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {"its negative", -std::numeric_limits<float>::denorm_min(), "-1.4013e-45"},
        {"largest subnormal", 1.1754942e-38f, "1.17549e-38"}, // the largest subnormal
        {"smallest normal", std::numeric_limits<float>::min(), "1.17549e-38"},
        {"largest", std::numeric_limits<float>::max(), "3.40282e+38"},
        {"lowest", -std::numeric_limits<float>::max(), "-3.40282e+38"},
        {"the gizmo tip after ten F", 8.0530636e7f, "8.05306e+07"},
    };
}

class AwkwardFloatTest : public testing::TestWithParam<AwkwardRow> {};

TEST_P(AwkwardFloatTest, WrittenAsPercentG) {
    const AwkwardRow& c = GetParam();
    EXPECT_EQ(traced(c.value), c.expected);
    EXPECT_EQ(printfG(c.value), c.expected); // the table itself holds to the C library
}

INSTANTIATE_TEST_SUITE_P(Rows, AwkwardFloatTest, testing::ValuesIn(awkwardRows()), RowName());

TEST(TraceFormat, RandomBitPatternsAreWrittenAsPercentG) {
    // Every class of float turns up among random bit patterns: NaNs of both signs and any
    // payload, subnormals, and every exponent.
    std::mt19937 random(6);
    TraceCapture capture;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        traceFloat(value);
        traceText(" ");
        expected += printfG(value) + " ";
    }
    EXPECT_EQ(capture.text(), expected);
}

TEST(TraceFormat, IntsAreWrittenInDecimal) {
    const int cases[] = {
        0, 7, -15, 2583, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int value : cases) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%d", value);
        TraceCapture capture;
        traceInt(value);
        EXPECT_EQ(capture.text(), expected);
    }
}

TEST(TraceFormat, EveryLineReachesTheFileWhenItEnds) {
    // Read the file beside stdio's buffer: a line is there once it ends, before anyone else
    // flushes; a piece of a line still waits in the buffer.
    std::FILE* file = std::tmpfile();
    traceStream = file;
    const auto onDisk = [file] {
        char buffer[64];
        const ssize_t n = pread(fileno(file), buffer, sizeof buffer, 0);
        return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    traceFloat(-1.6f);
    traceText("\t");
    EXPECT_EQ(onDisk(), "");
    traceInt(3);
    traceEnd();
    EXPECT_EQ(onDisk(), "-1.6\t3\n");
    traceLine("next");
    EXPECT_EQ(onDisk(), "-1.6\t3\nnext\n");
    traceStream = stdout;
    std::fclose(file);
}

} // namespace
