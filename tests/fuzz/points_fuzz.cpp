// libFuzzer target for the points file reader of hypermeridian-affine. Each input is read as a
// points file; after it: no crash or sanitizer finding, counts within the figure's capacities,
// no empty group, every coordinate finite, a refused file with no points and a message with no
// raw control byte, and a complete read that agrees with a second read of the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hypermeridian-affine/points_reader.h"

namespace {

Figure first;
Figure second;

PointsResult readBytes(const std::uint8_t* data, std::size_t size, Figure& figure) {
    // fmemopen of zero bytes is refused; an empty file is read from /dev/null instead.
    std::FILE* file = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb")
                               : std::fopen("/dev/null", "rb");
    if (file == nullptr) {
        std::abort();
    }
    const PointsResult result = readPoints(file, figure);
    std::fclose(file);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    first.groupCount = 3; // left over from an earlier read
    const PointsResult result = readBytes(data, size, first);
    if (first.groupCount < 0 || first.groupCount > kFigureCapacity) {
        std::abort();
    }
    if (result.outcome != PointsOutcome::Complete) {
        if (first.groupCount != 0 || result.line < 1) {
            std::abort();
        }
        for (const char c : result.what) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f) {
                std::abort();
            }
        }
        return 0;
    }
    for (int g = 0; g < first.groupCount; ++g) {
        const PointGroup& group = first.groups[g];
        if (group.pointCount < 1 || group.pointCount > kGroupCapacity) {
            std::abort();
        }
        for (int i = 0; i < group.pointCount; ++i) {
            const Point4& p = group.points[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                !std::isfinite(p.q)) {
                std::abort();
            }
        }
    }
    readBytes(data, size, second);
    if (second.groupCount != first.groupCount) {
        std::abort();
    }
    for (int g = 0; g < first.groupCount; ++g) {
        const PointGroup& a = first.groups[g];
        const PointGroup& b = second.groups[g];
        if (a.pointCount != b.pointCount ||
            std::memcmp(a.points, b.points, sizeof(Point4) * a.pointCount) != 0) {
            std::abort();
        }
    }
    return 0;
}
