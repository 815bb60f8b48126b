// hypermeridian.Collection: built, compared, hashed, pickled and written back as its file;
// composed at a step (matrix) and mapping arrays of points with the program's kernel (map).
#include "python/collection.h"

#include "python/bindings.h"
#include "python/pickling.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "affine/figure.h"
#include "affine/loader.h"
#include "affine/point_map.h"
#include "python/arrays.h"
#include "python/entry.h"
#include "python/errors.h"

namespace hmpy {

namespace {

// The floor of 0 gives equality, hashing, writing, pickling and __len__ one idea of length: a
// stored count of -3 is an empty collection, equal to one whose count is 0. Loop through this and
// not through the raw count. The upper end isn't clamped here; makeCollection keeps it within
// kCollectionCapacity.
int entryCount(const Collection& c) {
    return std::max(c.collection.count, 0);
}

// Floats are compared by their bits, so 0.0 and -0.0 make two collections differ. Whatever is
// compared here has to agree with collectionBytes, since Python needs equal objects to have equal
// hashes; path and console are left out of both.
bool sameCollection(const Collection& a, const Collection& b) {
    // The counts are compared before the loop, which then indexes both arrays by a's count alone.
    if (!sameBits(a.vector.x, b.vector.x) || !sameBits(a.vector.y, b.vector.y) ||
        !sameBits(a.vector.z, b.vector.z) || !sameBits(a.vector.q, b.vector.q) ||
        entryCount(a) != entryCount(b)) {
        return false;
    }
    for (int i = 0; i < entryCount(a); ++i) {
        if (!sameEntry(a.collection.entries[i], b.collection.entries[i])) {
            return false;
        }
    }
    return true;
}

// The stored numbers as bytes, for hashing what equality compares.
std::string collectionBytes(const Collection& c) {
    // Point4 is four packed floats with no padding, so its raw bytes depend on the coordinates
    // alone.
    std::string bytes(reinterpret_cast<const char*>(&c.vector), sizeof(Point4));
    for (int i = 0; i < entryCount(c); ++i) {
        const AffineEntry& e = c.collection.entries[i];
        const std::array<float, 7> p = storedParameters(e);
        // Type and parameters are appended field by field, so no other byte of the entry gets into
        // the hash. The count needs no bytes of its own: records all have the same size, so the
        // length already tells it.
        bytes.append(reinterpret_cast<const char*>(&e.type), sizeof e.type);
        bytes.append(reinterpret_cast<const char*>(p.data()), sizeof p);
    }
    return bytes;
}

// Both the constructor and unpickling build through here, so the vector and capacity checks hold
// for either. `entries` may be any Python iterable, a generator included; it is walked once.
Collection makeCollection(const py::handle& vector, const py::handle& entries) {
    Collection c;
    c.vector = vectorOf(vector, "vector");
    int count = 0;
    for (const py::handle item : entries) {
        // Checked before the store, so a full array is never written past, and an endless iterator
        // is stopped at the first item too many.
        if (count == kCollectionCapacity) {
            raiseValueError("a collection holds at most " + std::to_string(kCollectionCapacity) +
                            " entries");
        }
        AffineEntry e;
        try {
            e = py::cast<AffineEntry>(item);
        } catch (const py::cast_error&) {
            // Entries are numbered from 1 in messages: a bad item at index 0 is "entry 1".
            raiseValueError("entry " + std::to_string(count + 1) + " is " +
                            py::repr(item).cast<std::string>() + ", not an Entry");
        }
        c.collection.entries[count++] = e;
    }
    // The count is set once every item is in; an error on the way leaves by exception and drops
    // the half-filled local.
    c.collection.count = count;
    return c;
}

// The collection as the file the loader reads back to the same numbers: each float as its
// shortest text (which the loader's reader rounds back to the very float), each angle as the
// degrees the loader turns into the stored radians. An empty slot is written as type 0, which
// the loader keeps as an empty slot again (with its warning of a type it does not know).
std::string collectionText(const Collection& c) {
    const Point4& v = c.vector;
    // The header is two lines, the four vector numbers and then the count. The loop below writes
    // exactly one line for each counted slot, so the count stays true.
    std::string text = floatText(v.x) + " " + floatText(v.y) + " " + floatText(v.z) + " " +
                       floatText(v.q) + "\n" + std::to_string(entryCount(c)) + "\n";
    for (int i = 0; i < entryCount(c); ++i) {
        const AffineEntry& e = c.collection.entries[i];
        const int count = parameterCount(e.type);
        // A type without parameters still gets its line. With two entries, the second empty, the
        // header says 2 and the last line is 0; skipping it would leave the file one entry short.
        if (count == 0) {
            text += "0\n";
            continue;
        }
        const std::array<float, 7> p = storedParameters(e);
        text += std::to_string(e.type);
        for (int j = 0; j < count; ++j) {
            float value = p[j];
            // Only a rotation's first parameter is an angle. The tests run left to right, so
            // degreesFor is reached for that one alone and puts the degrees in `value`; other
            // parameters keep the stored number.
            if (j == 0 && isRotation(e.type) && !degreesFor(p[0], value)) {
                // Every stored angle came from a file's degrees or through makeEntry's check.
                raiseValueError("entry " + std::to_string(i + 1) + "'s angle " + floatText(p[0]) +
                                " has no degrees that a file can hold");
            }
            text += " " + floatText(value);
        }
        text += "\n";
    }
    return text;
}

// The order (vector, entries, path, console) is the pickle's format: collectionFromState reads the
// items by position, so the two have to change together.
py::tuple collectionState(const Collection& c) {
    py::list entries;
    for (int i = 0; i < entryCount(c); ++i) {
        const AffineEntry& e = c.collection.entries[i];
        entries.append(py::make_tuple(e.type, entryParameters(e)));
    }
    const Point4& v = c.vector;
    return py::make_tuple(py::make_tuple(v.x, v.y, v.z, v.q), entries, c.path, decoded(c.console));
}

// The reverse of collectionState. Vector and entries go through makeCollection, so a state with a
// non-finite vector or too many entries raises as the constructor would.
Collection collectionFromState(const py::tuple& state) {
    if (state.size() != 4) {
        raiseValueError("a pickled Collection holds 4 items, not " + std::to_string(state.size()));
    }
    py::list entries;
    for (const py::handle item : py::iter(state[1])) {
        // Each state becomes an Entry object again because makeCollection takes Python items, not
        // AffineEntry values.
        entries.append(py::cast(entryFromState(item)));
    }
    Collection c = makeCollection(state[0], entries);
    c.path = state[2];
    c.console = py::str(state[3]).cast<std::string>();
    return c;
}

py::array_t<float> matrixArray(const Matrix5& m) {
    py::array_t<float> result(std::vector<py::ssize_t>{5, 5});
    float* out = result.mutable_data();
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column) {
            // Matrix5 counts rows and columns from 1, the array from 0 and row by row: element (2,
            // 3) goes to 1 * 5 + 2 = 7.
            out[(row - 1) * 5 + (column - 1)] = m.get(row, column);
        }
    }
    return result;
}

