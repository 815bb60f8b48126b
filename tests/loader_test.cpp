// The collection file loader: a table of files, good and bad, with the console lines, the
// collection and the projection vector each one leaves.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "affine/loader.h"
#include "tests/support/rows.h"
#include "tests/support/trace_capture.h"

namespace {

using Lines = std::vector<std::string>;

struct Stored {
    int type;
    float p[7];
};

struct LoaderCase {
    const char* name;
    const char* text; // nullptr: no such file
    Lines lines;      // with <path> standing for the file's path
    int count;
    std::vector<Stored> entries; // the slots from 0 on; every later slot must be empty
    Point4 vector;
    size_t textLength = 0; // 0: the text ends at its first NUL; otherwise it holds NUL bytes
};
HM_ROW_PRINTS_ITS_NAME(LoaderCase)

class LoaderTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/hm-loader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Every case starts from a state that an earlier load left behind.
    void resetState() {
        projectionVector.set(9, 8, 7, 6);
        // Leftovers from an earlier load, which every load must clear.
        collection.count = 5;
        for (AffineEntry& e : collection.entries) {
            e.set(4, 1, 1, 1, 1, 1, 1, 1);
        }
    }
    LoadResult loadAffineFile(const char* fileName) {
        return readAffineFile(fileName, collection, projectionVector);
    }
    std::string write(const char* name, const std::string& text) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    static std::string substitute(const std::string& line, const std::string& path) {
        std::string result = line;
        const size_t at = result.find("<path>");
        if (at != std::string::npos) {
            result.replace(at, 6, path);
        }
        return result;
    }
    void check(const LoaderCase& c) {
        SCOPED_TRACE(c.name);
        resetState();
        const std::string path =
            c.text ? write(c.name,
                           std::string(c.text, c.textLength ? c.textLength : std::strlen(c.text)))
                   : folder + "/" + c.name + ".missing";
        TraceCapture capture;
        loadAffineFile(path.c_str());
        Lines expected;
        for (const std::string& line : c.lines) {
            expected.push_back(substitute(line, path));
        }
        EXPECT_EQ(capture.lines(), expected);
        const AffineCollection& got = collection;
        EXPECT_EQ(got.count, c.count);
        for (int i = 0; i < kCollectionCapacity; ++i) {
            SCOPED_TRACE(testing::Message() << "slot " << i);
            const Stored want = i < static_cast<int>(c.entries.size())
                                    ? c.entries[i]
                                    : Stored{0, {0, 0, 0, 0, 0, 0, 0}};
            const AffineEntry& e = got.entries[i];
            EXPECT_EQ(e.type, want.type);
            const float p[7] = {e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6};
            for (int j = 0; j < 7; ++j) {
                EXPECT_EQ(p[j], want.p[j]) << "p" << j;
            }
        }
        const Point4& v = projectionVector;
        EXPECT_EQ(v.x, c.vector.x);
        EXPECT_EQ(v.y, c.vector.y);
        EXPECT_EQ(v.z, c.vector.z);
        EXPECT_EQ(v.q, c.vector.q);
    }
    std::string folder;
    AffineCollection collection;
    // Stands right after the collection, as the camera does in the viewer's state, so that a
    // write past the last slot would show.
    float guard[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Point4 projectionVector;
};

const Lines kHead = {"Start Read Special Files ",
                     "File Affine Collection <path> read successfull!"};
const Lines kTail = {"Finish Read Special Files ", "==========================="};

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const Point4 kUnchanged{9, 8, 7, 6};
const Point4 kStart{2, 0, 0, 1};

// The tables of files below, one test a file.
class LoaderFileTest : public LoaderTest, public testing::WithParamInterface<LoaderCase> {};

TEST_P(LoaderFileTest, LoadsAsTheViewerDoes) {
    check(GetParam());
}

std::vector<LoaderCase> wellFormedFiles() {
    return {
        {"demo.txt",
         "2 0 0 1\n3\n1 0.5 2 2 2 2\n3 90 1 0 0 0 0 0\n5 1 0 0 0 1\n",
         join({kHead,
               {"Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  3",
                "----- Affine#1 Type 1 Parameters: 0.5 2 2 2 2",
                "----- Affine#2 Type 3 Parameters: 90 1 0 0 0 0 0",
                "----- Affine#3 Type 5 Parameters: 1 0 0 0 1"},
               kTail}),
         3,
         {{1, {0.5f, 2, 2, 2, 2, 1, 1}},
          {3, {1.5707964f, 1, 0, 0, 0, 0, 0}},
          {5, {1, 0, 0, 0, 1, 1, 1}}},
         kStart},
        {"empty.txt",
         "1.5 -2 0.25 3 0",
         join({kHead, {"Projection Vector (x,y,z,q) 1.5 -2 0.25 3", "Number Affine  0"}, kTail}),
         0,
         {},
         {1.5f, -2, 0.25f, 3}},
        {"negative.txt",
         "2 0 0 1 -3 1 1 1 1 1 1",
         join({kHead, {"Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  -3"}, kTail}),
         -3,
         {},
         kStart},
        // Any mix of white space; p5 and p6 are 1 for the five-parameter types whatever follows;
        // a half turn stores the single-precision pi; only p0 of a rotation is converted.
        {"spaces.txt",
         "2\t0\n\n0   1\r\n 2\n 4 1 2 3 4 5\t6 180 0.5 -1 2 0 0 0.125 ",
         join({kHead,
               {"Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  2",
                "----- Affine#1 Type 4 Parameters: 1 2 3 4 5",
                "----- Affine#2 Type 6 Parameters: 180 0.5 -1 2 0 0 0.125"},
               kTail}),
         2,
         {{4, {1, 2, 3, 4, 5, 1, 1}}, {6, {3.1415927f, 0.5f, -1, 2, 0, 0, 0.125f}}},
         kStart},
        // Ints take a leading 0x as hexadecimal and a leading 0 as octal.
        {"bases.txt",
         "2 0 0 1 0x2 02 1 2 3 4 5 010 1 1 1 1 1 1 1",
         join({kHead,
               {"Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  2",
                "----- Affine#1 Type 2 Parameters: 1 2 3 4 5",
                "----- Affine#2 Type 8Finish Read Special Files ", kTail[1]}}),
         2,
         {{2, {1, 2, 3, 4, 5, 1, 1}}},
         kStart},
    };
}

INSTANTIATE_TEST_SUITE_P(WellFormedFiles, LoaderFileTest, testing::ValuesIn(wellFormedFiles()),
                         RowName());

std::vector<LoaderCase> unknownTypeFiles() {
    return {
        // Type 7 in the middle: its line stays open and entry 3's line runs on from it.
        {"middle.txt",
         "2 0 0 1 3 1 0.5 2 2 2 2 7 2 1 1 0 0 0",
         join({kHead,
               {"Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  3",
                "----- Affine#1 Type 1 Parameters: 0.5 2 2 2 2",
                "----- Affine#2 Type 7----- Affine#3 Type 2 Parameters: 1 1 0 0 0"},
               kTail}),
         3,
         {{1, {0.5f, 2, 2, 2, 2, 1, 1}}, {0, {0, 0, 0, 0, 0, 0, 0}}, {2, {1, 1, 0, 0, 0, 1, 1}}},
         kStart},
        // At the end, the open line runs into the finish line.
        {"last.txt",
         "2 0 0 1 2 2 1 1 0 0 0 7",
         {kHead[0], kHead[1], "Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  2",
          "----- Affine#1 Type 2 Parameters: 1 1 0 0 0",
          "----- Affine#2 Type 7Finish Read Special Files ", kTail[1]},
         2,
         {{2, {1, 1, 0, 0, 0, 1, 1}}},
         kStart},
    };
}

INSTANTIATE_TEST_SUITE_P(UnknownTypesAreReportedWithoutParameters, LoaderFileTest,
                         testing::ValuesIn(unknownTypeFiles()), RowName());

TEST_F(LoaderTest, MissingFileClearsTheCollectionAndKeepsTheVector) {
    check({"nothing",
           nullptr,
           {"Start Read Special Files ", "PROBLEM WITH AFFINE FILE!!! <path>"},
           0,
           {},
           kUnchanged});
}

std::vector<LoaderCase> badFiles() {
    const Lines vector = {"Projection Vector (x,y,z,q) 2 0 0 1"};
    return {
        {"empty-file",
         "",
         join({kHead,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the projection vector"},
               kTail}),
         0,
         {},
         kUnchanged},
        {"short-vector",
         "2 0 0",
         join({kHead,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the projection vector"},
               kTail}),
         0,
         {},
         kUnchanged},
        {"word-in-vector",
         "2 0 zero 1 0",
         join({kHead,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the projection vector"},
               kTail}),
         0,
         {},
         kUnchanged},
        {"inf-in-vector",
         "2 0 inf 1 0",
         join({kHead,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the projection vector"},
               kTail}),
         0,
         {},
         kUnchanged},
        {"no-count",
         "2 0 0 1",
         join({kHead,
               vector,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the count"},
               kTail}),
         0,
         {},
         kStart},
        {"float-count",
         "2 0 0 1 2.5 1 1 1 1 1 1",
         join({kHead,
               vector,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the count"},
               kTail}),
         0,
         {},
         kStart},
        {"huge-count",
         "2 0 0 1 99999999999",
         join({kHead,
               vector,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the count"},
               kTail}),
         0,
         {},
         kStart},
        {"bad-octal",
         "2 0 0 1 08",
         join({kHead,
               vector,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the count"},
               kTail}),
         0,
         {},
         kStart},
        // Two entries promised, one complete, the second cut short: it stays empty.
        {"truncated",
         "2 0 0 1 2 1 0.5 2 2 2 2 3 90 1 0",
         join({kHead,
               vector,
               {"Number Affine  2", "----- Affine#1 Type 1 Parameters: 0.5 2 2 2 2",
                "----- Affine#2 Type 3",
                "PROBLEM WITH AFFINE FILE!!! <path>: could not read entry 2"},
               kTail}),
         1,
         {{1, {0.5f, 2, 2, 2, 2, 1, 1}}},
         kStart},
        {"missing-type",
         "2 0 0 1 3 2 1 1 1 1 1",
         join({kHead,
               vector,
               {"Number Affine  3", "----- Affine#1 Type 2 Parameters: 1 1 1 1 1",
                "PROBLEM WITH AFFINE FILE!!! <path>: could not read entry 2"},
               kTail}),
         1,
         {{2, {1, 1, 1, 1, 1, 1, 1}}},
         kStart},
        {"word-in-parameters",
         "2 0 0 1 1 5 1 x 1 1 1",
         join({kHead,
               vector,
               {"Number Affine  1", "----- Affine#1 Type 5",
                "PROBLEM WITH AFFINE FILE!!! <path>: could not read entry 1"},
               kTail}),
         0,
         {},
         kStart},
        // Exponents, signs and bare points read as floats; the entry then runs out after four.
        {"exponents",
         "2e0 -0.5E1 +3 .5 1 1 1.5e-1 2. 3 4",
         join({kHead,
               {"Projection Vector (x,y,z,q) 2 -5 3 0.5", "Number Affine  1",
                "----- Affine#1 Type 1",
                "PROBLEM WITH AFFINE FILE!!! <path>: could not read entry 1"},
               kTail}),
         0,
         {},
         {2, -5, 3, 0.5f}},
        // An unknown type leaves its line open; the problem line still gets its own.
        {"end-after-unknown",
         "2 0 0 1 2 9",
         join({kHead,
               vector,
               {"Number Affine  2", "----- Affine#1 Type 9",
                "PROBLEM WITH AFFINE FILE!!! <path>: could not read entry 2"},
               kTail}),
         1,
         {},
         kStart},
    };
}

INSTANTIATE_TEST_SUITE_P(BadFilesStopWhereTheyCannotBeRead, LoaderFileTest,
                         testing::ValuesIn(badFiles()), RowName());

TEST_F(LoaderTest, CountAboveTheCapacityReadsTheFirst90) {
    std::string text = "2 0 0 1 95";
    Lines lines = join({kHead,
                        {"Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  95",
                         "PROBLEM WITH AFFINE FILE!!! <path>: it holds 95 entries, more than "
                         "the collection's 90; the first 90 are read and the rest is not"}});
    std::vector<Stored> entries;
    for (int i = 1; i <= 95; ++i) {
        text += " 2 " + std::to_string(i) + " 1 0 0 0";
        if (i <= 90) {
            lines.push_back("----- Affine#" + std::to_string(i) +
                            " Type 2 Parameters: " + std::to_string(i) + " 1 0 0 0");
            entries.push_back({2, {static_cast<float>(i), 1, 0, 0, 0, 1, 1}});
        }
    }
    lines.insert(lines.end(), kTail.begin(), kTail.end());
    check({"many.txt", text.c_str(), lines, 90, entries, kStart});
    // Nothing was written past the last slot: the field after the collection is untouched.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(guard[i], static_cast<float>(i + 1));
    }
}

