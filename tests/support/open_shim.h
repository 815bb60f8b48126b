// The open(2) and open64 entry points of the LD_PRELOAD shims: each takes the mode only where
// the flags say one was passed, as the C library does, and hands the call to the shim's own
// openShim with the name of the real function to call on. Included once, by the shim's one file.
#pragma once

#include <fcntl.h>

#include <cstdarg>

namespace {
// The shim's handling of an open; `symbol` is "open" or "open64", for dlsym(RTLD_NEXT, ...).
// Each shim's own, not exported: with two shims preloaded, one name for both would send the
// second's open into the first's handling, round and round.
int openShim(const char* symbol, const char* path, int flags, mode_t mode);
} // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, int) : 0;
    va_end(rest);
    return openShim("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, int) : 0;
    va_end(rest);
    return openShim("open64", path, flags, mode);
}
