// The output file of -o. The data of a regular file goes to a temporary file beside it, which
// is renamed over it only when complete and on disk, so that a failed or interrupted run leaves
// the old file; the temporary file takes the old file's owner and mode.
#include "hypermeridian-affine/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <vector>

#include "hypermeridian-affine/text.h"

namespace {

// The temporary file of the run, removed if the run is interrupted by a signal.
char pendingPath[4096];
volatile std::sig_atomic_t pendingSet = 0;

extern "C" void removePendingAndDie(int signal) {
    if (pendingSet) {
        unlink(pendingPath);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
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

} // namespace

void removeTemporaryFilesOnSignals() {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::signal(s, removePendingAndDie);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0 && !toStandardOutput_) {
        discard();
    }
}

bool OutputFile::open(const std::string& output) {
    if (output == "-") {
        toStandardOutput_ = true;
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
    // A symbolic link stays a link: the file it names is the one replaced, or made.
    if (!followLinks(output, replaced_)) {
        return false;
    }
    const std::size_t slash = replaced_.rfind('/');
    // A name of its own, not FILE's with a suffix, so that a FILE of the longest name a folder
    // allows still has room beside it.
    temporary_ = (slash == std::string::npos ? std::string() : replaced_.substr(0, slash + 1)) +
                 ".hypermeridian-affine.tmp-XXXXXX";
    if (temporary_.size() >= sizeof pendingPath) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::vector<char> pattern(temporary_.begin(), temporary_.end());
    pattern.push_back('\0');
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        return false;
    }
    temporary_ = pattern.data();
    std::memcpy(pendingPath, temporary_.c_str(), temporary_.size() + 1);
    pendingSet = 1;
    if (exists) {
        // The new file takes the old one's owner and permissions, as writing into it would
        // have kept them (a private file stays private). Only root may give a file away; for
        // others the owner is already theirs.
        const int given = fchown(fd_, existing.st_uid, existing.st_gid);
        static_cast<void>(given); // refused: the file stays its maker's, as it was made
        fchmod(fd_, existing.st_mode & 0777);
    } else {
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

bool OutputFile::finish() {
    if (toStandardOutput_) {
        return true;
    }
    if (direct_) {
        const int closed = close(fd_);
        fd_ = -1;
        return closed == 0;
    }
    // On disk before the rename, so that a crash never leaves a part file in place of the old
    // one.
    const int synced = fsync(fd_);
    const int closed = close(fd_);
    fd_ = -1;
    if (synced != 0 || closed != 0 || rename(temporary_.c_str(), replaced_.c_str()) != 0) {
        const int error = errno;
        unlink(temporary_.c_str());
        pendingSet = 0;
        errno = error;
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
        unlink(temporary_.c_str());
        pendingSet = 0;
    }
}
