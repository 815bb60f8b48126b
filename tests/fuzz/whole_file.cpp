// The fuzz target's second reading of a points file and of an OFF file, written apart from the
// readers: the whole input held as one string, split into lines or words first, each rule then
// applied to the lot, numbers converted by strtof and strtod. Nothing here reads in blocks.
#include "tests/fuzz/whole_file.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Plain comparisons take a byte of any value, including a negative char, which std::isdigit must
// not be given.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// sign? (digits (. digits?)? | . digits) ((e|E) sign? digits)?
bool grammatical(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    const std::size_t whole = i;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    // Digits on either side of the point are enough: "5." and "+.5" pass, while "." and "+" have
    // none and fail below.
    bool digits = i > whole;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        digits = digits || i > fraction;
    }
    if (!digits) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        const std::size_t exponent = i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        if (i == exponent) {
            return false;
        }
    }
    // Whatever is left over refuses the word. That covers an embedded NUL too, so strtof and
    // strtod on c_str() never stop short of what was checked here.
    return i == s.size();
}

// The grammar's number as a float (a double): false past its range; an underflow is the
// nearest one, as strtof gives it.
bool floatOf(const std::string& s, float& value) {
    if (!grammatical(s)) {
        return false;
    }
    value = std::strtof(s.c_str(), nullptr);
    // The grammar has already refused "inf" and "nan", which strtof would accept, so an infinity
    // here can only come from overflow.
    return !std::isinf(value);
}

bool doubleOf(const std::string& s, double& value) {
    if (!grammatical(s)) {
        return false;
    }
    value = std::strtod(s.c_str(), nullptr);
    return !std::isinf(value);
}

// Decimal digits alone, of at most 64 bits.
bool wholeOf(const std::string& s, unsigned long long& value) {
    if (s.empty()) {
        return false;
    }
    value = 0;
    for (const char c : s) {
        if (!isDigit(c)) {
            return false;
        }
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests for overflow before multiplying. The largest value is 18446744073709551615: after
        // 1844674407370955161 a digit 5 still passes, but for a 6 the limit drops to
        // 1844674407370955160 and the word is refused.
        if (value > (~0ull - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return true;
}

Point4 pointOf(const float (&c)[4]) {
    Point4 p;
    p.set(c[0], c[1], c[2], c[3]);
    return p;
}

// ---- OFF: the text as words, each with its line.

struct Word {
    std::string text;
    long long line;
};

// Blanks, line ends and '#' end a word; every other byte, NUL too, is part of one.
bool endsWord(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '#';
}

std::vector<Word> wordsOf(const std::string& text) {
    std::vector<Word> words;
    long long line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            ++line;
            // "\r\n" counts as one line end, and so does a lone '\r' or '\n'. The line numbers
            // matter because sameLine() decides from them where optional words belong.
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        } else if (c == '#') {
            // Stops in front of the line end, so that the outer loop still counts the line.
            while (i < text.size() && text[i] != '\r' && text[i] != '\n') {
                ++i;
            }
        } else if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
            ++i;
        } else {
            const std::size_t start = i;
            // A '#' touching a word ends it, so "3#x" gives the word "3" and a comment.
            while (i < text.size() && !endsWord(text[i])) {
                ++i;
            }
            words.push_back(Word{text.substr(start, i - start), line});
        }
    }
    return words;
}

// Walks the words once, front to back, with at_ as the cursor. Each step starts where the previous
// one stopped and relies on the counts it left, and nothing is reset, so one object serves one
// read.
class OffGrammar {
  public:
    explicit OffGrammar(std::vector<Word> words) : words_(std::move(words)) {}

    // Appends to the set as it goes, so after false the set may hold part of a file. Words left
    // over after the last step refuse the file.
    bool read(PointSet& set) {
        for (const Word& w : words_) {
            if (w.text.size() > 127) {
                return false; // longer than any number, wherever it is
            }
        }
        if (!header() || !counts() || !vertices(set) || !faces(set) || !cells() ||
            at_ != words_.size()) {
            return false;
        }
        // A file with no vertices gets no group at all, as a group is never empty.
        if (!set.points.empty()) {
            set.groupEnds.push_back(set.points.size());
        }
        set.polytope = true;
        return true;
    }

