// The OFF reader: the file taken a word at a time, each word bounded as the collection loader
// bounds its tokens, so that a face of any size may stand on one line while no input (a device
// that never sends a blank) makes the reader hold more than a block and a word. No count from
// the file sizes anything before the data behind it has been read.
#include "figure_input/off_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "affine/token_reader.h"
#include "common/decimal.h"
#include "figure_input/line_reader.h"
#include "figure_input/text.h"

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;

// The longest word taken: the loader's token capacity, which no number of the decimal grammar
// worth writing comes near.
constexpr std::size_t kWordCapacity = kTokenCapacity;

// The words of the file. A line ends at LF, at CR, or at CR LF together (files from any system
// count their lines alike); '#' starts a comment to the end of its line; the other blanks are
// space, tab, vertical tab and form feed.
class OffWords {
  public:
    explicit OffWords(std::FILE* file) : file_(file), buffer_(kBlockBytes + kWordCapacity + 1) {}

    enum class Got { Word, End, TooLong, Error };
    // The next word: Word (its line is line()), End, TooLong (the first kWordCapacity + 1 bytes
    // are `word`), or Error (error() is the errno).
    Got next(const char*& word, std::size_t& length) {
        if (!skipToWord(true)) {
            return atEnd();
        }
        line_ = current_;
        std::size_t start = at_;
        while (true) {
            while (at_ < end_ && !endsWord(buffer_[at_])) {
                ++at_;
            }
            if (at_ - start > kWordCapacity) {
                word = buffer_.data() + start;
                length = kWordCapacity + 1;
                return Got::TooLong;
            }
            if (at_ < end_) {
                break;
            }
            // The word goes on past the bytes read: keep it and read more behind it.
            const std::size_t kept = at_ - start;
            if (!fill(start)) {
                start = 0;
                at_ = kept;
                if (error_ != 0) {
                    return Got::Error;
                }
                break; // the file ends with the word
            }
            start = 0;
            at_ = kept;
        }
        contentLine_ = line_;
        word = buffer_.data() + start;
        length = at_ - start;
        return Got::Word;
    }
    // True when a word follows on the line of the last one, before its end or a comment.
    bool moreOnLine() { return skipToWord(false); }
    // The line of the last word; after End, the last line that holds anything.
    long long line() const { return line_; }
    int error() const { return error_; }

  private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
    static bool endsWord(char c) { return isBlank(c) || c == '\n' || c == '\r' || c == '#'; }

    Got atEnd() {
        if (error_ != 0) {
            return Got::Error;
        }
        line_ = contentLine_;
        return Got::End;
    }

    // Moves past blanks, line ends (when `lineEnds`) and comments to the first byte of a word;
    // false where the file ends first, or, without `lineEnds`, where the line does.
    bool skipToWord(bool lineEnds) {
        while (true) {
            if (at_ == end_ && !fill(at_)) {
                return false;
            }
            const char c = buffer_[at_];
            if (inComment_ && c != '\n' && c != '\r') {
                ++at_;
                continue;
            }
            if (c == '\n' || c == '\r' || c == '#') {
                if (!lineEnds) {
                    return false;
                }
                if (c == '#') {
                    inComment_ = true;
                    contentLine_ = current_;
                } else {
                    // LF after CR ends the same line.
                    if (c == '\r' || !afterCr_) {
                        ++current_;
                    }
                    inComment_ = false;
                }
                afterCr_ = c == '\r';
                ++at_;
                continue;
            }
            afterCr_ = false;
            if (isBlank(c)) {
                ++at_;
                continue;
            }
            return true;
        }
    }