// The last count that fits is a whole file, not "too many": all 90 entries read, Complete.
TEST_F(LoaderTest, CountOfExactlyTheCapacityReadsEveryEntry) {
    std::string text = "2 0 0 1 90";
    Lines lines = join({kHead, {"Projection Vector (x,y,z,q) 2 0 0 1", "Number Affine  90"}});
    std::vector<Stored> entries;
    for (int i = 1; i <= 90; ++i) {
        text += " 1 " + std::to_string(i) + " 1 1 1 1";
        lines.push_back("----- Affine#" + std::to_string(i) +
                        " Type 1 Parameters: " + std::to_string(i) + " 1 1 1 1");
        entries.push_back({1, {static_cast<float>(i), 1, 1, 1, 1, 1, 1}});
    }
    lines.insert(lines.end(), kTail.begin(), kTail.end());
    check({"ninety.txt", text.c_str(), lines, 90, entries, kStart});
    resetState();
    TraceCapture capture;
    const LoadResult result = loadAffineFile(write("ninety.txt", text).c_str());
    EXPECT_EQ(result.outcome, LoadOutcome::Complete);
}

// What a program is told of a problem: the line the unreadable token starts on and the token
// itself; of a file that ended, nothing more than that.
struct LineWordRow {
    const char* name;
    std::string text;
    LoadOutcome outcome;
    TokenProblem token;
    long long line;
    std::string word;
};
HM_ROW_PRINTS_ITS_NAME(LineWordRow)

