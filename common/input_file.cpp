// Opening user-named files for reading: see input_file.h for what each kind of file gives.
#include "common/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Until a writer has opened the FIFO, poll reports nothing, so this waits as a blocking open
// would; afterwards there is data (POLLIN) or the writer is gone (POLLHUP, the end).
bool waitForWriter(int fd) {
    struct pollfd watch = {fd, POLLIN, 0};
    while (poll(&watch, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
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
    if (S_ISFIFO(info.st_mode) && fifo == FifoReading::WaitingForWriter && !waitForWriter(fd)) {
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