// Input and step are checked before the result is allocated and the matrix composed once.
// eachPiece then drives the kernel, and failures are only noted in `failed`, to be raised after
// the loop.
py::array_t<float> mapPoints(const Collection& c, const py::handle& points, double step) {
    const PointArray in = pointArray(points, "points", false);
    const float s = finiteStep(step);
    py::array_t<float> out = resultLike(in, 4);
    const Point4* from = in.points();
    Point4* to = reinterpret_cast<Point4*>(out.mutable_data());
    const PointMap map(composeCollection(c.collection, s).total);
    // The kernel forms every product, zeros included, so a coordinate that is not finite makes
    // the whole of its point's image not finite (0 x inf is NaN): the images alone are checked,
    // by the kernel as it writes them, and only a piece whose images fail has its points looked
    // at. Past a point mapped beyond
    // float32 the rest is only checked, since a bad value anywhere is said first.
    PieceFailure failed;
    // This may run without the GIL, so it touches plain memory and `failed` only; creating or
    // raising a Python object here would not be allowed.
    eachPiece(in.count, [&](py::ssize_t first, py::ssize_t n) {
        if (failed.badPoint >= 0) {
            if (!in.checked && anyNonFinite(in.values() + 4 * first, 4 * n)) {
                failed.badInput = first;
                failed.inputPiece = n;
                return false;
            }
            return true;
        }
        // n is at most kPiece, 16384, so the narrowing to int loses nothing.
        if (map.mapPointsFinite(from + first, to + first, static_cast<int>(n))) {
            return true;
        }
        if (!in.checked && anyNonFinite(in.values() + 4 * first, 4 * n)) {
            failed.badInput = first;
            failed.inputPiece = n;
            return false;
        }
        // The search counts from the start of the piece: index 10 in the piece starting at 16384
        // is point 16394.
        failed.badPoint = first + firstNonFinitePoint(to + first, n);
        // Going on lets a later bad input win: with point 16394 out of range and a NaN in point
        // 40000, the piece starting at 32768 sets badInput and the NaN is what gets reported.
        return true;
    });
    if (failed.badInput >= 0) {
        // badInput and inputPiece count points, while the search counts floats, hence the 4: a
        // piece from point 32768 starts at value 131072.
        raiseFirstNonFinite(in, "points", 4 * failed.badInput, 4 * failed.inputPiece);
    }
    // hypermeridian-affine refuses such a point rather than write inf or NaN; so does map().
    if (failed.badPoint >= 0) {
        // The index follows the caller's shape: in an array of shape (41, 21, 4), point 68 is [3,
        // 5], as 3 * 21 + 5 = 68.
        raiseValueError("points" + in.pointIndex(failed.badPoint) + " " +
                        pointText(from[failed.badPoint]) +
                        " is mapped beyond the range of a float32 at step " + floatText(s));
    }
    return out;
}