std::vector<LineWordRow> lineWordRows() {
    const std::string longToken(kTokenCapacity + 5, '7');
    return {
        {"letter O for zero", "2 0 0 1\n2\n1 1 1 1 1 1\n2 1 O 0 0 0\n", LoadOutcome::BadEntry,
         TokenProblem::NotANumber, 4, "O"},
        {"comment line", "# my moves\n2 0 0 1\n0\n", LoadOutcome::BadVector,
         TokenProblem::NotANumber, 1, "#"},
        {"blank lines counted", "\n\n\r\n2 0 0 1 \n\n  x\n", LoadOutcome::BadCount,
         TokenProblem::NotANumber, 6, "x"},
        {"count out of range", "2 0 0 1\n\n99999999999\n", LoadOutcome::BadCount,
         TokenProblem::OutOfRange, 3, "99999999999"},
        {"token at the cap", "2 0 0 1\n1\n1 " + longToken, LoadOutcome::BadEntry,
         TokenProblem::TooLong, 3, std::string(kTokenCapacity, '7')},
        {"a token ended by the end of the file", "2 0 0 1\n1\n1 1 1 1 1 y", LoadOutcome::BadEntry,
         TokenProblem::NotANumber, 3, "y"},
        {"a byte-order mark",
         "\xef\xbb\xbf"
         "2 0 0 1 0",
         LoadOutcome::BadVector, TokenProblem::NotANumber, 1,
         "\xef\xbb\xbf"
         "2"},
    };
}

