// libFuzzer target for the collection file loader. Each input is split at its first "@@@" into
// two files that are loaded one after the other into the same collection and vector, as a
// program that loads twice does; after each load: no crash or sanitizer finding, no count above
// the capacity, every slot at or past the count empty, and the vector changed only by a load
// that read all four of its numbers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "affine/loader.h"
#include "common/trace.h"

namespace {

// One scratch file for every input, removed when the fuzzer exits.
struct ScratchFile {
    std::string path;
    ScratchFile() {
        char pattern[] = "/tmp/hm-loader-fuzz-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) {
            std::abort();
        }
        close(fd);
        path = pattern;
    }
    ~ScratchFile() { unlink(path.c_str()); }
};

const std::string& inputPath() {
    static const ScratchFile scratch;
    return scratch.path;
}

bool sameBits(const Point4& a, const Point4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void loadAndCheck(const std::uint8_t* data, std::size_t size, AffineCollection& collection,
                  Point4& vector) {
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const Point4 before = vector;
    const LoadResult result = readAffineFile(inputPath().c_str(), collection, vector);

    if (collection.count > kCollectionCapacity) {
        std::abort();
    }
    for (int i = collection.count < 0 ? 0 : collection.count; i < kCollectionCapacity; ++i) {
        if (collection.entries[i].type != 0) {
            std::abort();
        }
    }
    const bool vectorRead =
        result.outcome != LoadOutcome::NotOpened && result.outcome != LoadOutcome::BadVector;
    if (!vectorRead && !sameBits(before, vector)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    traceStream = quiet;

    static const char kSplit[] = "@@@";
    std::size_t first = size;
    for (std::size_t i = 0; i + 3 <= size; ++i) {
        if (std::memcmp(data + i, kSplit, 3) == 0) {
            first = i;
            break;
        }
    }
    AffineCollection collection;
    Point4 vector{9, 8, 7, 6};
    loadAndCheck(data, first, collection, vector);
    const std::size_t second = first + 3 <= size ? first + 3 : size;
    loadAndCheck(data + second, size - second, collection, vector);
    return 0;
}
