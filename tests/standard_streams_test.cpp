// The guard of the standard descriptors, run in forked children so that closing 0, 1 or 2 never
// touches the test runner's own console.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/standard_streams.h"
#include "tests/support/rows.h"

namespace {

struct Seen {
    bool open;
    bool same; // still the object it was before the call
    dev_t rdev;
    int accessMode;
    ssize_t writeResult; // writing 3 bytes
    ssize_t readResult;  // reading 1 byte
};

struct Report {
    bool prepared;
    Seen fds[3];
    int nextOpen;       // the descriptor a later open gets
    bool saidClosed[3]; // what the guard says it found
};

// In the child: give 0, 1 and 2 a pipe of their own (so an untouched descriptor is told apart
// from /dev/null), close the ones in the mask, call the guard, and look at all three.
Report runInChild(unsigned closedMask) {
    Report report{};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return report;
    }
    const int result = fcntl(pipeEnds[1], F_DUPFD, 10);
    const int source = fcntl(pipeEnds[0], F_DUPFD, 10);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const pid_t child = fork();
    if (child == 0) {
        close(source);
        int inner[2];
        if (pipe(inner) != 0) {
            _exit(1);
        }
        const int readEnd = fcntl(inner[0], F_DUPFD, 10);
        const int writeEnd = fcntl(inner[1], F_DUPFD, 10);
        close(inner[0]);
        close(inner[1]);
        dup2(readEnd, 0);
        dup2(writeEnd, 1);
        dup2(writeEnd, 2);
        // readEnd stays open: with 0 closed a write on 1 would otherwise raise SIGPIPE.
        struct stat before[3];
        for (int fd = 0; fd < 3; ++fd) {
            fstat(fd, &before[fd]);
        }
        for (int fd = 0; fd < 3; ++fd) {
            if (closedMask & (1u << fd)) {
                close(fd);
            }
        }
        Report seen{};
        seen.prepared = true;
        const ClosedStandardDescriptors closed = ensureStandardDescriptors();
        seen.saidClosed[0] = closed.input;
        seen.saidClosed[1] = closed.output;
        seen.saidClosed[2] = closed.error;
        for (int fd = 0; fd < 3; ++fd) {
            Seen& s = seen.fds[fd];
            const int flags = fcntl(fd, F_GETFL);
            s.open = flags != -1;
            if (!s.open) {
                continue;
            }
            struct stat now;
            fstat(fd, &now);
            s.same = now.st_dev == before[fd].st_dev && now.st_ino == before[fd].st_ino;
            s.rdev = now.st_rdev;
            s.accessMode = flags & O_ACCMODE;
            if (fd != 0 || (closedMask & 1u)) {
                // Not on the untouched read end of the inner pipe, which would block.
                s.writeResult = write(fd, "abc", 3);
                char byte;
                s.readResult = read(fd, &byte, 1);
            }
        }
        seen.nextOpen = open("/dev/null", O_RDONLY);
        const bool sent = write(result, &seen, sizeof seen) == sizeof seen;
        _exit(sent ? 0 : 1);
    }
    close(result);
    if (child > 0) {
        if (read(source, &report, sizeof report) != sizeof report) {
            report = Report{};
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            report.prepared = false;
        }
    }
    close(source);
    return report;
}

// Each of the eight combinations of closed descriptors, by mask of 0, 1 and 2.
class StandardDescriptorsTest : public testing::TestWithParam<unsigned> {};

TEST_P(StandardDescriptorsTest, ClosedOnesGetDevNullOpenOnesStay) {
    struct stat devNull;
    ASSERT_EQ(stat("/dev/null", &devNull), 0);
    const unsigned mask = GetParam();
    const Report report = runInChild(mask);
    ASSERT_TRUE(report.prepared);
    for (int fd = 0; fd < 3; ++fd) {
        SCOPED_TRACE(testing::Message() << "descriptor " << fd);
        const Seen& s = report.fds[fd];
        EXPECT_TRUE(s.open);
        EXPECT_EQ(report.saidClosed[fd], (mask & (1u << fd)) != 0);
        if (mask & (1u << fd)) {
            EXPECT_EQ(s.rdev, devNull.st_rdev);
            EXPECT_EQ(s.accessMode, fd == 0 ? O_RDONLY : O_WRONLY);
            // Output is swallowed whole; input is at its end; the wrong way round fails.
            EXPECT_EQ(s.writeResult, fd == 0 ? -1 : 3);
            EXPECT_EQ(s.readResult, fd == 0 ? 0 : -1);
        } else {
            EXPECT_TRUE(s.same);
        }
    }
    EXPECT_GE(report.nextOpen, 3);
}

// closed_stdin_stderr, or closed_none.
std::string closedName(const testing::TestParamInfo<unsigned>& info) {
    const unsigned mask = info.param;
    const std::string name = std::string((mask & 1u) ? "_stdin" : "") +
                             ((mask & 2u) ? "_stdout" : "") + ((mask & 4u) ? "_stderr" : "");
    return "closed" + (name.empty() ? std::string("_none") : name);
}

INSTANTIATE_TEST_SUITE_P(Rows, StandardDescriptorsTest, testing::Range(0u, 8u), closedName);

} // namespace