  private:
    bool next(std::string& word) {
        if (at_ == words_.size()) {
            return false;
        }
        word = words_[at_++].text;
        return true;
    }
    bool whole(unsigned long long& value) {
        std::string w;
        return next(w) && wholeOf(w, value);
    }
    bool real(float& value) {
        std::string w;
        return next(w) && floatOf(w, value);
    }
    // The next word follows the last one on its line.
    bool sameLine() const {
        // False before the first word and after the last, which also keeps both indices in range.
        return at_ > 0 && at_ < words_.size() && words_[at_].line == words_[at_ - 1].line;
    }

    bool header() {
        std::string h;
        if (!next(h)) {
            return false;
        }
        std::size_t i = 0;
        // Moves past p only if the header has it at i. A missing prefix leaves i alone, so the
        // prefixes are optional but their order is fixed: "CN4OFF" is read, while "NC4OFF" stops
        // at the 'C' and is refused.
        const auto take = [&](const char* p) {
            const std::string s(p);
            if (h.compare(i, s.size(), s) == 0) {
                i += s.size();
                return true;
            }
            return false;
        };
        if (take("ST")) {
            return false;
        }
        colour_ = take("C");
        normal_ = take("N");
        const bool four = take("4");
        const bool n = take("n");
        // Plain "OFF" and "COFF" are refused too: four dimensions must be announced by '4', by 'n'
        // with a dimension word of 4, or by both.
        if (h.substr(i) != "OFF" || (!four && !n)) {
            return false;
        }
        // With both prefixes each vertex starts with a divisor, so it has five numbers before any
        // normal or colour.
        divisor_ = four && n;
        unsigned long long dimension = 0;
        return !n || (whole(dimension) && dimension == 4);
    }
    bool counts() {
        unsigned long long edges = 0;
        // The limit on the vertex count lets every accepted vertex index fit the 32 bits that
        // faces() stores.
        if (!whole(vertexCount_) || vertexCount_ > 0xffffffffull || !whole(faceCount_) ||
            !whole(edges)) {
            return false;
        }
        if (!sameLine()) {
            return true;
        }
        // Steps over the fourth word to see whether a fifth shares its line. In "5 10 0 5" the
        // last 5 stands alone and is the cell count; in "1 0 0 1 2 3 4" more follow, so the cursor
        // goes back and the words are left for the first vertex.
        ++at_;
        if (sameLine()) {
            --at_; // the first vertex's first number
            return true;
        }
        return wholeOf(words_[at_ - 1].text, cellCount_);
    }
    bool vertices(PointSet& set) {
        for (unsigned long long v = 0; v < vertexCount_; ++v) {
            float c[4], dropped;
            if (divisor_) {
                std::string w;
                double divisor = 0;
                if (!next(w) || !doubleOf(w, divisor) || divisor == 0) {
                    return false;
                }
                for (float& x : c) {
                    double d = 0;
                    if (!next(w) || !doubleOf(w, d)) {
                        return false;
                    }
                    // Divides in double and rounds to float once. Both operands can be in range
                    // and the result not: 1e10 over 1e-30 is 1e40, too large for a float, and
                    // refuses the file.
                    x = static_cast<float>(d / divisor);
                    if (!std::isfinite(x)) {
                        return false;
                    }
                }
            } else {
                for (float& x : c) {
                    if (!real(x)) {
                        return false;
                    }
                }
            }
            // Normal and colour numbers must be there and be valid, but their values are dropped.
            const int more = (normal_ ? 3 : 0) + (colour_ ? 4 : 0);
            for (int i = 0; i < more; ++i) {
                if (!real(dropped)) {
                    return false;
                }
            }
            set.points.push_back(pointOf(c));
        }
        return true;
    }
    bool faces(PointSet& set) {
        for (unsigned long long f = 0; f < faceCount_; ++f) {
            unsigned long long n = 0;
            // A huge count cannot run on: each index takes a word, and the loop fails once the
            // words run out.
            if (!whole(n) || n < 3) {
                return false;
            }
            for (unsigned long long i = 0; i < n; ++i) {
                unsigned long long v = 0;
                if (!whole(v) || v >= vertexCount_) {
                    return false;
                }
                set.faceVertices.push_back(static_cast<std::uint32_t>(v));
            }
            // Ends are running totals: two triangles give 3 and 6.
            set.faceEnds.push_back(set.faceVertices.size());
            // Words after the last index on its line are colour numbers, four at most. The next
            // face must therefore start on a new line, or its words would be taken as colours.
            for (int c = 0; sameLine(); ++c) {
                float colour = 0;
                if (c == 4 || !real(colour)) {
                    return false;
                }
            }
        }
        return true;
    }
    bool cells() {
        // With a cell count of zero any remaining words are left unread, and read() then refuses
        // the file.
        if (cellCount_ == 0 || at_ == words_.size()) {
            return true; // a cell count with no cells after the faces
        }
        for (unsigned long long c = 0; c < cellCount_; ++c) {
            unsigned long long n = 0;
            if (!whole(n) || n < 4) {
                return false;
            }
            for (unsigned long long i = 0; i < n; ++i) {
                unsigned long long face = 0;
                if (!whole(face) || face >= faceCount_) {
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<Word> words_;
    // Index of the next unread word; equal to words_.size() when all are used.
    std::size_t at_ = 0;
    bool colour_ = false, normal_ = false, divisor_ = false;
    unsigned long long vertexCount_ = 0, faceCount_ = 0, cellCount_ = 0;
};

// ---- Points: the text as lines.

bool isBlank(char c) {
    // '\r' is a blank here, so lines ending in "\r\n" need no special handling. '\n' cannot occur,
    // as the text is split at it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One line's four numbers, separated by blanks or by commas with a number on each side.
bool pointOfLine(const std::string& line, Point4& p) {
    std::vector<std::string> fields;
    std::string field;
    std::vector<bool> commaAfter; // a comma follows field i
    // Runs one step past the end with a blank standing in, which closes the last field.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? line[i] : ' ';
        if (isBlank(c) || c == ',') {
            if (!field.empty()) {
                fields.push_back(field);
                commaAfter.push_back(false);
                field.clear();
            }
            if (c == ',') {
                if (fields.empty() || commaAfter.back()) {
                    return false; // no number before it, or two commas
                }
                commaAfter.back() = true;
            }
        } else {
            field += c;
        }
    }
    // Refuses a trailing comma, as in "1,2,3,4,". Blanks and commas may be mixed: "1 2, 3 4"
    // passes.
    if (fields.size() != 4 || commaAfter.back()) {
        return false;
    }
    float c[4];
    for (int i = 0; i < 4; ++i) {
        if (!floatOf(fields[i], c[i])) {
            return false;
        }
    }
    p = pointOf(c);
    return true;
}

} // namespace

bool wholeOff(const std::string& text, PointSet& set) {
    set.clear();
    OffGrammar grammar(wordsOf(text));
    return grammar.read(set);
}

WholePoints wholePoints(const std::string& text, PointSet& set) {
    set.clear();
    if (text.compare(0, 17, "step,group,point,") == 0) {
        return WholePoints::Csv;
    }
    // True while the last group can still take points; a blank line closes it.
    bool open = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) {
            end = text.size();
        }
        // Measured before anything is stripped, so comments, blanks and a '\r' count towards the
        // 4096 bytes, and an overlong comment line refuses the file too.
        if (end - start > 4096) {
            return WholePoints::Refuses;
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) {
            ++first;
        }
        if (first == line.size()) {
            open = false;
            continue;
        }
        // A line holding only a comment leaves the group open, unlike a blank line.
        if (line[first] == '#') {
            continue;
        }
        line = line.substr(0, line.find('#'));
        Point4 p;
        if (!pointOfLine(line, p)) {
            return WholePoints::Refuses;
        }
        if (!open) {
            // The new end starts at the group's first index and grows with each point. Two points,
            // a blank line and one more point give ends 2 and 3. Waiting for a point before
            // opening means repeated blank lines add no empty groups.
            set.groupEnds.push_back(set.points.size());
            open = true;
        }
        set.points.push_back(p);
        ++set.groupEnds.back();
    }
    return WholePoints::Takes;
}
