// Opening user-named files for reading: see input_file.h for what each kind of file gives.
#include "common/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Waits on the FIFO open without blocking on fd until a writer has written to it or has come and
// gone: poll says POLLIN, or POLLHUP, which Linux says only once a writer has been since the
// open. Opening the FIFO again, blocking, as cat's open waits, would wait for a writer that may
// have come, written and gone already between the two opens, its data left in the FIFO unread.
// A wait cut short by a signal is taken up again unless `untilASignal`.
bool waitForWriter(int fd, bool untilASignal) {
    struct pollfd wait = {fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&wait, 1, -1);
    } while (ready < 0 && errno == EINTR && !untilASignal);
    return ready >= 0;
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
    if (S_ISFIFO(info.st_mode) && fifo != FifoReading::WithoutWaiting &&
        !waitForWriter(fd, fifo == FifoReading::WaitingForWriterUntilASignal)) {
        error = errno;
        close(fd);
        return nullptr;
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
