// Loaded with LD_PRELOAD by the tests of hypermeridian-affine's output file: the program stops
// itself (SIGSTOP) at one known moment of writing -o FILE, so that a test acts there for certain
// rather than wherever a poll of /proc happens to catch it. HM_STOP_AT names the moment:
// "made", as soon as mkostemp has made the named temporary file (before the program has done
// anything else with it); "written", as soon as the first data has gone into the file an
// O_TMPFILE open made; "renamed" and "removed", as soon as a temporary name has been renamed
// away or unlinked (before the program's next step). At the last two the name given up is
// written first to the file HM_STOP_NOTE names, for the test to put another file there.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

bool stopsAt(const char* moment) {
    const char* at = getenv("HM_STOP_AT");
    return at != nullptr && strcmp(at, moment) == 0;
}

void stop() {
    kill(getpid(), SIGSTOP);
}

typedef int (*Open)(const char*, int, ...);
typedef int (*Mkostemp)(char*, int);
typedef ssize_t (*Write)(int, const void*, size_t);
typedef int (*Rename)(const char*, const char*);
typedef int (*Unlink)(const char*);

// The program's temporary names, and no other file it may rename or remove.
bool temporary(const char* path) {
    static const char kPrefix[] = ".hypermeridian-affine.tmp-";
    const char* slash = strrchr(path, '/');
    return strncmp(slash != nullptr ? slash + 1 : path, kPrefix, sizeof kPrefix - 1) == 0;
}

// The name given up at a moment, in HM_STOP_NOTE, and the stop.
void noteAndStop(const char* path) {
    const char* note = getenv("HM_STOP_NOTE");
    if (note != nullptr) {
        const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
        const int fd = real(note, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const ssize_t n = ::write(fd, path, strlen(path));
            static_cast<void>(n); // a note not written fails the test that reads it
            close(fd);
        }
    }
    stop();
}

// The unnamed output file's descriptor, until its first write.
int watched = -1;

int makeAndStop(const char* symbol, char* pattern, int flags) {
    const Mkostemp real = reinterpret_cast<Mkostemp>(dlsym(RTLD_NEXT, symbol));
    const int fd = real(pattern, flags);
    if (fd >= 0 && stopsAt("made")) {
        stop();
    }
    return fd;
}

int openShim(const char* symbol, const char* path, int flags, mode_t mode) {
    const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, symbol));
    const int fd = real(path, flags, mode);
    if (fd >= 0 && (flags & O_TMPFILE) == O_TMPFILE && stopsAt("written")) {
        watched = fd;
    }
    return fd;
}

} // namespace

#include "tests/support/open_shim.h"

extern "C" int mkostemp(char* pattern, int flags) {
    return makeAndStop("mkostemp", pattern, flags);
}

extern "C" int mkostemp64(char* pattern, int flags) {
    return makeAndStop("mkostemp64", pattern, flags);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    const ssize_t n = real(fd, data, size);
    if (fd == watched && watched >= 0 && n > 0) {
        watched = -1;
        stop();
    }
    return n;
}

extern "C" int rename(const char* from, const char* to) {
    const Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    if (result == 0 && temporary(from) && stopsAt("renamed")) {
        noteAndStop(from);
    }
    return result;
}

extern "C" int unlink(const char* path) {
    const Unlink real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
    const int result = real(path);
    if (result == 0 && temporary(path) && stopsAt("removed")) {
        noteAndStop(path);
    }
    return result;
}