// Each access makes a new array, so writing into it from Python leaves the collection, and its
// hash, as they were.
py::array_t<float> vectorArray(const Collection& c) {
    py::array_t<float> v(std::vector<py::ssize_t>{4});
    float* out = v.mutable_data();
    out[0] = c.vector.x;
    out[1] = c.vector.y;
    out[2] = c.vector.z;
    out[3] = c.vector.q;
    return v;
}

py::list entryList(const Collection& c) {
    py::list entries;
    for (int i = 0; i < entryCount(c); ++i) {
        // py::cast copies an lvalue, so the list's items don't point into the collection and may
        // outlive it.
        entries.append(py::cast(c.collection.entries[i]));
    }
    return entries;
}

const char* const kCollectionDoc = R"(Collection(vector, entries=())

An affine collection: a projection vector and up to 90 entries, read from a
file by read_collection() or built in code from the vector (four finite
numbers) and a sequence of Entry. to_text() writes the file that the loader
reads back to the same collection. Collections compare equal when they store
the same numbers, bit for bit (the path and the console are not compared),
and pickle.

Raises ValueError for a vector that is not four finite float32 numbers, an
item that is not an Entry, and more than 90 entries.)";

const char* const kConsoleDoc =
    R"(The lines the viewer's loader wrote while reading the file (printed only
when read_collection was called with echo=True; empty for one built in code).)";

const char* const kToTextDoc = R"(to_text() -> str

The collection file of this collection, which read_collection() reads back to
an equal collection: the vector, the count, an entry a line, each number as
the shortest text that reads back as the same float32, each angle as the
degrees that the loader turns into the stored radians. An empty slot (type 0)
is written as type 0, which the loader reads as an empty slot again, with its
CollectionWarning.)";

