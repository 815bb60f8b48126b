// Where the data of a run goes: standard output, or the file of -o, which is written whole or
// not at all.
#pragma once

#include <string>

// Opened once, then finished (the data put in place) or discarded (everything as it was before
// the run). A regular FILE, new or old, gets a new file in its folder that has no name until it
// is complete (a temporary name of its own where the file system cannot make a file without
// one), so that no run, however it ends, leaves a part file behind; a device or FIFO is written
// in place, as a shell's redirection would; a symbolic link is followed, dangling or not, and
// the file it names is the one written. An existing file that a shell's redirection could not
// write (mode 0444 for a user, a read-only file system) is refused, not replaced.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // "-" is standard output, refused (EBADF) when it was closed at the program's start. False
    // (errno set) when nothing could be made.
    bool open(const std::string& output, bool standardOutputClosed = false);
    // The descriptor to write the data to.
    int fd() const { return fd_; }
    // The destination as messages name it: "standard output", or the name as given, escaped
    // (an empty one as '').
    std::string name() const;
    // The problem line of a failed open, without the program's name: "out.csv: cannot create
    // the output: Permission denied", "standard output: cannot write: Bad file descriptor".
    std::string openProblem(int error) const;
    // Puts a complete file in place; false (errno set) if it could not be finished.
    bool finish();
    // Drops what was written, leaving the old file (if any) as it was.
    void discard();

  private:
    bool placeUnnamed();

    bool toStandardOutput_ = false;
    bool direct_ = false;  // written in place: not a regular file, nothing to rename
    bool unnamed_ = false; // made with O_TMPFILE: linked into place at the end
    std::string target_;   // as the user named it, for messages
    std::string replaced_; // the file the finished file replaces or becomes
    std::string folder_;   // the folder that holds it, ending in '/', or "" for the current one
    std::string temporary_;
    int fd_ = -1;
};

// True when `output` ("-": standard output) is an existing regular file that is also `input`
// ("-": standard input), through any name: a link, another hard link, /dev/fd.
bool outputIsInput(const std::string& output, const std::string& input);

// Catches the signals that end a run (INT, TERM, HUP, QUIT) so that a temporary name of an open
// OutputFile is removed first, but for one ignored when the program started, which stays
// ignored; and ignores SIGXFSZ, so that a file size limit ends the run as a full disk does: with
// an error and nothing left behind. Called before any input is read.
void removeTemporaryFilesOnSignals();
