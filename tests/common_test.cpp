// Numeric helpers and the console format that every trace is built from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/escape.h"
#include "common/numeric.h"
#include "common/trace.h"
#include "tests/support/trace_capture.h"

namespace {

TEST(PowerOf, RepeatsSinglePrecisionSteps) {
    struct Case {
        float x;
        int n;
        float expected;
    } cases[] = {
        {10, 0, 1},
        {10, 2, 100},
        {2, 10, 1024},
        {10, -1, 1.0f / 10.0f},
        // 1/10/10 rounds twice in float; one division by 100 would round once.
        {10, -2, (1.0f / 10.0f) / 10.0f},
        {-3, 3, -27},
        {0, -1, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "^" << c.n);
        EXPECT_EQ(powerOf(c.x, c.n), c.expected);
    }
}

TEST(TruncateDecimals, TruncatesTheExactScaledProductTowardZero) {
    struct Case {
        float x;
        int n;
        float expected;
    } cases[] = {
        {1.239f, 2, 123.0f / 100.0f},
        {-1.239f, 2, -123.0f / 100.0f},
        // The float nearest 0.7 lies below it: 69.99999881 truncates to 69.
        {0.7f, 2, 69.0f / 100.0f},
        // The float nearest 0.01 is 0.00999999977648: 0.99999997 truncates to 0.
        {0.01f, 2, 0},
        {12.3456f, 2, 1234.0f / 100.0f},
        {-0.009f, 2, 0},
        {2.0999999f, 2, 209.0f / 100.0f},
        {-1.6f, 2, -160.0f / 100.0f},
        {5, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " to " << c.n);
        EXPECT_EQ(truncateDecimals(c.x, c.n), c.expected);
    }
}

TEST(TruncateDecimals, ReturnsValuesOutsideTheIntRangeUnchanged) {
    const float inf = std::numeric_limits<float>::infinity();
    // 21474836.47 * 100 is the last product that fits; one float step beyond it must not be
    // converted. 8.0530636e7 is the gizmo tip after ten presses of F.
    const float cases[] = {inf, -inf, 8.0530636e7f, -8.0530636e7f, 3e9f, 21474838.0f};
    for (float x : cases) {
        SCOPED_TRACE(x);
        EXPECT_EQ(truncateDecimals(x, 2), x);
    }
    EXPECT_TRUE(std::isnan(truncateDecimals(std::nanf(""), 2)));
    // Just inside the range still truncates.
    EXPECT_EQ(truncateDecimals(21474836.0f, 2), 21474836.0f);
    EXPECT_EQ(truncateDecimals(-21474836.0f, 2), -21474836.0f);
}

TEST(DegreesToRadians, UsesSinglePrecisionPi) {
    EXPECT_EQ(degreesToRadians(180), 3.1415927f);
    EXPECT_EQ(degreesToRadians(90), 1.5707964f);
    // 54 degrees: 54 * 3.14159274101257 / 180 = 0.942477822303772, nearest float.
    EXPECT_EQ(degreesToRadians(54), 0.94247782f);
}

TEST(Trace, WritesGeneralNotationAndFlushesEveryLine) {
    TraceCapture capture;
    traceFloat(2.0f);
    traceText(" ");
    traceFloat(-1.6f);
    traceText(" ");
    traceFloat(8.0530636e7f);
    traceText(" ");
    traceFloat(std::numeric_limits<float>::infinity());
    traceText(" ");
    traceInt(-15);
    traceEnd();
    traceLine("next");
    const std::vector<std::string> expected = {"2 -1.6 8.05306e+07 inf -15", "next"};
    EXPECT_EQ(capture.lines(), expected);
}

TEST(Escape, ShowsOutsideTextWithoutTerminalControls) {
    const struct Case {
        const char* name;
        std::string text, shown;
    } cases[] = {
        {"plain", "demo.txt", "demo.txt"},
        {"newline and escape", "a\nb\x1b[2J", "a\\x0ab\\x1b[2J"},
        {"delete and backslash", "x\x7f\\y", "x\\x7f\\\\y"},
        {"NUL inside", std::string("a\0b", 3), "a\\x00b"},
        // U+009B, the one-byte command introducer, in its UTF-8 form.
        {"C1 control",
         "x\xc2\x9b"
         "31m",
         "x\\xc2\\x9b31m"},
        // Letters beyond ASCII pass as they are, including those whose second byte is 0x80..0x9f.
        {"UTF-8 letters", "\xc3\xa9t\xc3\xa9 \xc4\x87", "\xc3\xa9t\xc3\xa9 \xc4\x87"},
        {"no-break space",
         "a\xc2\xa0"
         "b",
         "a\xc2\xa0"
         "b"},
        {"lone lead byte at the end", "a\xc2", "a\xc2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        forEachEscaped(c.text.data(), c.text.size(), [&](const char* piece) { out += piece; });
        EXPECT_EQ(out, c.shown);
    }
}

} // namespace
