// Where the data of a run goes: standard output, or the file of -o, which is written whole or
// not at all.
#pragma once

#include <string>

// Opened once, then finished (the data put in place) or discarded (everything as it was before
// the run). A regular FILE, new or old, gets a new file beside it that replaces it only when
// complete; a device or FIFO is written in place, as a shell's redirection would; a symbolic
// link is followed, dangling or not, and the file it names is the one written.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // "-" is standard output. False (errno set) when nothing could be made.
    bool open(const std::string& output);
    // The descriptor to write the data to.
    int fd() const { return fd_; }
    // The destination as messages name it: "standard output", or the name as given, escaped
    // (an empty one as '').
    std::string name() const;
    // Puts a complete file in place; false (errno set) if it could not be finished.
    bool finish();
    // Drops what was written, leaving the old file (if any) as it was.
    void discard();

  private:
    bool toStandardOutput_ = false;
    bool direct_ = false;  // written in place: not a regular file, nothing to rename
    std::string target_;   // as the user named it, for messages
    std::string replaced_; // the file the finished temporary file is renamed over
    std::string temporary_;
    int fd_ = -1;
};

// Catches the signals that end a run (INT, TERM, HUP, QUIT) so that a temporary file of an open
// OutputFile is removed first, and ignores SIGXFSZ, so that a file size limit ends the run as a
// full disk does: with an error and the temporary file removed.
void removeTemporaryFilesOnSignals();