class LoaderProblemTest : public LoaderTest, public testing::WithParamInterface<LineWordRow> {};

TEST_P(LoaderProblemTest, NamesItsLineAndWord) {
    const LineWordRow& c = GetParam();
    resetState();
    TraceCapture capture;
    const LoadResult result = loadAffineFile(write("lines.txt", c.text).c_str());
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.token, c.token);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(std::string(result.word, static_cast<size_t>(result.wordLength)), c.word);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoaderProblemTest, testing::ValuesIn(lineWordRows()), RowName());

TEST_F(LoaderTest, UnknownTypesAreNotedWithEntryLineAndType) {
    resetState();
    TraceCapture capture;
    const LoadResult result =
        loadAffineFile(write("unknown.txt", "2 0 0 1\n4\n7\n1 1 1 1 1 1\n\n  0x10 -3\n").c_str());
    EXPECT_EQ(result.outcome, LoadOutcome::Complete);
    ASSERT_EQ(result.unknownCount, 3);
    const UnknownEntry want[] = {{1, 7, 3}, {3, 16, 6}, {4, -3, 6}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.unknown[i].entry, want[i].entry);
        EXPECT_EQ(result.unknown[i].type, want[i].type);
        EXPECT_EQ(result.unknown[i].line, want[i].line);
    }
}

