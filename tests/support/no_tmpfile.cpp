// Loaded with LD_PRELOAD by the tests of hypermeridian-affine's output file: open(2) as on a file
// system that cannot make a file without a name (an open with O_TMPFILE fails with EOPNOTSUPP),
// so that the program's other way of writing a file whole is tried too.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>

namespace {

typedef int (*Open)(const char*, int, ...);

int openShim(const char* symbol, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, symbol));
    return real(path, flags, mode);
}

} // namespace

#include "tests/support/open_shim.h"
