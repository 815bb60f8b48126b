// The output file of -o. The data of a regular file goes to a new file in the same folder made
// with O_TMPFILE, which has no name at all until it is complete and on disk; it is then linked
// into place (under a brief temporary name renamed over an old file, since a link cannot
// replace one). A file system without O_TMPFILE gets a named temporary file instead, removed on
// the signals that can be caught. Either way a failed or interrupted run leaves the old file,
// and the new file takes the old one's owner and mode.
#include "hypermeridian-affine/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "figure_input/text.h"

namespace {

const char kTemporaryPrefix[] = ".hypermeridian-affine.tmp-";

// The temporary name of the run, removed if the run is interrupted by a signal.
char pendingPath[4096];
volatile std::sig_atomic_t pendingSet = 0;

// The signals that end a run and can be caught.
const int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A signal handler with C linkage, as the C library calls it, but no name outside this file.
extern "C" {
static void removePendingAndDie(int signal) {
    if (pendingSet) {
        unlink(pendingPath);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
}

// The caught signals held back while a temporary name and the handler's knowledge of it change
// together: from before the name is made until the handler has it, and from before it is
// removed or renamed away until the handler has forgotten it. A signal that comes meanwhile is
// delivered once they are let through again, and the handler then finds the name registered
// (and removes it) or already gone; there is no moment in which a named file exists that the
// handler does not know, nor one in which it would remove a name that may be someone else's.
class CaughtSignalsHeld {
  public:
    CaughtSignalsHeld() {
        sigset_t caught;
        sigemptyset(&caught);
        for (int s : kCaughtSignals) {
            sigaddset(&caught, s);
        }
        sigprocmask(SIG_BLOCK, &caught, &before_);
    }
    ~CaughtSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    CaughtSignalsHeld(const CaughtSignalsHeld&) = delete;
    CaughtSignalsHeld& operator=(const CaughtSignalsHeld&) = delete;

  private:
    sigset_t before_;
};

bool setPending(const std::string& path) {
    if (path.size() >= sizeof pendingPath) {
        errno = ENAMETOOLONG;
        return false;
    }
    pendingSet = 0;
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    pendingSet = 1;
    return true;
}

// The temporary file removed and no longer the signal handler's to remove; errno is kept for the
// message about what failed.
void removePending(const std::string& path) {
    const int error = errno;
    CaughtSignalsHeld held;
    unlink(path.c_str());
    pendingSet = 0;
    errno = error;
}

// The file a name leads to through any chain of symbolic links, as open(2) follows them; the
// last name of a dangling link is the file to create, as a shell's redirection creates it.
bool followLinks(const std::string& name, std::string& file) {
    std::string at = name;
    // As many links as the kernel follows before it says ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                return false;
            }
            file = at;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            file = at;
            return true;
        }
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = readlink(at.c_str(), target.data(), target.size() - 1);
        if (n < 0) {
            return false;
        }
        const std::string link(target.data(), static_cast<std::size_t>(n));
        const std::size_t slash = at.rfind('/');
        // A relative link is relative to the folder that holds it.
        at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return false;
}

// A fresh name in the folder for a temporary file: the prefix and six random letters.
std::string temporaryName(const std::string& folder) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without the kernel's randomness any spread of the pid and the clock serves: a name
        // that is taken is tried again.
        const unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761u ^
                                   static_cast<unsigned long>(clock());
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<unsigned char>(seed >> (5 * i));
        }
    }
    std::string name = folder + kTemporaryPrefix;
    for (unsigned char r : random) {
        name += kLetters[r % (sizeof kLetters - 1)];
    }
    return name;
}