// The messages a program gives for each outcome, written out in full.
struct MessageRow {
    const char* name;
    std::string text; // "": no such file
    std::string message;
};
HM_ROW_PRINTS_ITS_NAME(MessageRow)

std::vector<MessageRow> messageRows() {
    std::string tooMany = "2 0 0 1 91";
    for (int i = 0; i < 91; ++i) {
        tooMany += " 0";
    }
    return {
        {"complete", "2 0 0 1 0", ""},
        {"missing", "", "f.txt: cannot open the collection: No such file or directory"},
        {"ended", "2 0 0 1\n1\n3 90",
         "f.txt: could not read entry 1 (the file ended); entry 1 began on line 3 (type 3)"},
        {"word", "2 0 0 1\n1\n3 90 1 0 0 0 0 O\n",
         "f.txt:3: could not read entry 1 (not a number): 'O'"},
        {"vector", "2 0 zero 1\n",
         "f.txt:1: could not read the projection vector (not a number): "
         "'zero'"},
        {"count", "2 0 0 1\n\n1e3\n", "f.txt:3: could not read the count (not a number): '1e3'"},
        {"escaped and cut short", "2 0 0 1 1 1 \x1b[2J" + std::string(50, 'z'),
         "f.txt:1: could not read entry 1 (not a number): '\\x1b[2J" + std::string(36, 'z') +
             "...'"},
        {"overflow", "2 0 0 1e39",
         "f.txt:1: could not read the projection vector (out of range): "
         "'1e39'"},
        {"too many", tooMany, "f.txt: more entries than a collection holds (91, at most 90)"},
    };
}

class LoaderMessageTest : public LoaderTest, public testing::WithParamInterface<MessageRow> {};

TEST_P(LoaderMessageTest, SaysWhatAndWhere) {
    const MessageRow& c = GetParam();
    resetState();
    const std::string path = c.text.empty() ? folder + "/absent" : write("m.txt", c.text);
    TraceCapture capture;
    const LoadResult result = loadAffineFile(path.c_str());
    EXPECT_EQ(loadProblemMessage("f.txt", result), c.message);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoaderMessageTest, testing::ValuesIn(messageRows()), RowName());

TEST_F(LoaderTest, AReadErrorIsNotTheEndOfTheFile) {
    // /proc/self/mem opens, but reading it at offset 0 fails (nothing is mapped there).
    resetState();
    TraceCapture capture;
    const LoadResult result = loadAffineFile("/proc/self/mem");
    EXPECT_EQ(result.outcome, LoadOutcome::BadVector);
    EXPECT_EQ(result.token, TokenProblem::ReadError);
    EXPECT_EQ(result.readError, EIO);
    EXPECT_EQ(loadProblemMessage("mem", result),
              "mem: could not read the projection vector (a read error: Input/output error)");
}