const char* const kMatrixDoc = R"(matrix(step=0.0) -> numpy.ndarray

The entries composed at the step value (rounded to float32), as
hypermeridian-affine composes them before its "Matrix of Affine" print: a
float32 array of shape (5, 5) acting on columns (x, y, z, q, 1).

Raises ValueError for a step that is not finite.)";

const char* const kMapDoc = R"(map(points, step=0.0) -> numpy.ndarray

The points, of shape (..., 4) (a single point (4,), rows (N, 4), the
hypermeridian's (41, 21, 4)...), mapped by matrix(step): a new float32 array
of the same shape, the very values hypermeridian-affine writes for the same
points and step. It is the program's kernel: every product and partial sum
rounded to float32 in the same order, row 5 dropped, not divided by. Any
number of points, none included. Many points are mapped without the GIL.

Raises ValueError for an array whose last axis is not 4, that holds no real
numbers, or holds infinities, NaN or values beyond float32 (named by shape or
by element), for a step that is not finite, and for a point mapped beyond the
range of a float32 (named by its index), which the program refuses rather
than write inf or NaN.)";

// What a collection holds and how it compares, hashes, pickles and is written back.
void defineContents(py::class_<Collection>& collection) {
    collection
        .def(py::init([](const py::handle& vector, const py::handle& entries) {
                 // Plain handles let any object through to makeCollection, whose own errors then
                 // name the vector or the entry at fault.
                 return makeCollection(vector, entries);
             }),
             py::arg("vector"), py::arg("entries") = py::tuple())
        .def_property_readonly("vector", &vectorArray,
                               "The projection vector (x, y, z, q), a float32 array of shape (4,).")
        .def_property_readonly(
            "entries", &entryList,
            "The entries in file order, a list of Entry (empty for a count of 0 or less).")
        .def_readonly("path", &Collection::path,
                      "The file's path as it was given (None for a collection built in code).")
        .def_property_readonly(
            "console", [](const Collection& c) { return decoded(c.console); }, kConsoleDoc)
        .def("to_text", &collectionText, kToTextDoc)
        .def("__eq__",
             [](const Collection& a, const py::object& b) -> py::object {
                 if (!py::isinstance<Collection>(b)) {
                     // NotImplemented lets Python ask the other operand and then fall back to
                     // identity, so == with an unrelated type gives False and not an error.
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 }
                 return py::bool_(sameCollection(a, b.cast<const Collection&>()));
             })
        .def("__hash__",
             [](const Collection& c) { return py::hash(py::bytes(collectionBytes(c))); })
        .def(py::pickle(&collectionState, &collectionFromState))
        .def("__len__", &entryCount)
        .def("__repr__", [](const Collection& c) {
            return "<hypermeridian.Collection " + py::repr(c.path).cast<std::string>() + ": " +
                   std::to_string(entryCount(c)) + " entries>";
        });
}

} // namespace

void registerCollection(py::module_& m) {
    py::class_<Collection> collection(m, "Collection", kCollectionDoc);
    defineContents(collection);
    picklesOnEveryProtocol(collection);
    collection
        .def(
            "matrix",
            [](const Collection& c, double step) {
                // finiteStep rounds the step to float32 and refuses a non-finite one before
                // composing, just as mapPoints does, so matrix and map agree for the same step.
                return matrixArray(composeCollection(c.collection, finiteStep(step)).total);
            },
            py::arg("step") = 0.0, kMatrixDoc)
        .def("map", &mapPoints, py::arg("points"), py::arg("step") = 0.0, kMapDoc);
    // Pickle stores a class by module and name, so this makes pickles refer to
    // hypermeridian.Collection and not to the extension module; the package has to expose the
    // class under that name.
    collection.attr("__module__") = "hypermeridian";
}

} // namespace hmpy