    // Drops the bytes before `keep`, moves the rest to the front and reads more behind them;
    // false at the end of the file or on an error.
    bool fill(std::size_t keep) {
        std::memmove(buffer_.data(), buffer_.data() + keep, end_ - keep);
        end_ -= keep;
        at_ -= keep;
        if (atEnd_) {
            return false;
        }
        return readBlock(file_, buffer_, end_, atEnd_, error_);
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0;
    bool atEnd_ = false;
    int error_ = 0;
    bool inComment_ = false;
    bool afterCr_ = false;
    long long current_ = 1;     // the line being read
    long long line_ = 1;        // the line of the last word
    long long contentLine_ = 1; // the last line with a word or a comment
};

// "1 face", "2 faces".
std::string counted(unsigned long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char kHeaders[] = "4OFF, or nOFF or 4nOFF then 4; C and N may come before";

// What a vertex holds after the header's prefixes, in the order the data comes: the homogeneous
// divisor of 4nOFF first, the coordinates, then a normal (N) and a colour (C), which are read
// and dropped.
struct VertexLayout {
    bool divisor = false;
    bool normal = false;
    bool colour = false;
};

// geomview's kinds of object that are not OFF: their names in a header word.
const char* const kOtherObjects[] = {"QUAD",  "MESH",    "BBOX",   "BBP",  "BEZ",
                                     "VECT",  "SKEL",    "SPHERE", "INST", "TLIST",
                                     "GROUP", "DISCGRP", "COMMENT"};

// What a word was to be, as a message names it: "the vertex count", "vertex 3 y", "face 2's
// vertex count", "face 2 vertex 1 of 5", "cell 4 face 2 of 6". The text is made only for a
// message, so that reading builds none.
struct Item {
    const char* lead;
    unsigned long long index = 0; // after the lead, with `indexed`
    bool indexed = false;
    const char* part = "";
    unsigned long long vertex = 0; // a face's vertex (a cell's face), of `of`, when `of` is not 0
    unsigned long long of = 0;
    const char* member = " vertex ";

    std::string text() const {
        std::string t = lead;
        if (indexed) {
            t += std::to_string(index);
        }
        t += part;
        if (of != 0) {
            t += member + std::to_string(vertex) + " of " + std::to_string(of);
        }
        return t;
    }
};

Item vertexItem(unsigned long long v, const char* part) {
    return Item{"vertex ", v, true, part};
}
Item faceItem(unsigned long long f, const char* part) {
    return Item{"face ", f, true, part};
}
Item cellItem(unsigned long long c, const char* part) {
    return Item{"cell ", c, true, part};
}

class OffParser {
  public:
    OffParser(std::FILE* file, PointSet& set) : words_(file), set_(set) {}

    PointsResult run() {
        set_.clear();
        if (!header() || !counts() || !vertices() || !faces() || !cells() || !rest()) {
            set_.clear();
            return result_;
        }
        set_.polytope = true;
        return PointsResult{};
    }

  private:
    // The next word, or a problem saying what was expected when the file ends there. A word
    // held back (held_) is handed out again first.
    bool word(const Item& what) {
        if (held_) {
            held_ = false;
            return true;
        }
        switch (words_.next(word_, length_)) {
        case OffWords::Got::Word:
            return true;
        case OffWords::Got::End:
            return fail("the file ended where " + what.text() + " should be" + promised_);
        case OffWords::Got::TooLong:
            return fail(what.text() + " " + shown() + " is longer than " +
                        std::to_string(kWordCapacity) + " bytes, which no number is");
        case OffWords::Got::Error:
            break;
        }
        result_.outcome = PointsOutcome::ReadError;
        result_.error = words_.error();
        return false;
    }
    bool fail(std::string what) {
        result_.outcome = PointsOutcome::BadLine;
        result_.line = words_.line();
        result_.what = std::move(what);
        return false;
    }
    bool is(const char* text) const {
        return length_ == std::strlen(text) && std::memcmp(word_, text, length_) == 0;
    }
    std::string shown() const { return shownWord(word_, length_); }
    // The word as a count or a vertex number: decimal digits only.
    bool whole(unsigned long long& value) const {
        const std::from_chars_result r = std::from_chars(word_, word_ + length_, value);
        return length_ > 0 && word_[0] >= '0' && word_[0] <= '9' && r.ec == std::errc() &&
               r.ptr == word_ + length_;
    }
    bool count(const Item& what, unsigned long long& value) {
        if (!word(what)) {
            return false;
        }
        // The first word after the header tells a binary file.
        if (binaryPossible_ && is("BINARY")) {
            return fail("binary OFF is not read: " + shown() + " after the header " + header_ +
                        " (only the text form is)");
        }
        binaryPossible_ = false;
        return whole(value) || fail(what.text() + " " + shown() + " is not a whole number");
    }
    bool number(const Item& what, float& value) {
        if (!word(what)) {
            return false;
        }
        const NumberProblem problem = parseDecimalFloat(word_, length_, value);
        return problem == NumberProblem::None ||
               fail(what.text() + " " + shown() + " " + numberProblemText(problem));
    }

    // The header word, [ST][C][N][4][n]OFF as geomview's OFF manual gives it, and for nOFF the
    // dimension after it; every header this reader does not take is refused by name.
    bool header() {
        if (!word(Item{"the header 4OFF"})) {
            return false;
        }
        header_ = shown();
        if (is("{")) {
            return fail("geomview's { } wrapper is not read: " + header_ +
                        " (give the OFF object alone, as a file of its own)");
        }
        if (is("appearance")) {
            return fail("an appearance block is not read: " + header_ +
                        " (give the OFF object alone, without it)");
        }
        if (is("LIST")) {
            return fail("geomview's LIST is not read: " + header_ +
                        " (give each OFF object as a file of its own)");
        }
        const std::string text(word_, length_);
        std::size_t at = 0;
        const auto prefix = [&](const char* letters) {
            const std::size_t n = std::strlen(letters);
            if (text.compare(at, n, letters) != 0) {
                return false;
            }
            at += n;
            return true;
        };
        const bool texture = prefix("ST");
        layout_.colour = prefix("C");
        layout_.normal = prefix("N");
        const bool four = prefix("4");
        const bool n = prefix("n");
        if (text.compare(at, std::string::npos, "OFF") != 0) {
            for (const char* other : kOtherObjects) {
                if (text.find(other) != std::string::npos) {
                    return fail(header_ + " is geomview's " + other + ", not an OFF file");
                }
            }
            if (length_ > 0 && ((word_[0] >= '0' && word_[0] <= '9') || word_[0] == '-' ||
                                word_[0] == '+' || word_[0] == '.')) {
                return fail(header_ +
                            " where the header should be: an OFF file without one is "
                            "3-dimensional, and only 4-dimensional ones are read (" +
                            kHeaders + ")");
            }
            return fail(header_ + " is not the header of a 4-dimensional OFF file (" + kHeaders +
                        ")");
        }
        if (texture) {
            return fail("texture coordinates (ST) are not read: " + header_ +
                        " (two or three numbers a vertex cannot be told apart in free form)");
        }
        if (!four && !n) {
            return fail(header_ +
                        " is a 3-dimensional OFF header: only 4-dimensional ones are "
                        "read (" +
                        kHeaders + ")");
        }
        layout_.divisor = four && n;
        binaryPossible_ = true;
        if (n) {
            unsigned long long dimension = 0;
            if (!count(Item{"the dimension"}, dimension)) {
                return false;
            }
            if (dimension != 4) {
                return fail("dimension " + shown() + " after " + header_ +
                            ": only 4-dimensional OFF files are read");
            }
        }
        return true;
    }
    bool counts() {
        unsigned long long edges = 0;
        if (!count(Item{"the vertex count"}, vertexCount_)) {
            return false;
        }
        if (vertexCount_ > 0xffffffffULL) {
            return fail("the vertex count " + shown() + " is more than 4294967295");
        }
        if (!count(Item{"the face count"}, faceCount_) || !count(Item{"the edge count"}, edges)) {
            return false;
        }
        // Some 4-D tools count the cells too: a fourth number that ends the line of the counts.
        // A file that goes on with its vertices on that line has them read as vertices.
        if (!words_.moreOnLine() || !word(Item{"the cell count"})) {
            return result_.outcome == PointsOutcome::Complete;
        }
        if (words_.moreOnLine()) {
            held_ = true;
            return true;
        }
        return whole(cellCount_) ||
               fail("the cell count " + shown() +
                    " is not a whole number (a fourth number ending the counts "
                    "line is the cell count)");
    }
    bool vertices() {
        promised_ = " (the counts line says " + counted(vertexCount_, "vertex", "vertices") + ")";
        // In the order the data comes: the divisor, the coordinates, the normal, the colour.
        const char* const coordinates[4] = {" x", " y", " z", " q"};
        const char* const normal[3] = {" normal nx", " normal ny", " normal nz"};
        const char* const colour[4] = {" colour r", " colour g", " colour b", " colour a"};
        for (unsigned long long v = 0; v < vertexCount_; ++v) {
            float w = 1, c[4], dropped[4];
            std::string divisor; // as messages show it
            if (layout_.divisor) {
                if (!number(vertexItem(v, " divisor"), w)) {
                    return false;
                }
                divisor = shown();
                if (w == 0) {
                    return fail(vertexItem(v, " divisor ").text() + divisor +
                                " is 0: a point at infinity has no place in 4-space");
                }
            }
            for (int i = 0; i < 4; ++i) {
                if (!number(vertexItem(v, coordinates[i]), c[i])) {
                    return false;
                }
                // 4nOFF: the coordinate over the divisor, rounded to float once.
                c[i] = c[i] / w;
                if (!std::isfinite(c[i])) {
                    return fail(vertexItem(v, coordinates[i]).text() + " " + shown() +
                                " over the divisor " + divisor + " is beyond the range of a float");
                }
            }
            const auto drop = [&](const char* const* parts, int n) {
                for (int i = 0; i < n; ++i) {
                    if (!number(vertexItem(v, parts[i]), dropped[i])) {
                        return false;
                    }
                }
                return true;
            };
            if ((layout_.normal && !drop(normal, 3)) || (layout_.colour && !drop(colour, 4))) {
                return false;
            }
            Point4 p;
            p.set(c[0], c[1], c[2], c[3]);
            set_.points.push_back(p);
        }
        set_.groupEnds.push_back(set_.points.size());
        if (vertexCount_ == 0) {
            set_.groupEnds.clear(); // no empty groups
        }
        return true;
    }
    bool faces() {
        promised_ = " (the counts line says " + counted(faceCount_, "face", "faces") + ")";
        for (unsigned long long f = 0; f < faceCount_; ++f) {
            unsigned long long n = 0;
            if (!count(faceItem(f, "'s vertex count"), n)) {
                return false;
            }
            if (n < 3) {
                return fail(faceItem(f, "'s vertex count").text() + " " + shown() +
                            " is below 3 (a face needs at least 3 vertices)");
            }
            for (unsigned long long i = 0; i < n; ++i) {
                Item what = faceItem(f, "");
                what.vertex = i;
                what.of = n;
                unsigned long long vertex = 0;
                if (!count(what, vertex)) {
                    return false;
                }
                if (vertex >= vertexCount_) {
                    return fail(what.text() + " " + shown() + " is not below the vertex count " +
                                std::to_string(vertexCount_));
                }
                set_.faceVertices.push_back(static_cast<std::uint32_t>(vertex));
            }
            set_.faceEnds.push_back(set_.faceVertices.size());
            // The colour, if any: up to four numbers on the rest of the line.
            for (int c = 0; words_.moreOnLine(); ++c) {
                float colour = 0;
                if (c == 4) {
                    word(Item{"a word"});
                    return fail(faceItem(f, ": ").text() + shown() +
                                " after its vertices and a colour of four numbers");
                }
                if (!number(faceItem(f, "'s colour"), colour)) {
                    return false;
                }
            }
        }
        return true;
    }
    // The cells the counts line counts, after the faces, as 4-D tools write them: each its face
    // count (at least 4) and face numbers. Read and dropped: a polytope's cells are found from
    // its faces. A file that ends with its faces lists none, its cell count a count alone.
    bool cells() {
        promised_ = " (the counts line says " + counted(cellCount_, "cell", "cells") + ")";
        if (cellCount_ == 0 || held_) {
            return true;
        }
        switch (words_.next(word_, length_)) {
        case OffWords::Got::End:
            cellCount_ = 0;
            ended_ = true;
            return true;
        case OffWords::Got::Error:
            result_.outcome = PointsOutcome::ReadError;
            result_.error = words_.error();
            return false;
        default:
            held_ = true;
        }
        for (unsigned long long c = 0; c < cellCount_; ++c) {
            unsigned long long n = 0;
            if (!count(cellItem(c, "'s face count"), n)) {
                return false;
            }
            if (n < 4) {
                return fail(cellItem(c, "'s face count").text() + " " + shown() +
                            " is below 4 (a cell needs at least 4 faces)");
            }
            for (unsigned long long i = 0; i < n; ++i) {
                Item what = cellItem(c, "");
                what.member = " face ";
                what.vertex = i;
                what.of = n;
                unsigned long long face = 0;
                if (!count(what, face)) {
                    return false;
                }
                if (face >= faceCount_) {
                    return fail(what.text() + " " + shown() + " is not below the face count " +
                                std::to_string(faceCount_));
                }
            }
        }
        return true;
    }
    // "after the last face (the counts line says 3 faces)", or its last cell.
    std::string afterTheLast() const {
        return cellCount_ > 0 ? " after the last cell (the counts line says " +
                                    counted(cellCount_, "cell", "cells") + ")"
                              : " after the last face (the counts line says " +
                                    counted(faceCount_, "face", "faces") + ")";
    }
    bool rest() {
        if (ended_) {
            return true;
        }
        if (held_) {
            return fail(shown() + afterTheLast());
        }
        switch (words_.next(word_, length_)) {
        case OffWords::Got::End:
            return true;
        case OffWords::Got::Word:
        case OffWords::Got::TooLong:
            return fail(shown() + afterTheLast());
        case OffWords::Got::Error:
            break;
        }
        result_.outcome = PointsOutcome::ReadError;
        result_.error = words_.error();
        return false;
    }

    OffWords words_;
    PointSet& set_;
    PointsResult result_;
    const char* word_ = nullptr;
    std::size_t length_ = 0;
    bool held_ = false;           // word_ is to be read again
    std::string header_;          // the header word as messages show it
    bool binaryPossible_ = false; // the next count is the first word after the header
    std::string promised_;        // what the counts line promised, for a file that ends early
    VertexLayout layout_;
    unsigned long long vertexCount_ = 0;
    unsigned long long faceCount_ = 0;
    unsigned long long cellCount_ = 0;
    bool ended_ = false; // the file ended where its cells would begin
};

} // namespace

PointsResult readOff(std::FILE* file, PointSet& set) {
    return OffParser(file, set).run();
}

PointsResult readOffFile(const char* fileName, PointSet& set) {
    return readNamedInput(fileName, set, [&](std::FILE* file) { return readOff(file, set); });
}
