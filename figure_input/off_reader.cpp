// The OFF reader: the file taken a word at a time, each word bounded as the collection loader
// bounds its tokens, so that a face of any size may stand on one line while no input (a device
// that never sends a blank) makes the reader hold more than a block and a word. No count from
// the file sizes anything before the data behind it has been read.
#include "figure_input/off_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "affine/token_reader.h"
#include "common/decimal.h"
#include "figure_input/line_reader.h"
#include "figure_input/text.h"

namespace {

// The longest word taken: the loader's token capacity, which no number of the decimal grammar
// worth writing comes near.
constexpr std::size_t kWordCapacity = kTokenCapacity;

// What a byte is to the words of the file.
enum ByteKind : unsigned char { kWordByte, kBlank, kLineFeed, kReturn, kHash };

struct ByteKinds {
    unsigned char kind[256] = {};
    ByteKinds() {
        for (const char c : {' ', '\t', '\v', '\f'}) {
            kind[static_cast<unsigned char>(c)] = kBlank;
        }
        kind[static_cast<unsigned char>('\n')] = kLineFeed;
        kind[static_cast<unsigned char>('\r')] = kReturn;
        kind[static_cast<unsigned char>('#')] = kHash;
    }
    unsigned char operator()(char c) const { return kind[static_cast<unsigned char>(c)]; }
};

const ByteKinds byteKind;

// The words of the file. A line ends at LF, at CR, or at CR LF together (files from any system
// count their lines alike); '#' starts a comment to the end of its line; the other blanks are
// space, tab, vertical tab and form feed. The last word handed out stays in the block, at
// word(), until the next one is asked for, whatever reading more of the file (as moreOnLine
// may) moves.
class OffWords {
  public:
    explicit OffWords(std::FILE* file) : file_(file), buffer_(kOffFirstRead) {}

    enum class Got { Word, End, TooLong, Error };
    // The next word: Word (its line is line()), End, TooLong (the first kWordCapacity + 1 bytes
    // are the word), or Error (error() is the errno).
    Got next() {
        kept_ = false;
        if (!skipToWord(true)) {
            return atEnd();
        }
        line_ = current_;
        return scanWord();
    }
    // The data's way, each number's bytes gone over once: up to `n` numbers into `out`, each
    // read by `read` (read(first, last, value) returns the byte after the number it reads from
    // [first, last), or nullptr), as long as each comes after nothing but blanks and line ends,
    // lies whole in the bytes read and is followed by a blank or a line end. Returns how many it
    // read, the last of them the word kept. What it does not take (a comment, the end of the
    // bytes read, a word `read` does not read whole, one longer than any word is) it leaves for
    // next(), which finds the word and its problem.
    template <class Value, class Read> std::size_t numbers(Value* out, std::size_t n, Read&& read) {
        const char* const base = buffer_.data();
        const char* const end = base + end_;
        const char* at = base + at_; // after the last number taken
        const char* first = at;      // where that number starts
        long long line = current_, lineOfLast = current_;
        std::size_t got = 0;
        for (; got < n; ++got) {
            const char* from = at;
            if (!skipBlanks(from, end, line)) {
                break;
            }
            const char* after = read(from, end, out[got]);
            if (after == nullptr || after == end || byteKind(*after) == kWordByte ||
                static_cast<std::size_t>(after - from) > kWordCapacity) {
                break;
            }
            first = from;
            at = after;
            lineOfLast = line;
        }
        if (got > 0) {
            word_ = static_cast<std::size_t>(first - base);
            length_ = static_cast<std::size_t>(at - first);
            at_ = static_cast<std::size_t>(at - base);
            kept_ = true;
            current_ = line_ = lineOfLast;
        }
        return got;
    }
    // Where the reading stands, to go back to: numbers() reads nothing more of the file, so
    // that what it took can be handed back whole, to be read again by next().
    struct Mark {
        std::size_t at, word, length;
        long long current, line;
        bool kept;
    };
    Mark mark() const { return Mark{at_, word_, length_, current_, line_, kept_}; }
    void back(const Mark& m) {
        at_ = m.at;
        word_ = m.word;
        length_ = m.length;
        current_ = m.current;
        line_ = m.line;
        kept_ = m.kept;
    }
    // The last word (or the TooLong one's first bytes), as long as no other was asked for.
    const char* word() const { return buffer_.data() + word_; }
    std::size_t length() const { return length_; }
    // True when a word follows on the line of the last one, before its end or a comment.
    bool moreOnLine() {
        // The usual: the line ends right after the word.
        return !(at_ != end_ && buffer_[at_] == '\n') && skipToWord(false);
    }
    // The line of the last word; after End, the last line that holds anything.
    long long line() const { return line_; }
    int error() const { return error_; }

