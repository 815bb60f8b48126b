// A program started with a standard descriptor closed (`prog >&-`) gets its next open on that
// number: the X connection there would take every trace line into the protocol stream and stall
// the window. Filling the gaps first sends that text where a closed stream means it should go.
#include "common/standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isClosed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// open returns the lowest free number, so while every lower descriptor is open this lands on fd
// itself; dup2 covers the case where a lower one could not be filled.
void fill(int fd, const char* path, int flags) {
    const int opened = open(path, flags);
    if (opened == -1 || opened == fd) {
        return;
    }
    dup2(opened, fd);
    close(opened);
}

} // namespace

ClosedStandardDescriptors ensureStandardDescriptors() {
    ClosedStandardDescriptors closed;
    bool* wasClosed[3] = {&closed.input, &closed.output, &closed.error};
    for (int fd = 0; fd <= 2; ++fd) {
        if (!isClosed(fd)) {
            continue;
        }
        *wasClosed[fd] = true;
        fill(fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // With no /dev/null (a bare chroot) a read-only root directory still holds the number:
        // reads and writes on it fail, as they would on the closed descriptor.
        if (isClosed(fd)) {
            fill(fd, "/", O_RDONLY | O_DIRECTORY);
        }
    }
    return closed;
}
