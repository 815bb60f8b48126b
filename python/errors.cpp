// The module's exceptions and warning: their types, made once at import, and their raising.
#include "python/errors.h"

#include "python/bindings.h"

#include <cerrno>

#include "python/arrays.h"

namespace hmpy {

namespace {

// These three are empty until registerErrors fills them, and the raising functions below call them
// without a check, so registration must come before anything that can raise. The module's init
// registers them first.
py::object collectionErrorType;
py::object offErrorType;
py::object collectionWarningType;

const char* const kCollectionErrorDoc =
    R"(A collection file that hypermeridian-affine would refuse (exit status 1).

str(error) is the program's message for the loader's problem: the file, and
for an item that could not be read the line, the item (the projection vector,
the count, entry N), why, and the word itself, e.g.
  move.txt:3: could not read entry 1 (not a number): 'O'
Attributes: path (the file as given), console (every line the loader wrote,
its own problem line among them), errno (the system's error number when a
read failed part way, else 0). A file that does not open raises OSError
instead (FileNotFoundError, PermissionError...), as Python's open() does.)";

const char* const kOffErrorDoc =
    R"(An OFF file that hypermeridian-affine --off would refuse (exit status 1).

str(error) is the program's message: the file, the line and the word, e.g.
  cell.off:7: face 2 has 1 vertices: a face has at least 3
Attributes: path (the file as given), line (the line of the problem, or 0
where the file could not be read), errno (the system's error number when a
read failed part way, else 0). A file that does not open raises OSError
instead (FileNotFoundError, PermissionError...), as Python's open() does.)";

const char* const kCollectionWarningDoc =
    R"(An entry of a type other than 1 to 6 in a collection file that was read.

The viewer's loader reads such an entry as an empty slot that takes no
numbers of its own, so the numbers after it are the next entry's; the entry
does nothing. The message, hypermeridian-affine's own warning, names the file,
the line, the entry and its type.)";

// A new exception type of the module, added to it under its short name.
void addType(py::module_& m, py::object& type, const char* name, const char* doc, PyObject* base) {
    // Python needs the dotted form: it takes the part before the last dot as the type's
    // __module__.
    const std::string full = std::string("hypermeridian.") + name;
    // The call returns a new reference, which the steal takes over without counting it again.
    type = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc(full.c_str(), doc, base, nullptr));
    // A null result means Python has already set an error, and it is passed on as it is.
    if (!type) {
        throw py::error_already_set();
    }
    // The module gets a reference of its own; the variable keeps the type alive even if the
    // attribute is deleted.
    m.attr(name) = type;
}

} // namespace

py::str decoded(const std::string& bytes) {
    // The length is passed, so a NUL inside the bytes does not cut the text short. A byte 0xff
    // that is not valid UTF-8 comes out as the four characters \xff.
    PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                                          "backslashreplace");
    if (text == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(text);
}

FilePath filePath(const py::object& path, const char* file) {
    const py::module_ os = py::module_::import("os");
    FilePath p;
    // An object that is not a path makes os.fspath raise TypeError, which goes to the caller
    // unchanged.
    p.fspath = os.attr("fspath")(path);
    // fsencode applies the file system's encoding to a str and leaves bytes as they are.
    p.name = py::bytes(os.attr("fsencode")(p.fspath));
    // A C string ends at its first NUL, so without this check a name such as a, NUL, b would open
    // the file a.
    if (p.name.find('\0') != std::string::npos) {
        raiseValueError(std::string("the ") + file + "'s name holds a NUL byte");
    }
    return p;
}

[[noreturn]] void raiseNotOpened(int error, const py::object& fspath) {
    // The next call reads errno, so it is set immediately before, with nothing between that could
    // change it.
    errno = error;
    // OSError picks its own subclass from the number: ENOENT gives FileNotFoundError, for
    // instance.
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, fspath.ptr());
    throw py::error_already_set();
}

[[noreturn]] void raiseCollectionError(const std::string& message, const py::object& path,
                                       const std::string& console, int error) {
    // The exception is built as an object first, rather than raised from a string, so that the
    // attributes can be set on it before it is raised.
    py::object exception = collectionErrorType(decoded(message));
    exception.attr("path") = path;
    exception.attr("console") = decoded(console);
    exception.attr("errno") = error;
    // Python takes its own reference to the exception; error_already_set then picks up the pending
    // error and carries it through the C++ frames.
    PyErr_SetObject(collectionErrorType.ptr(), exception.ptr());
    throw py::error_already_set();
}

[[noreturn]] void raiseOffError(const std::string& message, const py::object& path, long long line,
                                int error) {
    // Built the same way as a CollectionError, with the line number in place of the console text.
    py::object exception = offErrorType(decoded(message));
    exception.attr("path") = path;
    exception.attr("line") = line;
    exception.attr("errno") = error;
    PyErr_SetObject(offErrorType.ptr(), exception.ptr());
    throw py::error_already_set();
}

void warnCollection(const std::string& message) {
    // Stack level 1 places the warning at the Python line that is running, since C++ frames are
    // not counted.
    if (PyErr_WarnEx(collectionWarningType.ptr(), message.c_str(), 1) != 0) {
        throw py::error_already_set(); // warnings made errors by the caller's filter
    }
}

void registerErrors(py::module_& m) {
    addType(m, collectionErrorType, "CollectionError", kCollectionErrorDoc, PyExc_Exception);
    addType(m, offErrorType, "OffError", kOffErrorDoc, PyExc_Exception);
    // The base has to be a Warning class, because PyErr_WarnEx takes no other category.
    addType(m, collectionWarningType, "CollectionWarning", kCollectionWarningDoc,
            PyExc_UserWarning);
}

} // namespace hmpy