  private:
    // Moves `from` past blanks and line ends (counted in `line`) to the first byte of a word,
    // within the bytes read; false at a comment or at their end.
    static bool skipBlanks(const char*& from, const char* end, long long& line) {
        // The usual: one blank between two numbers of a line.
        if (end - from > 1 && byteKind(from[0]) == kBlank && byteKind(from[1]) == kWordByte) {
            ++from;
            return true;
        }
        for (; from != end; ++from) {
            const unsigned char kind = byteKind(*from);
            if (kind == kWordByte) {
                return true;
            }
            if (kind == kBlank) {
                continue;
            }
            if (kind == kHash) {
                return false;
            }
            ++line;
            // A CR's LF ends the same line; one beyond the bytes read may yet come, and the CR
            // with it is left to next(), as numbers() takes nothing past its last number.
            if (kind == kReturn && from + 1 != end && from[1] == '\n') {
                ++from;
            }
        }
        return false;
    }

    Got scanWord() {
        std::size_t start = at_;
        while (true) {
            while (at_ < end_ && byteKind(buffer_[at_]) == kWordByte) {
                ++at_;
            }
            if (at_ - start > kWordCapacity) {
                word_ = start;
                length_ = kWordCapacity + 1;
                return Got::TooLong;
            }
            if (at_ < end_) {
                break;
            }
            // The word goes on past the bytes read: keep it and read more behind it.
            const std::size_t kept = at_ - start;
            const bool more = fill(start);
            start = 0;
            at_ = kept;
            if (!more) {
                if (error_ != 0) {
                    return Got::Error;
                }
                break; // the file ends with the word
            }
        }
        word_ = start;
        length_ = at_ - start;
        kept_ = true;
        return Got::Word;
    }

    Got atEnd() {
        if (error_ != 0) {
            return Got::Error;
        }
        line_ = std::max(line_, commentLine_);
        return Got::End;
    }

    // Moves past blanks, line ends (when `lineEnds`) and comments to the first byte of a word;
    // false where the file ends first, or, without `lineEnds`, where the line does.
    bool skipToWord(bool lineEnds) {
        while (true) {
            if (at_ == end_ && !fill(at_)) {
                return false;
            }
            const unsigned char kind = byteKind(buffer_[at_]);
            if (kind == kWordByte) {
                return true;
            }
            if (kind == kBlank) {
                ++at_;
                continue;
            }
            if (!lineEnds) {
                return false;
            }
            ++at_;
            if (kind == kHash) {
                commentLine_ = current_;
                if (!skipComment()) {
                    return false;
                }
                continue;
            }
            ++current_;
            // LF after CR ends the same line.
            if (kind == kReturn && (at_ < end_ || fill(at_)) && buffer_[at_] == '\n') {
                ++at_;
            }
        }
    }

    // Moves to the end of the comment's line (its CR or LF); false where the file ends first.
    bool skipComment() {
        while (true) {
            while (at_ < end_ && byteKind(buffer_[at_]) != kLineFeed &&
                   byteKind(buffer_[at_]) != kReturn) {
                ++at_;
            }
            if (at_ < end_) {
                return true;
            }
            if (!fill(at_)) {
                return false;
            }
        }
    }

