// libFuzzer target for the collection file loader: any bytes as a file must load without a
// crash or a sanitizer finding, never store a count above the capacity, and leave every slot
// at or past the count empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "affine/loader.h"
#include "app/viewer_state.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    traceStream = quiet;
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    loadAffineFile(inputPath().c_str());

    const AffineCollection& c = viewerState.collection;
    if (c.count > kCollectionCapacity) {
        std::abort();
    }
    for (int i = c.count < 0 ? 0 : c.count; i < kCollectionCapacity; ++i) {
        if (c.entries[i].type != 0) {
            std::abort();
        }
    }
    return 0;
}