// Files that try to make the loader misread, hang or mislead: each is a problem at the item it
// spoils, and nothing past it is taken.
std::vector<LoaderCase> hostileFiles() {
    const Lines vector = {"Projection Vector (x,y,z,q) 2 0 0 1"};
    const Lines badVector = {
        "PROBLEM WITH AFFINE FILE!!! <path>: could not read the projection vector"};
    // The rows point into these texts, which must outlive them.
    static const std::string longToken(kTokenCapacity + 1, '1');
    static const std::string longText = longToken + " 0 0 1 0";
    static const std::string nulToken("2 0 0 1 1 1 0.5\0junk 2 2 2 2", 28);
    static const std::string nulCount("2 0 0 1 3\0 1 1 1 1 1 1", 22);
    return {
        // A NUL byte ends the C string but not the token: "0.5<NUL>junk" is not a number.
        {"nul-in-parameter",
         nulToken.data(),
         join({kHead,
               vector,
               {"Number Affine  1", "----- Affine#1 Type 1",
                "PROBLEM WITH AFFINE FILE!!! <path>: could not read entry 1"},
               kTail}),
         0,
         {},
         kStart,
         nulToken.size()},
        {"nul-in-count",
         nulCount.data(),
         join({kHead,
               vector,
               {"PROBLEM WITH AFFINE FILE!!! <path>: could not read the count"},
               kTail}),
         0,
         {},
         kStart,
         nulCount.size()},
        // Beyond single precision is not a float of the file, in either direction.
        {"overflow-in-vector", "1e39 0 0 1 0", join({kHead, badVector, kTail}), 0, {}, kUnchanged},
        {"negative-overflow",
         "2 0 -3.5e38 1 0",
         join({kHead, badVector, kTail}),
         0,
         {},
         kUnchanged},
        {"overflow-in-parameter",
         "2 0 0 1 1 2 1 0 0 1e40 0",
         join({kHead,
               vector,
               {"Number Affine  1", "----- Affine#1 Type 2",
                "PROBLEM WITH AFFINE FILE!!! <path>: could not read entry 1"},
               kTail}),
         0,
         {},
         kStart},
        // A value too small for a float is kept as the nearest float, zero here.
        {"underflow-is-zero",
         "1e-50 0 0 1 0",
         join({kHead, {"Projection Vector (x,y,z,q) 0 0 0 1", "Number Affine  0"}, kTail}),
         0,
         {},
         {0, 0, 0, 1}},
        {"token-past-the-cap",
         longText.c_str(),
         join({kHead, badVector, kTail}),
         0,
         {},
         kUnchanged},
    };
}

INSTANTIATE_TEST_SUITE_P(HostileFilesAreProblemsWhereTheyStart, LoaderFileTest,
                         testing::ValuesIn(hostileFiles()), RowName());

TEST_F(LoaderTest, DirectoryIsAFileThatDoesNotOpen) {
    resetState();
    TraceCapture capture;
    const LoadResult result = loadAffineFile(folder.c_str());
    EXPECT_EQ(capture.lines(),
              (Lines{"Start Read Special Files ", "PROBLEM WITH AFFINE FILE!!! " + folder}));
    EXPECT_EQ(result.outcome, LoadOutcome::NotOpened);
    EXPECT_EQ(result.openError, EISDIR);
    EXPECT_EQ(collection.count, 0);
    EXPECT_EQ(projectionVector.x, 9);
}

TEST_F(LoaderTest, ControlBytesOfTheNameAreEscaped) {
    // A newline would start a fake trace line and an escape would colour the terminal.
    const std::string path =
        write("a\nFinish Read Special Files \x1b[2J\xc2\x9b\\.txt", "2 0 0 1 0");
    const std::string shown =
        folder + "/a\\x0aFinish Read Special Files \\x1b[2J\\xc2\\x9b\\\\.txt";
    resetState();
    TraceCapture capture;
    loadAffineFile(path.c_str());
    const Lines lines = capture.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "File Affine Collection " + shown + " read successfull!");
    EXPECT_EQ(lines.size(), 6u);

    capture.clear();
    loadAffineFile((path + ".missing").c_str());
    EXPECT_EQ(capture.lines(), (Lines{"Start Read Special Files ",
                                      "PROBLEM WITH AFFINE FILE!!! " + shown + ".missing"}));
}

struct OutcomeRow {
    const char* name;
    const char* text; // nullptr: no such file
    LoadOutcome outcome;
    int entry;
    TokenProblem token;
};
HM_ROW_PRINTS_ITS_NAME(OutcomeRow)

