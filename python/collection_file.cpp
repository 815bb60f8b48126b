// read_collection: a collection file read with the viewer's loader, its console kept, and its
// outcome said as Python says it (OSError) or as hypermeridian-affine says it (CollectionError,
// CollectionWarning).
#include <cerrno>
#include <string>

#include "affine/loader.h"
#include "common/escape.h"
#include "python/arrays.h"
#include "python/bindings.h"
#include "python/collection.h"
#include "python/console_capture.h"
#include "python/errors.h"

namespace hmpy {

namespace {

// The read itself, without the GIL: a file that is slow to come (a FIFO fed by another Python
// thread, a slow disk) holds this thread only, and its console capture is this thread's own. A
// FIFO's writer is waited for, as hypermeridian-affine waits for it, until it comes or a signal
// cuts the wait short.
LoadResult loadCollection(const std::string& name, Collection& c) {
    py::gil_scoped_release released;
    ConsoleCapture capture;
    const LoadResult result = readAffineFile(name.c_str(), c.collection, c.vector,
                                             FifoReading::WaitingForWriterUntilASignal);
    c.console = capture.text();
    return result;
}

// The read, again after a signal that cut a FIFO's wait for its writer short and raised nothing
// (as Python retries a system call its signal handlers let be); a Ctrl-C during the read, which
// cut a blocked wait or read short, is the caller's before anything the loader made of the file.
LoadResult loadCollectionSeeingToSignals(const std::string& name, Collection& c) {
    while (true) {
        const LoadResult result = loadCollection(name, c);
        if (PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
        if (result.outcome != LoadOutcome::NotOpened || result.openError != EINTR) {
            return result;
        }
    }
}

Collection readCollection(const py::object& path, bool echo) {
    const FilePath file = filePath(path, "collection file");
    const std::string& name = file.name;
    Collection c;
    c.path = file.fspath;
    const LoadResult result = loadCollectionSeeingToSignals(name, c);
    if (echo) {
        py::module_::import("sys").attr("stdout").attr("write")(decoded(c.console));
    }
    // A file that did not open is an OSError as for any file Python opens (FileNotFoundError,
    // PermissionError, IsADirectoryError...), with the errno and the name.
    if (result.outcome == LoadOutcome::NotOpened) {
        raiseNotOpened(result.openError, file.fspath);
    }
    // The program's own lines for what the loader met: its message naming file, line and word
    // where it exits with status 1, its warning for each entry of unknown type where it goes on.
    const std::string shown = shownName(name);
    if (result.outcome != LoadOutcome::Complete) {
        raiseCollectionError(loadProblemMessage(shown, result), file.fspath, c.console,
                             result.readError);
    }
    for (int i = 0; i < result.unknownCount; ++i) {
        warnCollection(unknownEntryMessage(shown, result.unknown[i]));
    }
    return c;
}

const char* const kReadCollectionDoc = R"(read_collection(path, echo=False) -> Collection

Reads an affine collection file (a str, bytes or os.PathLike path) with the
viewer's loader. The loader's console lines are kept in the result's console
attribute and written to sys.stdout only with echo=True. A FIFO's writer is
waited for, as hypermeridian-affine waits for it. The read runs without the
GIL, so other Python threads run meanwhile (one of them may feed a FIFO read
here, or read other collections); Ctrl-C raises KeyboardInterrupt at once
where the read waits for a writer or for data, else once it returns.

Raises OSError where the file does not open, as open() does
(FileNotFoundError for a missing file, IsADirectoryError, PermissionError),
and CollectionError where hypermeridian-affine refuses a file that opened
(exit status 1): an item that cannot be read, more than 90 entries; its
message names the file, line, item and word as the program's does. With
echo=True the loader's lines are printed first. Warns with CollectionWarning
for each entry of a type the loader does not know (it is read as the viewer
reads it, and does nothing).)";

} // namespace

void registerCollectionFile(py::module_& m) {
    m.def("read_collection", &readCollection, py::arg("path"), py::arg("echo") = false,
          kReadCollectionDoc);
}

} // namespace hmpy
