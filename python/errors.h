// The module's own exceptions and warning (CollectionError, OffError, CollectionWarning), raised
// with the programs' messages, the loader's bytes as Python text, and a file's path as Python
// gives it and as its OSError names it.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace hmpy {

namespace py = pybind11;

// The loader's bytes as text: file names may hold any byte but control bytes, which the loader
// escapes; an undecodable byte is shown as an escape rather than failing the read.
py::str decoded(const std::string& bytes);

// A path as Python takes one (str, bytes, os.PathLike): os.fspath's value, which errors name,
// and the bytes the system is given. ValueError "the <file>'s name holds a NUL byte" where they
// hold one.
struct FilePath {
    py::object fspath;
    std::string name;
};
FilePath filePath(const py::object& path, const char* file);

// A file that did not open as the OSError open() raises (FileNotFoundError, PermissionError,
// IsADirectoryError...), with the errno and the name.
[[noreturn]] void raiseNotOpened(int error, const py::object& fspath);

// CollectionError with the program's message, the path as given, the loader's console and the
// system's error number of a failed read (or 0).
[[noreturn]] void raiseCollectionError(const std::string& message, const py::object& path,
                                       const std::string& console, int error);

// OffError with the program's message, the path as given, the line of the problem (or 0) and
// the system's error number (or 0).
[[noreturn]] void raiseOffError(const std::string& message, const py::object& path, long long line,
                                int error);

// CollectionWarning with the program's warning; an error where the caller's filter makes
// warnings errors.
void warnCollection(const std::string& message);

} // namespace hmpy