// Links the unnamed file open on fd under `name`; fails with EEXIST if the name is taken.
bool linkUnnamed(int fd, const std::string& name) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // Without /proc the descriptor itself can be linked by a process allowed to (root).
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void removeTemporaryFilesOnSignals() {
    for (int s : kCaughtSignals) {
        struct sigaction action;
        // A signal ignored when the program started stays ignored: a background job's SIGINT
        // (the shell ignores it there), nohup's SIGHUP.
        if (sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            continue;
        }
        std::signal(s, removePendingAndDie);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

bool outputIsInput(const std::string& output, const std::string& input) {
    struct stat out, in;
    const int outFound = output == "-" ? fstat(STDOUT_FILENO, &out) : stat(output.c_str(), &out);
    if (outFound != 0 || !S_ISREG(out.st_mode)) {
        return false;
    }
    const int inFound = input == "-" ? fstat(STDIN_FILENO, &in) : stat(input.c_str(), &in);
    return inFound == 0 && sameFile(out, in);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0 && !toStandardOutput_) {
        discard();
    }
}

bool OutputFile::open(const std::string& output, bool standardOutputClosed) {
    if (output == "-") {
        toStandardOutput_ = true;
        if (standardOutputClosed) {
            // /dev/null holds the number now, and the data would be lost without a word.
            errno = EBADF;
            return false;
        }
        fd_ = STDOUT_FILENO;
        return true;
    }
    target_ = output;
    if (output.empty()) {
        errno = ENOENT; // as open("") says, before any data is made
        return false;
    }
    struct stat existing;
    const bool exists = stat(output.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // Renaming over /dev/null or a FIFO would replace it with a regular file; such a
        // target is written straight through, as a shell's redirection would.
        direct_ = true;
        fd_ = ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0;
    }
    // What the shell's open for writing would refuse is refused here too, though the folder
    // would let a new file take the old one's place.
    if (exists && faccessat(AT_FDCWD, output.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    // A symbolic link stays a link: the file it names is the one replaced, or made.
    if (!followLinks(output, replaced_)) {
        return false;
    }
    const std::size_t slash = replaced_.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : replaced_.substr(0, slash + 1);
    const mode_t mode = exists ? existing.st_mode & 0777 : 0666;
    // A file with no name can be linked in the end through /proc, or by root from its
    // descriptor alone; without either it could be written but never put in place.
    if (access("/proc/self/fd", X_OK) == 0 || geteuid() == 0) {
        fd_ =
            ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    }
    unnamed_ = fd_ >= 0;
    if (!unnamed_) {
        // A file system without O_TMPFILE: a name of its own, not FILE's with a suffix, so that
        // a FILE of the longest name a folder allows still has room beside it.
        temporary_ = folder_ + kTemporaryPrefix + "XXXXXX";
        std::vector<char> pattern(temporary_.begin(), temporary_.end());
        pattern.push_back('\0');
        if (temporary_.size() >= sizeof pendingPath) {
            errno = ENAMETOOLONG;
            return false;
        }
        CaughtSignalsHeld held;
        fd_ = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) {
            return false;
        }
        temporary_ = pattern.data();
        setPending(temporary_);
    }
    if (exists) {
        // The new file takes the old one's owner and permissions, as writing into it would
        // have kept them (a private file stays private). Only root may give a file away; for
        // others the owner is already theirs.
        const int given = fchown(fd_, existing.st_uid, existing.st_gid);
        static_cast<void>(given); // refused: the file stays its maker's, as it was made
        fchmod(fd_, existing.st_mode & 0777);
    } else if (!unnamed_) {
        // mkstemp makes the file private; a new file gets the mode any new file would.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
    }
    return true;
}

std::string OutputFile::name() const {
    return toStandardOutput_ ? std::string("standard output") : shownName(target_);
}

std::string OutputFile::openProblem(int error) const {
    return name() + (toStandardOutput_ ? ": cannot write: " : ": cannot create the output: ") +
           std::strerror(error);
}

// The unnamed file under its own name: straight in where nothing is, or under a temporary name
// renamed over the old file.
bool OutputFile::placeUnnamed() {
    if (linkUnnamed(fd_, replaced_)) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    for (int tries = 0; tries < 100; ++tries) {
        // The name is the handler's before it exists; held, so that it is not removed after
        // the rename has given it up.
        CaughtSignalsHeld held;
        temporary_ = temporaryName(folder_);
        if (!setPending(temporary_)) {
            return false;
        }
        if (linkUnnamed(fd_, temporary_)) {
            if (rename(temporary_.c_str(), replaced_.c_str()) != 0) {
                removePending(temporary_);
                return false;
            }
            pendingSet = 0;
            return true;
        }
        pendingSet = 0;
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool OutputFile::finish() {
    if (toStandardOutput_) {
        return true;
    }
    if (direct_) {
        const int closed = close(fd_);
        fd_ = -1;
        return closed == 0;
    }
    // On disk before it takes the old file's place, so that a crash never leaves a part file
    // there.
    if (fsync(fd_) != 0) {
        return false;
    }
    if (unnamed_) {
        const bool placed = placeUnnamed();
        const int error = errno;
        const int closed = close(fd_);
        fd_ = -1;
        temporary_.clear();
        errno = placed ? errno : error;
        return placed && closed == 0;
    }
    const int closed = close(fd_);
    fd_ = -1;
    CaughtSignalsHeld held;
    if (closed != 0 || rename(temporary_.c_str(), replaced_.c_str()) != 0) {
        removePending(temporary_);
        return false;
    }
    pendingSet = 0;
    temporary_.clear();
    return true;
}

void OutputFile::discard() {
    if (toStandardOutput_) {
        return;
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!direct_ && !temporary_.empty()) {
        removePending(temporary_);
        temporary_.clear();
    }
}
