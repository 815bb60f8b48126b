// The program's order of work: options, reports, collection, figure, then the data. Everything
// that can be wrong with the input is found before the first byte of data, and data for -o FILE
// goes to a temporary file beside it that is renamed into place only when complete.
#include "hypermeridian-affine/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "affine/loader.h"
#include "common/trace.h"
#include "hyper/projection.h"
#include "hypermeridian-affine/off_reader.h"
#include "hypermeridian-affine/points_reader.h"
#include "hypermeridian-affine/steps.h"
#include "hypermeridian-affine/text.h"

namespace {

const char kPrefix[] = "hypermeridian-affine: ";

void complain(const std::string& message) {
    std::fputs((kPrefix + message + "\n").c_str(), stderr);
    std::fflush(stderr);
}

const char* tokenText(TokenProblem problem) {
    switch (problem) {
    case TokenProblem::End:
        return " (the file ended)";
    case TokenProblem::NotANumber:
        return " (not a number)";
    case TokenProblem::TooLong:
        return " (a token too long)";
    case TokenProblem::OutOfRange:
        return " (out of range)";
    case TokenProblem::None:
        break;
    }
    return "";
}

// The loader has written its own problem line to the reports, which --quiet sends nowhere, so
// the outcome is said again here in a line that always reaches standard error.
std::string loadProblem(const std::string& name, const LoadResult& result) {
    const std::string shown = escaped(name) + ": ";
    switch (result.outcome) {
    case LoadOutcome::NotOpened:
        return shown + "cannot open the collection: " + std::strerror(result.openError);
    case LoadOutcome::TooManyEntries:
        return shown + "more than " + std::to_string(kCollectionCapacity) +
               " entries (a collection holds at most " + std::to_string(kCollectionCapacity) + ")";
    case LoadOutcome::BadEntry:
        return shown + "could not read entry " + std::to_string(result.entry) +
               tokenText(result.token);
    default:
        return shown + "could not read " + unreadItem(result.outcome) + tokenText(result.token);
    }
}

std::string pointsProblem(const std::string& name, const PointsResult& result, bool off) {
    const std::string shown = name == "-" ? std::string("standard input") : escaped(name);
    switch (result.outcome) {
    case PointsOutcome::NotOpened:
        return shown + (off ? ": cannot open the OFF file: " : ": cannot open the points file: ") +
               std::strerror(result.error);
    case PointsOutcome::ReadError:
        return shown + ": read error: " + std::strerror(result.error);
    default:
        return shown + ":" + std::to_string(result.line) + ": " + result.what;
    }
}

std::string floatText(float value) {
    char text[32];
    return std::string(text, appendFloat(text, value));
}

std::string pointText(Point4 p) {
    return "(" + floatText(p.x) + ", " + floatText(p.y) + ", " + floatText(p.z) + ", " +
           floatText(p.q) + ")";
}

// A point that cannot be written, named as the CSV numbers it, with what went wrong.
std::string noImageProblem(const CliOptions& options, const StepsResult& r) {
    const OutputShape& shape = options.shape;
    std::string where = "step " + std::to_string(r.step) + " (" + floatText(r.stepValue) +
                        "), group " + std::to_string(r.group) + ", point " +
                        std::to_string(r.point) + ": ";
    if (!r.mappedFinite) {
        return where + "mapped beyond the range of a float";
    }
    where += "mapped to " + pointText(r.mapped) + ", which ";
    switch (shape.projection) {
    case Projection::Along:
        return where + "slides along " + pointText(shape.vector) +
               " to a point beyond the range of a float";
    case Projection::Perspective:
        return where + (r.mapped.q == shape.eyeQ
                            ? "lies in the eye's plane q = " + floatText(shape.eyeQ) +
                                  " and has no perspective image"
                            : "has a perspective image beyond the range of a float");
    case Projection::Stereographic:
        return where + (r.mapped.q == 1 ? "lies in the pole's plane q = 1 and has no "
                                          "stereographic image"
                                        : "has a stereographic image beyond the range of a float");
    case Projection::None:
        break;
    }
    return where + "cannot be written";
}

// The temporary file of a run with -o FILE, removed if the run is interrupted by a signal.
char pendingPath[4096];
volatile std::sig_atomic_t pendingSet = 0;

extern "C" void removePendingAndDie(int signal) {
    if (pendingSet) {
        unlink(pendingPath);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Where the data goes: standard output; a device or FIFO named by -o, written as it is; or a
// new temporary file beside the regular file FILE, renamed over it when complete.
struct Destination {
    bool toStandardOutput = false;
    std::string target;   // as the user named it, for messages
    std::string replaced; // the file the finished temporary file is renamed over
    std::string temporary;
    bool direct = false; // written in place: not a regular file, nothing to rename
    int fd = -1;

    bool open(const std::string& output) {
        if (output == "-") {
            toStandardOutput = true;
            fd = STDOUT_FILENO;
            return true;
        }
        target = output;
        if (output.empty()) {
            errno = ENOENT; // as open("") says, before any data is made
            return false;
        }
        struct stat existing;
        const bool exists = stat(output.c_str(), &existing) == 0;
        if (exists && !S_ISREG(existing.st_mode)) {
            // Renaming over /dev/null or a FIFO would replace it with a regular file; such a
            // target is written straight through, as a shell's redirection would.
            direct = true;
            fd = ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
            return fd >= 0;
        }
        // A symbolic link stays a link: the file it names is the one replaced.
        replaced = output;
        struct stat link;
        if (exists && lstat(output.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char* real = realpath(output.c_str(), nullptr);
            if (real == nullptr) {
                return false;
            }
            replaced = real;
            std::free(real);
        }
        const std::size_t slash = replaced.rfind('/');
        // A name of its own, not FILE's with a suffix, so that a FILE of the longest name a
        // folder allows still has room beside it.
        temporary = (slash == std::string::npos ? std::string() : replaced.substr(0, slash + 1)) +
                    ".hypermeridian-affine.tmp-XXXXXX";
        if (temporary.size() >= sizeof pendingPath) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::vector<char> pattern(temporary.begin(), temporary.end());
        pattern.push_back('\0');
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        temporary = pattern.data();
        std::memcpy(pendingPath, temporary.c_str(), temporary.size() + 1);
        pendingSet = 1;
        if (exists) {
            // The new file takes the old one's owner and permissions, as writing into it would
            // have kept them (a private file stays private). Only root may give a file away;
            // for others the owner is already theirs.
            const int given = fchown(fd, existing.st_uid, existing.st_gid);
            static_cast<void>(given); // refused: the file stays its maker's, as it was made
            fchmod(fd, existing.st_mode & 0777);
        } else {
            // mkstemp makes the file private; a new file gets the mode any new file would.
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(fd, 0666 & ~mask);
        }
        return true;
    }
    std::string name() const {
        return toStandardOutput ? "standard output" : target.empty() ? "''" : escaped(target);
    }
    // Renames a complete file into place; false (errno set) if it could not be finished.
    bool finish() {
        if (toStandardOutput) {
            return true;
        }
        if (direct) {
            const int closed = close(fd);
            fd = -1;
            return closed == 0;
        }
        // On disk before the rename, so that a crash never leaves a part file in place of the
        // old one.
        const int synced = fsync(fd);
        const int closed = close(fd);
        fd = -1;
        if (synced != 0 || closed != 0 || rename(temporary.c_str(), replaced.c_str()) != 0) {
            return false;
        }
        pendingSet = 0;
        return true;
    }
    void discard() {
        if (toStandardOutput) {
            return;
        }
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
        if (!direct) {
            unlink(temporary.c_str());
            pendingSet = 0;
        }
    }
};

} // namespace

namespace {

int runChecked(int argc, const char* const* argv, Destination& destination);

} // namespace

int runAffineCli(int argc, const char* const* argv) {
    // The input and its buffers grow with the files read: running out of memory is a problem
    // like any other, reported, with no part of an output file left behind.
    Destination destination;
    try {
        return runChecked(argc, argv, destination);
    } catch (const std::bad_alloc&) {
        complain("out of memory");
        destination.discard();
        return 1;
    }
}

namespace {

int runChecked(int argc, const char* const* argv, Destination& destination) {
    // A closed pipe is a write error with its errno, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);

    CliOptions options;
    std::string text;
    switch (parseOptions(argc, argv, options, text)) {
    case ParseOutcome::Done:
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case ParseOutcome::Usage:
        std::fputs(text.c_str(), stderr);
        return 2;
    case ParseOutcome::Run:
        break;
    }

    // The reports come in many small pieces; line buffering makes each line one write.
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    std::FILE* reports = stderr;
    if (options.quiet) {
        reports = std::fopen("/dev/null", "w");
        if (reports == nullptr) {
            complain(std::string("cannot open /dev/null: ") + std::strerror(errno));
            return 1;
        }
    }
    traceStream = reports;

    AffineCollection collection;
    Point4 fileVector; // the collection file's own projection vector; --project decides here
    const LoadResult loaded = readAffineFile(options.collection.c_str(), collection, fileVector);
    if (loaded.outcome != LoadOutcome::Complete) {
        complain(loadProblem(options.collection, loaded));
        return 1;
    }

    PointSet set;
    if (options.hypermeridian) {
        hypermeridianSet(set);
    } else {
        const PointsResult read =
            options.offFile.empty()
                ? readPointsFile(options.pointsFile.c_str(), set, options.fromStep)
                : readOffFile(options.offFile.c_str(), set);
        if (read.outcome != PointsOutcome::Complete) {
            complain(pointsProblem(options.offFile.empty() ? options.pointsFile : options.offFile,
                                   read, !options.offFile.empty()));
            return 1;
        }
    }

    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::signal(s, removePendingAndDie);
    }
    // Past a file size limit a write then fails with EFBIG and the run ends as for a full
    // disk, its temporary file removed, instead of being killed with the file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!destination.open(options.output)) {
        complain(destination.name() + ": cannot create the output: " + std::strerror(errno));
        return 1;
    }
    OutputSink sink(destination.fd);
    const StepsResult written = writeSteps(sink, options, set, collection);
    if (written.outcome != StepsOutcome::Written) {
        complain(written.outcome == StepsOutcome::NoImage
                     ? noImageProblem(options, written)
                     : destination.name() + ": cannot write: " + std::strerror(sink.error()));
        destination.discard();
        return 1;
    }
    if (!destination.finish()) {
        complain(destination.name() + ": cannot finish the output: " + std::strerror(errno));
        destination.discard();
        return 1;
    }
    return 0;
}

} // namespace
