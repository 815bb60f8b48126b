// OFF written line by line into a string: numbers by std::to_chars, floats shortest round trip
// (appendFloat), so that the OFF reader gets back the very floats written.
#include "figure_input/off_writer.h"

#include <charconv>

#include "common/number_text.h"

namespace {

void appendCount(std::string& out, unsigned long long n) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

// A line of a count and the numbers from `begin` to `end`.
template <typename Number>
void appendList(std::string& out, const Number* begin, const Number* end) {
    appendCount(out, static_cast<unsigned long long>(end - begin));
    for (const Number* n = begin; n != end; ++n) {
        out += ' ';
        appendCount(out, *n);
    }
    out += '\n';
}

} // namespace

void appendOffText(const PointSet& set, const float* coordinates, int dimension,
                   std::size_t edgeCount, bool cells, std::string& out) {
    out += dimension == 4 ? "4OFF\n" : "OFF\n";
    appendCount(out, set.points.size());
    out += ' ';
    appendCount(out, set.faceCount());
    out += ' ';
    appendCount(out, edgeCount);
    if (cells) {
        out += ' ';
        appendCount(out, set.cellCount());
    }
    out += '\n';
    for (std::size_t v = 0; v < set.points.size(); ++v) {
        for (int k = 0; k < dimension; ++k) {
            char text[32];
            if (k > 0) {
                out += ' ';
            }
            out.append(text, appendFloat(text, coordinates[v * dimension + k]));
        }
        out += '\n';
    }
    const std::uint32_t* faces = set.faceVertices.data();
    for (std::size_t f = 0; f < set.faceCount(); ++f) {
        appendList(out, faces + set.faceBegin(f), faces + set.faceEnds[f]);
    }
    const std::uint32_t* cellFaces = set.cellFaces.data();
    for (std::size_t c = 0; cells && c < set.cellCount(); ++c) {
        appendList(out, cellFaces + set.cellBegin(c), cellFaces + set.cellEnds[c]);
    }
}
