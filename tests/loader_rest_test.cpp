// What the command-line tool says of a collection file beyond the viewer's loader: whatever
// follows the last entry (which the loader leaves unread), and the line where an entry that could
// not be read began. The look past the entries changes none of the loader's console lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "affine/loader.h"
#include "tests/support/trace_capture.h"

namespace {

struct RestRow {
    const char* name;
    std::string text;
    std::string message; // what the tool says, for a file named f.txt; "" for nothing
};

// A row shows as its name, not as its bytes.
void PrintTo(const RestRow& row, std::ostream* out) {
    *out << row.name;
}

class CollectionRest : public testing::TestWithParam<RestRow> {};

// The file, written under a fresh name; removed at the end of the test.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& text) {
        char pattern[] = "/tmp/hm-rest-XXXXXX";
        const int fd = mkstemp(pattern);
        path_ = pattern;
        if (fd >= 0) {
            close(fd);
        }
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TemporaryFile() { std::remove(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};

struct Loaded {
    LoadResult result;
    std::string console;
    AffineCollection collection;
    Point4 vector;
};

template <class Read> Loaded load(const char* path, Read read) {
    Loaded loaded;
    TraceCapture capture;
    loaded.result = read(path, loaded.collection, loaded.vector, FifoReading::WithoutWaiting);
    loaded.console = capture.text();
    return loaded;
}

TEST_P(CollectionRest, SaidWithItsLineAndTheLoaderUnchanged) {
    const RestRow& r = GetParam();
    const TemporaryFile file(r.text);
    const Loaded viewer = load(file.path(), readAffineFile);
    const Loaded tool = load(file.path(), readAffineFileWithRest);
    EXPECT_EQ(tool.console, viewer.console);
    EXPECT_EQ(tool.result.outcome, viewer.result.outcome);
    EXPECT_EQ(std::memcmp(&tool.collection, &viewer.collection, sizeof(AffineCollection)), 0);
    EXPECT_EQ(viewer.result.restLength, 0) << "the viewer's loader reads nothing past the entries";
    const std::string said = tool.result.outcome == LoadOutcome::Complete
                                 ? restMessage("f.txt", tool.result, tool.collection.count)
                                 : loadProblemMessage("f.txt", tool.result);
    EXPECT_EQ(said, r.message);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CollectionRest,
    testing::Values(
        RestRow{"nothing_after", "2 0 0 1\n1\n2 1 1 0 0 0\n", ""},
        RestRow{"only_blanks_after", "2 0 0 1\n1\n2 1 1 0 0 0\n\n \t\r\n\n", ""},
        RestRow{"an_entry_after_the_count", "2 0 0 1\n1\n2 1 1 0 0 0\n2 1 0 1 0 0\n",
                "f.txt:4: the file goes on after entry 1, the last its count gives: '2' and what "
                "follows are not read, and the count may be too small"},
        RestRow{"on_the_same_line", "2 0 0 1 1 2 1 1 0 0 0 3 90 1 0 0 0 0 0",
                "f.txt:1: the file goes on after entry 1, the last its count gives: '3' and what "
                "follows are not read, and the count may be too small"},
        RestRow{"after_a_count_of_0", "2 0 0 1\n0\n\n5\n",
                "f.txt:4: the file goes on after its count 0: '5' and what follows are not read, "
                "and the count may be too small"},
        RestRow{"after_a_negative_count", "2 0 0 1\n-1\n2 1 1 0 0 0\n",
                "f.txt:3: the file goes on after its count -1: '2' and what follows are not "
                "read, and the count may be too small"},
        // An entry of unknown type takes no numbers: what follows it is past the last entry.
        RestRow{"after_an_entry_of_unknown_type", "2 0 0 1\n2\n2 1 1 0 0 0\n7\n1 1 1 1 1 1\n",
                "f.txt:5: the file goes on after entry 2, the last its count gives: '1' and what "
                "follows are not read, and the count may be too small"},
        RestRow{"a_word_after", "2 0 0 1\n0\n# done\n",
                "f.txt:3: the file goes on after its count 0: '#' and what follows are not "
                "read, and the count may be too small"},
        RestRow{"a_long_word_after", "2 0 0 1\n0\n" + std::string(300, 'x'),
                "f.txt:3: the file goes on after its count 0: '" + std::string(40, 'x') +
                    "...' and what follows are not read, and the count may be too small"},
        // More entries than a collection holds: the loader says so, and nothing more is looked
        // at.
        RestRow{"too_many_entries",
                [] {
                    std::string text = "2 0 0 1\n91\n";
                    for (int i = 0; i < 92; ++i) {
                        text += "2 1 1 0 0 0\n";
                    }
                    return text;
                }(),
                "f.txt: more entries than a collection holds (91, at most 90)"},
        // A number missing from entry 1 takes entry 2's type for its last number: entry 2 then
        // begins one number late, on the line the message names.
        RestRow{"a_number_missing_shifts_the_next_entry", "2 0 0 1\n2\n1 1 2 2 2\n2 1 0 0 0 1\n",
                "f.txt: could not read entry 2 (the file ended); entry 2 began on line 4 (type "
                "1)"},
        RestRow{"a_bad_number_on_a_later_line", "2 0 0 1\n1\n3 90\n1 0 0 x 0 0\n",
                "f.txt:4: could not read entry 1 (not a number): 'x'; entry 1 began on line 3 "
                "(type 3)"},
        RestRow{"a_bad_number_on_the_entrys_line", "2 0 0 1\n1\n2 1 O 0 0 1\n",
                "f.txt:3: could not read entry 1 (not a number): 'O'"},
        RestRow{"a_type_that_is_no_number", "2 0 0 1\n1\nx 1 0 0 0 1\n",
                "f.txt:3: could not read entry 1 (not a number): 'x'"}),
    [](const testing::TestParamInfo<RestRow>& info) { return std::string(info.param.name); });

} // namespace