    // Drops the bytes before `keep` but the last word (while it is kept), moves the rest to the
    // front and reads more behind them; false at the end of the file or on an error.
    bool fill(std::size_t keep) {
        std::size_t front = 0;
        if (kept_) {
            std::memmove(buffer_.data(), buffer_.data() + word_, length_);
            word_ = 0;
            front = length_;
        }
        std::memmove(buffer_.data() + front, buffer_.data() + keep, end_ - keep);
        end_ = front + end_ - keep;
        at_ = front + at_ - keep;
        if (atEnd_) {
            return false;
        }
        return readBlock(file_, buffer_, end_, atEnd_, error_);
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0;
    std::size_t word_ = 0, length_ = 0; // the last word
    bool kept_ = false;                 // the last word is still asked for
    bool atEnd_ = false;
    int error_ = 0;
    long long current_ = 1;     // the line being read
    long long line_ = 1;        // the line of the last word
    long long commentLine_ = 1; // the line of the last comment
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
    // What a word was to be, given as an Item or as a function that makes one, so that the
    // numbers of the data build none unless there is a message to give.
    template <class What> static Item itemOf(const What& what) {
        if constexpr (std::is_invocable_v<const What&>) {
            return what();
        } else {
            return what;
        }
    }
    // The next word, or the one held back (held_) again.
    OffWords::Got next() {
        if (held_) {
            held_ = false;
            return OffWords::Got::Word;
        }
        return words_.next();
    }
    // The problem of a word that did not come: what was expected where the file ends, or the
    // word too long, or the read failing. The numbers' way out of their loops, kept out of them.
    __attribute__((noinline)) bool unread(OffWords::Got got, const Item& what) {
        switch (got) {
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
    // The next word whatever it holds, or a problem.
    bool word(const Item& what) { return unread(next(), what); }
    bool fail(std::string what) {
        result_.outcome = PointsOutcome::BadLine;
        result_.line = words_.line();
        result_.what = std::move(what);
        return false;
    }
    bool is(const char* text) const {
        return words_.length() == std::strlen(text) &&
               std::memcmp(words_.word(), text, words_.length()) == 0;
    }
    std::string shown() const { return shownWord(words_.word(), words_.length()); }
    // A count or a vertex number: decimal digits only, read where they start. Up to 19 digits
    // cannot overflow and are summed here, eight at a time where eight bytes are there to read
    // (eightDigits: a face's numbers cost half what from_chars takes); from_chars takes a longer
    // one and says whether it does.
    static const char* readWhole(const char* first, const char* last, unsigned long long& value) {
        const char* at = first;
        unsigned long long sum = 0;
        if (last - first >= 8) {
            const int digits = eightDigits(first, sum);
            if (digits == 0) {
                return nullptr;
            }
            at += digits;
            if (digits < 8) {
                value = sum;
                return at;
            }
        }
        const char* stop = last - first > 19 ? first + 19 : last;
        for (; at != stop && static_cast<unsigned char>(*at - '0') < 10; ++at) {
            sum = sum * 10 + static_cast<unsigned char>(*at - '0');
        }
        if (at == first) {
            return nullptr;
        }
        if (at == stop && at != last && *at >= '0' && *at <= '9') {
            const std::from_chars_result r = std::from_chars(first, last, value);
            return r.ec == std::errc() ? r.ptr : nullptr;
        }
        value = sum;
        return at;
    }
    // The digits that lead the eight bytes at `text`, up to all eight, and their value: the
    // bytes taken as one 64-bit word (the first byte lowest), each digit turned into its value
    // and every other byte into 10 or more, the first such byte found by its high bit, and the
    // digits summed in pairs, fours and eights by three multiplications.
    static int eightDigits(const char* text, unsigned long long& value) {
        std::uint64_t x = 0;
        std::memcpy(&x, text, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        x = __builtin_bswap64(x);
#endif
        x ^= 0x3030303030303030u;
        const std::uint64_t high = 0x8080808080808080u;
        const std::uint64_t others = (x | ((x & ~high) + 0x7676767676767676u)) & high;
        const int digits = others == 0 ? 8 : __builtin_ctzll(others) / 8;
        if (digits == 0) {
            return 0;
        }
        x <<= 8 * (8 - digits); // the digits at the top, zeros before them
        x = x * 10 + (x >> 8);
        x = (((x & 0x000000ff000000ffu) * (100 + (1000000ull << 32))) +
             (((x >> 16) & 0x000000ff000000ffu) * (1 + (10000ull << 32)))) >>
            32;
        value = x & 0xffffffffu;
        return digits;
    }
    // The last word as a count or a vertex number.
    bool whole(unsigned long long& value) const {
        const char* end = words_.word() + words_.length();
        return readWhole(words_.word(), end, value) == end;
    }
    static const char* readNumber(const char* first, const char* last, unsigned long long& value) {
        return readWhole(first, last, value);
    }
    static const char* readNumber(const char* first, const char* last, float& value) {
        return readDecimalFloat(first, last, value);
    }
    static const char* readNumber(const char* first, const char* last, double& value) {
        return readDecimalDouble(first, last, value);
    }
    // Up to `n` numbers of the data in one pass each (OffWords::numbers); none while a word is
    // held back.
    template <class Value> std::size_t taken(Value* out, std::size_t n) {
        const auto read = [](const char* first, const char* last, Value& value) {
            return readNumber(first, last, value);
        };
        return held_ ? 0 : words_.numbers(out, n, read);
    }
    template <class What> bool count(const What& what, unsigned long long& value) {
        if (taken(&value, 1) == 1) {
            binaryPossible_ = false;
            return true;
        }
        return countWord(itemOf(what), value);
    }
    // A count from its word, where one pass did not read it: a word held back, one that runs on
    // past the bytes read, after a comment, or a problem.
    __attribute__((noinline)) bool countWord(const Item& what, unsigned long long& value) {
        const OffWords::Got got = next();
        if (got != OffWords::Got::Word) {
            return unread(got, what);
        }
        // The first word after the header tells a binary file.
        if (binaryPossible_ && is("BINARY")) {
            return fail("binary OFF is not read: " + shown() + " after the header " + header_ +
                        " (only the text form is)");
        }
        binaryPossible_ = false;
        return whole(value) || fail(what.text() + " " + shown() + " is not a whole number");
    }
    // A number of the decimal grammar, as a float (or, for 4nOFF, a double).
    template <class Real, class What> bool number(const What& what, Real& value) {
        return taken(&value, 1) == 1 || numberWord(itemOf(what), value);
    }
    // A number from its word, where one pass did not read it: as countWord, and an underflow.
    template <class Real> __attribute__((noinline)) bool numberWord(const Item& what, Real& value) {
        const OffWords::Got got = next();
        if (got != OffWords::Got::Word) {
            return unread(got, what);
        }
        const NumberProblem problem = parseDecimal(words_.word(), words_.length(), value);
        return problem == NumberProblem::None ||
               fail(what.text() + " " + shown() + " " + numberProblemText(problem));
    }
    static NumberProblem parseDecimal(const char* text, std::size_t length, float& value) {
        return parseDecimalFloat(text, length, value);
    }
    static NumberProblem parseDecimal(const char* text, std::size_t length, double& value) {
        return parseDecimalDouble(text, length, value);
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
        const std::string text(words_.word(), words_.length());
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
            const char lead = text.empty() ? '\0' : text[0];
            if ((lead >= '0' && lead <= '9') || lead == '-' || lead == '+' || lead == '.') {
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
    // A vertex's four coordinates: in one pass where they are there to take, else from their
    // words, one at a time.
    bool coordinates(unsigned long long v, float (&c)[4]) {
        const std::size_t got = layout_.divisor ? 0 : taken(c, 4);
        return got == 4 || coordinatesFrom(v, c, got);
    }
    // The coordinates from the i-th on. 4nOFF's come after their divisor: each coordinate and
    // the divisor read as doubles and divided there, the quotient rounded to a float once, so
    // that a divisor too small for a float's full precision (2e-40) divides as exactly as any
    // other.
    __attribute__((noinline)) bool coordinatesFrom(unsigned long long v, float (&c)[4],
                                                   std::size_t i) {
        static const char* const names[4] = {" x", " y", " z", " q"};
        if (!layout_.divisor) {
            for (; i < 4; ++i) {
                if (!number([&] { return vertexItem(v, names[i]); }, c[i])) {
                    return false;
                }
            }
            return true;
        }
        double w = 0;
        if (!number(vertexItem(v, " divisor"), w)) {
            return false;
        }
        const std::string divisor = shown(); // as messages show it
        if (w == 0) {
            return fail(vertexItem(v, " divisor ").text() + divisor +
                        " is 0: a point at infinity has no place in 4-space");
        }
        for (; i < 4; ++i) {
            double x = 0;
            if (!number(vertexItem(v, names[i]), x)) {
                return false;
            }
            c[i] = static_cast<float>(x / w);
            if (!std::isfinite(c[i])) {
                return fail(vertexItem(v, names[i]).text() + " " + shown() + " over the divisor " +
                            divisor + " is beyond the range of a float");
            }
        }
        return true;
    }
    // Vertex v with its normal and its colour, where the header gives them.
    bool vertex(unsigned long long v) {
        static const char* const normal[3] = {" normal nx", " normal ny", " normal nz"};
        static const char* const colour[4] = {" colour r", " colour g", " colour b", " colour a"};
        float c[4], dropped[4];
        if (!coordinates(v, c)) {
            return false;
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
        keep(c);
        return true;
    }
    void keep(const float* c) {
        Point4 p;
        p.set(c[0], c[1], c[2], c[3]);
        set_.points.push_back(p);
    }
    // The vertices of a file whose vertices are their four coordinates alone: sixteen at a
    // time in one pass where they are there to take; one that pass leaves whole or in part,
    // from its words.
    bool plainVertices() {
        float c[64];
        for (unsigned long long v = 0; v < vertexCount_;) {
            const std::size_t want =
                4 * static_cast<std::size_t>(std::min<unsigned long long>(vertexCount_ - v, 16));
            const std::size_t got = taken(c, want);
            for (std::size_t k = 0; k + 4 <= got; k += 4) {
                keep(c + k);
            }
            v += got / 4;
            if (got == want) {
                continue;
            }
            float rest[4];
            std::copy(c + got / 4 * 4, c + got, rest);
            if (!coordinatesFrom(v, rest, got % 4)) {
                return false;
            }
            keep(rest);
            ++v;
        }
        return true;
    }
    bool vertices() {
        promised_ = " (the counts line says " + counted(vertexCount_, "vertex", "vertices") + ")";
        if (!layout_.divisor && !layout_.normal && !layout_.colour) {
            if (!plainVertices()) {
                return false;
            }
        } else {
            for (unsigned long long v = 0; v < vertexCount_; ++v) {
                if (!vertex(v)) {
                    return false;
                }
            }
        }
        set_.groupEnds.push_back(set_.points.size());
        if (vertexCount_ == 0) {
            set_.groupEnds.clear(); // no empty groups
        }
        return true;
    }
    // Face f's vertex numbers from the i-th of its n on, taken in one pass a few at a time, each
    // below the vertex count; a number one pass does not take, or takes out of range, read again
    // from its word.
    bool faceVertices(unsigned long long f, unsigned long long n, unsigned long long i) {
        const unsigned long long limit = vertexCount_; // a local: no store can change it
        const auto vertexNumber = [limit](const char* first, const char* last,
                                          std::uint32_t& vertex) {
            unsigned long long v = 0;
            const char* after = readWhole(first, last, v);
            vertex = static_cast<std::uint32_t>(v);
            return v < limit ? after : nullptr;
        };
        std::uint32_t some[16];
        while (i < n) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<unsigned long long>(n - i, 16));
            const std::size_t got = held_ ? 0 : words_.numbers(some, want, vertexNumber);
            set_.faceVertices.insert(set_.faceVertices.end(), some, some + got);
            i += got;
            if (got == want) {
                continue;
            }
            const auto what = [&] {
                Item item = faceItem(f, "");
                item.vertex = i;
                item.of = n;
                return item;
            };
            unsigned long long vertex = 0;
            if (!count(what, vertex)) {
                return false;
            }
            if (vertex >= vertexCount_) {
                return fail(what().text() + " " + shown() + " is not below the vertex count " +
                            std::to_string(vertexCount_));
            }
            set_.faceVertices.push_back(static_cast<std::uint32_t>(vertex));
            ++i;
        }
        return true;
    }
    // Face f's vertices: its vertex count and, as every face has at least three, its first three
    // vertex numbers in the same pass where they are there to take; then the rest.
    bool faceNumbers(unsigned long long f) {
        unsigned long long head[4]; // the vertex count, then vertex numbers
        const OffWords::Mark mark = words_.mark();
        std::size_t got = taken(head, 4);
        // Checked once they are read, and read again from their words if one is wrong.
        bool right = got == 0 || head[0] >= 3;
        for (std::size_t k = 1; k < got; ++k) {
            right = right && head[k] < vertexCount_;
        }
        if (right && got > 0) {
            for (std::size_t k = 1; k < got; ++k) {
                set_.faceVertices.push_back(static_cast<std::uint32_t>(head[k]));
            }
            return got - 1 == head[0] || faceVertices(f, head[0], got - 1);
        }
        words_.back(mark);
        unsigned long long n = 0;
        if (!count([f] { return faceItem(f, "'s vertex count"); }, n)) {
            return false;
        }
        if (n < 3) {
            return fail(faceItem(f, "'s vertex count").text() + " " + shown() +
                        " is below 3 (a face needs at least 3 vertices)");
        }
        return faceVertices(f, n, 0);
    }
    bool faces() {
        promised_ = " (the counts line says " + counted(faceCount_, "face", "faces") + ")";
        for (unsigned long long f = 0; f < faceCount_; ++f) {
            if (!faceNumbers(f)) {
                return false;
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
        switch (words_.next()) {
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
        switch (words_.next()) {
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
    bool held_ = false;           // the last word is to be read again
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

PointsResult readOffFile(const char* fileName, PointSet& set, FifoReading fifo) {
    return readNamedInput(
        fileName, set, [&](std::FILE* file) { return readOff(file, set); }, fifo);
}
