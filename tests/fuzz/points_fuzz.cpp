// libFuzzer target for the readers of hypermeridian-affine: each input is read as a points file
// (or the program's own CSV, when it starts with its header) and as an OFF file. After each: no
// crash or sanitizer finding, no empty group, group ends in order, every coordinate finite,
// every face of at least 3 vertices numbered below the vertex count, a refused file with nothing
// in the set and a message with no raw control byte, a complete read that agrees with a second
// read of the same bytes, and the reader taking exactly the files a reading of the whole file
// written apart takes (tests/fuzz/whole_file.cpp), with the same vertices and faces. Inputs
// run past the readers' first block (scripts/fuzz gives -max_len above it).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "figure_input/off_reader.h"
#include "hypermeridian-affine/points_reader.h"
#include "tests/fuzz/whole_file.h"

namespace {

typedef PointsResult (*Reader)(std::FILE*, PointSet&);

PointsResult readBytes(const std::uint8_t* data, std::size_t size, PointSet& set, Reader read) {
    // fmemopen of zero bytes is refused; an empty file is read from /dev/null instead.
    std::FILE* file = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb")
                               : std::fopen("/dev/null", "rb");
    if (file == nullptr) {
        std::abort();
    }
    const PointsResult result = read(file, set);
    std::fclose(file);
    return result;
}

PointsResult readAsPoints(std::FILE* file, PointSet& set) {
    return readPoints(file, set);
}

bool sameSet(const PointSet& a, const PointSet& b) {
    return a.groupEnds == b.groupEnds && a.faceEnds == b.faceEnds &&
           a.faceVertices == b.faceVertices && a.points.size() == b.points.size() &&
           (a.points.empty() ||
            std::memcmp(a.points.data(), b.points.data(), sizeof(Point4) * a.points.size()) == 0);
}

// The reader against the reading of the whole file: the same files taken, the same sets.
void agree(const std::uint8_t* data, std::size_t size, Reader read, const PointSet& got,
           bool complete) {
    static PointSet whole;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool takes = false;
    if (read == readOff) {
        takes = wholeOff(text, whole);
    } else {
        const WholePoints points = wholePoints(text, whole);
        if (points == WholePoints::Csv) {
            return;
        }
        takes = points == WholePoints::Takes;
    }
    if (takes != complete || (complete && !sameSet(got, whole))) {
        std::abort();
    }
}

void check(const std::uint8_t* data, std::size_t size, Reader read) {
    static PointSet first, second;
    first.points.resize(3); // left over from an earlier read
    first.groupEnds.assign(1, 3);
    const PointsResult result = readBytes(data, size, first, read);
    agree(data, size, read, first, result.outcome == PointsOutcome::Complete);
    if (result.outcome != PointsOutcome::Complete) {
        if (!first.points.empty() || !first.groupEnds.empty() || !first.faceEnds.empty() ||
            result.line < 1) {
            std::abort();
        }
        for (const char c : result.what) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f) {
                std::abort();
            }
        }
        return;
    }
    std::size_t begin = 0;
    for (const std::size_t end : first.groupEnds) {
        if (end <= begin || end > first.points.size()) {
            std::abort();
        }
        begin = end;
    }
    if (begin != first.points.size()) {
        std::abort();
    }
    for (const Point4& p : first.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            !std::isfinite(p.q)) {
            std::abort();
        }
    }
    begin = 0;
    for (const std::size_t end : first.faceEnds) {
        if (end < begin + 3 || end > first.faceVertices.size()) {
            std::abort();
        }
        begin = end;
    }
    for (const std::uint32_t v : first.faceVertices) {
        if (v >= first.points.size()) {
            std::abort();
        }
    }
    readBytes(data, size, second, read);
    if (!sameSet(first, second)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(data, size, readAsPoints);
    check(data, size, readOff);
    return 0;
}