std::vector<OutcomeRow> outcomeRows() {
    // Entries of an unknown type, which take no numbers; a row points into the text, which
    // must outlive it.
    static const std::string tooMany = [] {
        std::string text = "2 0 0 1 91";
        for (int i = 0; i < 91; ++i) {
            text += " 0";
        }
        return text;
    }();
    return {
        {"complete", "2 0 0 1 1 2 1 0 0 0 1", LoadOutcome::Complete, 0, TokenProblem::None},
        {"unknown-type-is-complete", "2 0 0 1 1 8", LoadOutcome::Complete, 0, TokenProblem::None},
        {"missing", nullptr, LoadOutcome::NotOpened, 0, TokenProblem::None},
        {"short-vector", "2 0 0", LoadOutcome::BadVector, 0, TokenProblem::End},
        {"overflow", "2 0 0 1e39", LoadOutcome::BadVector, 0, TokenProblem::OutOfRange},
        {"word-count", "2 0 0 1 three", LoadOutcome::BadCount, 0, TokenProblem::NotANumber},
        {"second-entry", "2 0 0 1 2 2 1 0 0 0 1 2 1 0", LoadOutcome::BadEntry, 2,
         TokenProblem::End},
        {"too-many", tooMany.c_str(), LoadOutcome::TooManyEntries, 0, TokenProblem::None},
    };
}

class LoaderOutcomeTest : public LoaderTest, public testing::WithParamInterface<OutcomeRow> {};

TEST_P(LoaderOutcomeTest, SaysHowTheReadingEnded) {
    const OutcomeRow& c = GetParam();
    resetState();
    const std::string path = c.text ? write(c.name, c.text) : folder + "/" + c.name + ".missing";
    TraceCapture capture;
    const LoadResult result = loadAffineFile(path.c_str());
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.entry, c.entry);
    EXPECT_EQ(result.token, c.token);
    EXPECT_EQ(result.openError, c.text ? 0 : ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoaderOutcomeTest, testing::ValuesIn(outcomeRows()), RowName());

// A program that asks for it gets a FIFO read as cat reads it: the loader waits for the writer,
// who comes late and writes in pieces, and reads to the end. In a child that an alarm kills.
TEST_F(LoaderTest, AFifoCanBeWaitedFor) {
    const std::string fifo = folder + "/late-writer";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            alarm(5);
            const pid_t writer = fork();
            if (writer == 0) {
                usleep(300000);
                std::FILE* f = std::fopen(fifo.c_str(), "w");
                for (const char* piece : {"2 0 ", "0 1\n1\n", "2 1 1 0", " 0 0\n"}) {
                    std::fputs(piece, f);
                    std::fflush(f);
                    usleep(20000);
                }
                std::fclose(f);
                std::_Exit(0);
            }
            std::FILE* quiet = std::fopen("/dev/null", "w");
            traceStream = quiet;
            const LoadResult r = readAffineFile(fifo.c_str(), collection, projectionVector,
                                                FifoReading::WaitingForWriter);
            const bool whole = r.outcome == LoadOutcome::Complete && collection.count == 1 &&
                               collection.entries[0].type == 2 && projectionVector.x == 2;
            std::_Exit(whole ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Files that never end or never get a writer must not hold the loader: each load runs in a child
// that an alarm kills if it takes longer than a few seconds.
struct EndlessRow {
    const char* name;
    const char* path; // nullptr: a FIFO in the test's folder that no one opens for writing
    LoadOutcome outcome;
};
HM_ROW_PRINTS_ITS_NAME(EndlessRow)

class EndlessInputTest : public LoaderTest, public testing::WithParamInterface<EndlessRow> {};

TEST_P(EndlessInputTest, ReturnsAtOnce) {
    const EndlessRow& c = GetParam();
    std::string path = c.path ? c.path : folder + "/fifo";
    if (!c.path) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    EXPECT_EXIT(
        {
            alarm(5);
            std::FILE* quiet = std::fopen("/dev/null", "w");
            traceStream = quiet;
            const LoadResult r = readAffineFile(path.c_str(), collection, projectionVector);
            std::_Exit(r.outcome == c.outcome ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EndlessInputTest,
    testing::Values(EndlessRow{"endless token", "/dev/zero", LoadOutcome::BadVector},
                    EndlessRow{"fifo with no writer", nullptr, LoadOutcome::BadVector}),
    RowName());

} // namespace
