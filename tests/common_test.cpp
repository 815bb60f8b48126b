// Numeric helpers and the console format that every trace is built from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "common/decimal.h"
#include "common/escape.h"
#include "common/number_text.h"
#include "common/numeric.h"
#include "common/trace.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"

namespace {

struct PowerRow {
    const char* name;
    float x;
    int n;
    float expected;
};
HM_ROW_PRINTS_ITS_NAME(PowerRow)

std::vector<PowerRow> powerRows() {
    return {
        {"10 to the 0", 10, 0, 1},
        {"10 to the 2", 10, 2, 100},
        {"2 to the 10", 2, 10, 1024},
        {"10 to the minus 1", 10, -1, 1.0f / 10.0f},
        // 1/10/10 rounds twice in float; one division by 100 would round once.
        {"10 to the minus 2", 10, -2, (1.0f / 10.0f) / 10.0f},
        {"minus 3 cubed", -3, 3, -27},
        {"0 to the minus 1", 0, -1, std::numeric_limits<float>::infinity()},
    };
}

class PowerOfTest : public testing::TestWithParam<PowerRow> {};

TEST_P(PowerOfTest, RepeatsSinglePrecisionSteps) {
    const PowerRow& c = GetParam();
    EXPECT_EQ(powerOf(c.x, c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, PowerOfTest, testing::ValuesIn(powerRows()), RowName());

struct TruncateRow {
    const char* name;
    float x;
    int n;
    float expected;
};
HM_ROW_PRINTS_ITS_NAME(TruncateRow)

std::vector<TruncateRow> truncateRows() {
    return {
        {"1.239", 1.239f, 2, 123.0f / 100.0f},
        {"minus 1.239", -1.239f, 2, -123.0f / 100.0f},
        // The float nearest 0.7 lies below it: 69.99999881 truncates to 69.
        {"0.7 lies below", 0.7f, 2, 69.0f / 100.0f},
        // The float nearest 0.01 is 0.00999999977648: 0.99999997 truncates to 0.
        {"0.01 lies below", 0.01f, 2, 0},
        {"12.3456", 12.3456f, 2, 1234.0f / 100.0f},
        {"minus 0.009", -0.009f, 2, 0},
        {"2.0999999", 2.0999999f, 2, 209.0f / 100.0f},
        {"minus 1.6", -1.6f, 2, -160.0f / 100.0f},
        {"to whole numbers", 5, 0, 5},
    };
}

class TruncateDecimalsTest : public testing::TestWithParam<TruncateRow> {};

TEST_P(TruncateDecimalsTest, TruncatesTheExactScaledProductTowardZero) {
    const TruncateRow& c = GetParam();
    EXPECT_EQ(truncateDecimals(c.x, c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TruncateDecimalsTest, testing::ValuesIn(truncateRows()), RowName());

struct UntouchedRow {
    const char* name;
    float x;
};
HM_ROW_PRINTS_ITS_NAME(UntouchedRow)

class TruncateDecimalsOutsideTest : public testing::TestWithParam<UntouchedRow> {};

TEST_P(TruncateDecimalsOutsideTest, ReturnsValuesOutsideTheIntRangeUnchanged) {
    EXPECT_EQ(truncateDecimals(GetParam().x, 2), GetParam().x);
}

// 21474836.47 * 100 is the last product that fits; one float step beyond it must not be
// converted. 8.0530636e7 is the gizmo tip after ten presses of F.
INSTANTIATE_TEST_SUITE_P(
    Rows, TruncateDecimalsOutsideTest,
    testing::Values(UntouchedRow{"infinity", std::numeric_limits<float>::infinity()},
                    UntouchedRow{"minus infinity", -std::numeric_limits<float>::infinity()},
                    UntouchedRow{"the gizmo tip after ten F", 8.0530636e7f},
                    UntouchedRow{"its negative", -8.0530636e7f}, UntouchedRow{"3e9", 3e9f},
                    UntouchedRow{"one past the last fitting", 21474838.0f}),
    RowName());

TEST(TruncateDecimals, NanAndTheEdgeOfTheIntRange) {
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

struct EscapeRow {
    const char* name;
    std::string text, shown;
};
HM_ROW_PRINTS_ITS_NAME(EscapeRow)

std::vector<EscapeRow> escapeRows() {
    return {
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
        // The first and the last C1 control, and the letters just past them.
        {"U+0080", "\xc2\x80", "\\xc2\\x80"},
        {"U+009F", "\xc2\x9f", "\\xc2\\x9f"},
        {"U+00A1", "\xc2\xa1", "\xc2\xa1"},
        {"U+007F and U+00BF", "\x7f\xc2\xbf", "\\x7f\xc2\xbf"},
        // A C1 byte on its own is a command to an 8-bit terminal; inside a longer UTF-8 letter
        // it is not.
        {"lone 0x9b",
         "x\x9b"
         "31m",
         "x\\x9b31m"},
        {"lone 0x80 and 0x9f", "\x80\x9f", "\\x80\\x9f"},
        {"0x9b inside a letter", "\xe2\x9b\x84", "\xe2\x9b\x84"},
        {"0x9b after a cut letter", "\xe2\x9b", "\xe2\\x9b"},
        {"overlong NUL", "\xc0\x80", "\xc0\\x80"},
        {"byte-order mark",
         "\xef\xbb\xbf"
         "2",
         "\\xef\\xbb\\xbf"
         "2"},
        {"a neighbour of the mark", "\xef\xbb\xbe", "\xef\xbb\xbe"},
    };
}

class EscapeTest : public testing::TestWithParam<EscapeRow> {};

TEST_P(EscapeTest, ShowsOutsideTextWithoutTerminalControls) {
    const EscapeRow& c = GetParam();
    std::string out;
    forEachEscaped(c.text.data(), c.text.size(), [&](const char* piece) { out += piece; });
    EXPECT_EQ(out, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, EscapeTest, testing::ValuesIn(escapeRows()), RowName());

// The one decimal grammar: what reads, to which float, and what is refused and why. The floats
// are the nearest ones to the decimal values, written as float literals by hand.
struct GrammarRow {
    std::string text;
    NumberProblem problem;
    float value;
    double doubleValue = 0; // for the rows read as doubles
};

void PrintTo(const GrammarRow& row, std::ostream* os) {
    *os << spelledTestName(row.text);
}

std::vector<GrammarRow> grammarRows() {
    return {
        {"0", NumberProblem::None, 0},
        {"-1.5", NumberProblem::None, -1.5f},
        {"+2", NumberProblem::None, 2},
        {".5", NumberProblem::None, 0.5f},
        {"5.", NumberProblem::None, 5},
        {"1e3", NumberProblem::None, 1000},
        {"2.5E-1", NumberProblem::None, 0.25f},
        {"1e+2", NumberProblem::None, 100},
        {"0.1", NumberProblem::None, 0.1f},
        {"3.4028235e38", NumberProblem::None, 3.4028235e38f},
        {"1e-50", NumberProblem::None, 0},
        {"1e-45", NumberProblem::None, 1.4e-45f},
        // Longer than any stack copy: still the nearest float.
        {"1." + std::string(200, '0') + "1", NumberProblem::None, 1},
        {"", NumberProblem::NotANumber, 0},
        {"-", NumberProblem::NotANumber, 0},
        {".", NumberProblem::NotANumber, 0},
        {"e5", NumberProblem::NotANumber, 0},
        {"1e", NumberProblem::NotANumber, 0},
        {"1e+", NumberProblem::NotANumber, 0},
        {"--1", NumberProblem::NotANumber, 0},
        {"+-1", NumberProblem::NotANumber, 0},
        {"-+1", NumberProblem::NotANumber, 0},
        {"+", NumberProblem::NotANumber, 0},
        {"-inf", NumberProblem::NotANumber, 0},
        {"+nan", NumberProblem::NotANumber, 0},
        {"1.2.3", NumberProblem::NotANumber, 0},
        {"inf", NumberProblem::NotANumber, 0},
        {"nan", NumberProblem::NotANumber, 0},
        {"0x10", NumberProblem::NotANumber, 0},
        {" 1", NumberProblem::NotANumber, 0},
        {"1 ", NumberProblem::NotANumber, 0},
        {"O", NumberProblem::NotANumber, 0},
        {std::string("1\0", 2), NumberProblem::NotANumber, 0},
        {"1e39", NumberProblem::OutOfRange, 0},
        {"-3.5e38", NumberProblem::OutOfRange, 0},
    };
}

class DecimalGrammarTest : public testing::TestWithParam<GrammarRow> {};

TEST_P(DecimalGrammarTest, ReadsWhatAPersonWritesAndNothingElse) {
    const GrammarRow& c = GetParam();
    float value = 7;
    EXPECT_EQ(parseDecimalFloat(c.text.data(), c.text.size(), value), c.problem);
    EXPECT_EQ(value, c.problem == NumberProblem::None ? c.value : 7)
        << "a refused text leaves the value alone";
}

INSTANTIATE_TEST_SUITE_P(Rows, DecimalGrammarTest, testing::ValuesIn(grammarRows()),
                         [](const testing::TestParamInfo<GrammarRow>& info) {
                             return spelledTestName(info.param.text);
                         });

// The same grammar in double, for numbers divided before they are rounded to a float: 2e-40
// keeps all its digits, 1e39 is in range, only past a double's range is a number refused.
class DecimalDoubleTest : public testing::TestWithParam<GrammarRow> {};

TEST_P(DecimalDoubleTest, ReadsTheGrammarToADouble) {
    const GrammarRow& c = GetParam();
    double value = 7;
    EXPECT_EQ(parseDecimalDouble(c.text.data(), c.text.size(), value), c.problem);
    if (c.problem == NumberProblem::None) {
        EXPECT_EQ(value, c.doubleValue);
        EXPECT_EQ(std::signbit(value), std::signbit(c.doubleValue));
    } else {
        EXPECT_EQ(value, 7) << "a refused text leaves the value alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DecimalDoubleTest,
                         testing::Values(GrammarRow{"2e-40", NumberProblem::None, 0, 2e-40},
                                         GrammarRow{"+1e39", NumberProblem::None, 0, 1e39},
                                         GrammarRow{"0.1", NumberProblem::None, 0, 0.1},
                                         GrammarRow{"-1e-400", NumberProblem::None, 0, -0.0},
                                         GrammarRow{"1e309", NumberProblem::OutOfRange, 0, 0},
                                         GrammarRow{"+-1", NumberProblem::NotANumber, 0, 0},
                                         GrammarRow{"inf", NumberProblem::NotANumber, 0, 0}),
                         [](const testing::TestParamInfo<GrammarRow>& info) {
                             return spelledTestName(info.param.text);
                         });

// The readers' one pass: a number read from where it starts to where it ends, the rest left to
// the caller; nothing read where the text starts with no number of the grammar, or with one
// that leaves the range (which parseDecimalFloat then reads or names).
struct DecimalReadRow {
    std::string text;
    int taken; // bytes read, or -1 for none
    float value;
};

void PrintTo(const DecimalReadRow& row, std::ostream* os) {
    *os << spelledTestName(row.text);
}

class ReadDecimalTest : public testing::TestWithParam<DecimalReadRow> {};

TEST_P(ReadDecimalTest, ReadsToTheNumbersEnd) {
    const DecimalReadRow& c = GetParam();
    float value = 7;
    const char* text = c.text.data();
    const char* after = readDecimalFloat(text, text + c.text.size(), value);
    if (c.taken < 0) {
        EXPECT_EQ(after, nullptr);
        EXPECT_EQ(value, 7) << "nothing read leaves the value alone";
    } else {
        EXPECT_EQ(after, text + c.taken);
        EXPECT_EQ(value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadDecimalTest,
                         testing::Values(DecimalReadRow{"1.5 2", 3, 1.5f},
                                         DecimalReadRow{"-2e3,", 4, -2000},
                                         DecimalReadRow{"+.5#", 3, 0.5f}, DecimalReadRow{"7", 1, 7},
                                         DecimalReadRow{"5.x", 2, 5}, DecimalReadRow{"1e", 1, 1},
                                         DecimalReadRow{"1e+x", 1, 1}, DecimalReadRow{"inf", -1, 0},
                                         DecimalReadRow{"-nan", -1, 0},
                                         DecimalReadRow{"+-1", -1, 0}, DecimalReadRow{"--1", -1, 0},
                                         DecimalReadRow{".", -1, 0}, DecimalReadRow{"x1", -1, 0},
                                         DecimalReadRow{"", -1, 0}, DecimalReadRow{"1e-50", -1, 0},
                                         DecimalReadRow{"1e39", -1, 0}),
                         [](const testing::TestParamInfo<DecimalReadRow>& info) {
                             return spelledTestName(info.param.text);
                         });

TEST(DecimalGrammar, NamesItsProblems) {
    EXPECT_STREQ(numberProblemText(NumberProblem::NotANumber), "is not a decimal number");
    EXPECT_STREQ(numberProblemText(NumberProblem::OutOfRange), "is beyond the range of a float");
}

// The shortest text that reads back as the same float, for the tool's data and messages and the
// Python module's errors; NaN of either sign is "nan", as Python writes it.
struct FloatTextRow {
    const char* name;
    float value;
    const char* text;
};

// A row shows as its name, not as its bytes.
void PrintTo(const FloatTextRow& row, std::ostream* out) {
    *out << row.name;
}

class FloatText : public testing::TestWithParam<FloatTextRow> {};

TEST_P(FloatText, ShortestRoundTrip) {
    EXPECT_EQ(floatText(GetParam().value), GetParam().text);
}

float negativeNan() {
    const std::uint32_t bits = 0xffc00000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FloatText,
    testing::Values(
        FloatTextRow{"tenth", 0.1f, "0.1"}, FloatTextRow{"whole", 2.0f, "2"},
        FloatTextRow{"negative_zero", -0.0f, "-0"},
        // The float nearest 0.3 is 0.300000011920928955078125; its shortest text is 0.3.
        FloatTextRow{"three_tenths", 0.300000011920928955078125f, "0.3"},
        FloatTextRow{"largest", 3.4028234663852886e38f, "3.4028235e+38"},
        FloatTextRow{"smallest_subnormal", 1.401298464324817e-45f, "1e-45"},
        FloatTextRow{"minus_infinity", -std::numeric_limits<float>::infinity(), "-inf"},
        FloatTextRow{"nan", std::numeric_limits<float>::quiet_NaN(), "nan"},
        FloatTextRow{"negative_nan", negativeNan(), "nan"}),
    [](const testing::TestParamInfo<FloatTextRow>& info) { return std::string(info.param.name); });

TEST(PointText, CoordinatesInOrder) {
    Point4 p;
    p.set(1.5f, -0.25f, 1e-3f, 100);
    EXPECT_EQ(pointText(p), "(1.5, -0.25, 0.001, 100)");
}

} // namespace
