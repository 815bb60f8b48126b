// Opening user-named files for reading: see input_file.h for what each kind of file gives.
#include "common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace {

// The FIFO open on fd opened again, blocking: an open for reading waits for a writer as cat's
// open does (through /proc, so that it is the same FIFO whatever has become of the name since).
// An open cut short by a signal is tried again unless `untilASignal`.
int reopenWaiting(int fd, const char* fileName, bool untilASignal) {
    char self[32] = "/proc/self/fd/";
    *std::to_chars(self + 14, self + sizeof self - 1, fd).ptr = '\0';
    int waited;
    do {
        waited = open(self, O_RDONLY | O_CLOEXEC);
    } while (waited < 0 && errno == EINTR && !untilASignal);
    if (waited < 0 && errno == ENOENT) {
        do {
            waited = open(fileName, O_RDONLY | O_CLOEXEC);
        } while (waited < 0 && errno == EINTR && !untilASignal);
    }
    return waited;
}

} // namespace

std::FILE* openForReading(const char* fileName, int& error, FifoReading fifo) {
    const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        error = errno;
        close(fd);
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        close(fd);
        return nullptr;
    }
    if (S_ISFIFO(info.st_mode) && fifo != FifoReading::WithoutWaiting) {
        const int waited =
            reopenWaiting(fd, fileName, fifo == FifoReading::WaitingForWriterUntilASignal);
        error = errno;
        close(fd);
        if (waited < 0) {
            return nullptr;
        }
        std::FILE* file = fdopen(waited, "r");
        if (file == nullptr) {
            error = errno;
            close(waited);
        }
        return file;
    }
    // Blocking again for the reading itself: a FIFO's writer may be slower than we are.
    const int flags = fcntl(fd, F_GETFL);
    std::FILE* file =
        flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ? nullptr : fdopen(fd, "r");
    if (file == nullptr) {
        error = errno;
        close(fd);
    }
    return file;
}
