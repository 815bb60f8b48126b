// hypermeridian.Entry: one typed operation of a collection, built, compared, hashed, pickled.
#include "python/entry.h"

#include "python/bindings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "affine/loader.h"
#include "common/numeric.h"
#include "python/arrays.h"
#include "python/pickling.h"

namespace hmpy {

namespace {

// Radians' own value in degrees, rounded to float: the degrees a file would give for them,
// give or take a few steps of the float.
float degreesGuess(float radians) {
    // The arithmetic runs in double and is rounded once, by the outer cast. A finite but huge
    // angle can leave the float range here, since the factor is about 57.3, so degreesFor tests
    // the result with isfinite before using it.
    return static_cast<float>(static_cast<double>(radians) * 180.0 / static_cast<double>(kPi));
}

// The parameters as finite float32 numbers, each named by its place where it is not one.
std::vector<float> parameterFloats(const py::handle& parameters) {
    std::vector<float> p;
    for (const py::handle item : parameters) {
        double value;
        try {
            // The cast takes what Python can turn into a float, so an int is accepted as well as a
            // float.
            value = py::cast<double>(item);
        } catch (const py::cast_error&) {
            // One float is pushed per item, so p.size() is still the index of the item that
            // failed, counted from 0.
            raiseValueError("parameter " + std::to_string(p.size()) + " is " +
                            py::repr(item).cast<std::string>() + ", not a number");
        }
        // Held in a local so that the pointer handed to finiteFloat stays valid during the call.
        const std::string name = "parameter " + std::to_string(p.size());
        p.push_back(finiteFloat(value, name.c_str()));
    }
    return p;
}

// A rotation's seven numbers, p0 the angle: in radians as stored, or in a file's degrees.
AffineEntry rotationEntry(int type, const std::vector<float>& p, bool degrees,
                          const std::string& what) {
    // The count is checked before anything else because the lines below index p[0] to p[6]
    // directly.
    if (p.size() != 7) {
        raiseValueError(what + " takes 7 parameters, not " + std::to_string(p.size()));
    }
    float angle = p[0];
    // degreesFor needs somewhere to put the degrees it finds; here its yes or no is what counts.
    float unused;
    if (degrees) {
        // Degrees given as a float need no search: the stored angle is by construction the
        // conversion of a float.
        angle = degreesToRadians(p[0]);
    } else if (!degreesFor(angle, unused)) {
        const float near = degreesToRadians(degreesGuess(angle));
        raiseValueError(what + ": no angle in degrees that a file can hold is stored as " +
                        floatText(angle) + " radians (the nearest is " + floatText(near) +
                        "); give degrees=True to pass the file's degrees");
    }
    AffineEntry e;
    // The angle goes in as radians on both paths; p1 to p6 are passed on unchanged.
    e.set(type, angle, p[1], p[2], p[3], p[4], p[5], p[6]);
    return e;
}

// A rotation shows its stored radians, which is what the constructor takes back with its default
// degrees=False.
std::string entryRepr(const AffineEntry& e) {
    return "Entry(type=" + std::to_string(e.type) +
           ", parameters=" + py::repr(entryParameters(e)).cast<std::string>() + ")";
}

const char* const kEntryDoc = R"(Entry(type, parameters, degrees=False)

One typed operation of a collection, as the loader stores it. Built in code
it takes what a file's entry gives the loader: types 1, 2, 4 and 5 five
numbers (p5 = p6 = 1 are stored after them; seven ending in 1, 1 are taken
too), types 3 and 6 seven, with p0 the angle in radians as stored (or with
degrees=True the file's degrees, converted as the loader converts them),
type 0 none (an empty slot, what the loader keeps for a type it does not
know). Entries compare equal when they store the same bits, and pickle.

Raises ValueError for another type, count or parameter that is not a finite
float32, and for an angle in radians that no degrees a file can hold give.)";

const char* const kTypeDoc =
    R"(The operation type: 1 scale, 2 translate, 3 rotate, 4 scale by step + p0,
5 translate by step * p0, 6 rotate by step * p0; 0 for an entry of a type the
loader does not know, which does nothing.)";

const char* const kParametersDoc =
    R"(The seven parameters p0..p6 as stored (float32 values): for types 3
and 6 p0 is the angle in radians, converted from the file's degrees; for
types 1, 2, 4 and 5 p5 = p6 = 1.)";

} // namespace

// Widening a float to Python's double is exact, so passing these numbers back through makeEntry
// rounds them to the same floats. Pickling relies on it.
py::tuple entryParameters(const AffineEntry& e) {
    return py::make_tuple(e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6);
}

std::array<float, 7> storedParameters(const AffineEntry& e) {
    // Equality and hashing read the array as raw memory, so it must be exactly 28 bytes with no
    // padding.
    static_assert(sizeof(std::array<float, 7>) == 7 * sizeof(float), "seven packed floats");
    return {e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6};
}

// This differs from == at zero: 0.0 and -0.0 compare equal as numbers but have different bits, so
// here they are different.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The conversion only ever grows with its argument, so the floats next to radians' own value in
// degrees are the only ones that can reach it.
bool degreesFor(float radians, float& degrees) {
    const float guess = degreesGuess(radians);
    // Stepping with nextafter from an infinity would land on the largest finite float and search a
    // meaningless range, so an infinite guess ends here.
    if (!std::isfinite(guess)) {
        return false;
    }
    // The walk covers nine floats, from four below the guess to four above. For a guess of 90,
    // where neighbouring floats are 2^-17 apart, that is about 89.99997 to 90.00003.
    float d = guess;
    for (int i = 0; i < 4; ++i) {
        d = std::nextafter(d, -HUGE_VALF);
    }
    for (int i = 0; i < 9; ++i, d = std::nextafter(d, HUGE_VALF)) {
        // The match is by bits, so the degrees returned give back the stored angle exactly. The
        // walk goes upwards, so where several floats convert to the same radians the lowest of the
        // nine is returned, which need not be the guess.
        if (sameBits(degreesToRadians(d), radians)) {
            degrees = d;
            return true;
        }
    }
    // On failure degrees is left as the caller had it, so it must not be read unless the result is
    // true.
    return false;
}

// The loader reads seven numbers only for a rotation, the first its angle in degrees.
bool isRotation(int type) {
    return parameterCount(type) == 7;
}

AffineEntry makeEntry(int type, const py::handle& parameters, bool degrees) {
    // Type 0 has no parameters either, so it is let through here and handled by its own branch
    // below.
    if (type != 0 && parameterCount(type) == 0) {
        raiseValueError("type must be 1 to 6, or 0 for an empty slot, not " + std::to_string(type));
    }
    // The numbers are converted before the count is looked at, so a list with both a wrong length
    // and a bad item is refused for the item.
    const std::vector<float> p = parameterFloats(parameters);
    const std::string what = "an entry of type " + std::to_string(type);
    AffineEntry e;
    if (type == 0) {
        // all_of is true for an empty list, which is why the size is tested separately below.
        // Zeros are compared by bits, so seven numbers with a -0.0 among them are refused.
        const bool empty = std::all_of(p.begin(), p.end(), [](float v) { return sameBits(v, 0); });
        // Seven zeros are accepted besides nothing at all because entryParameters gives seven
        // numbers for an entry of any type, and a pickled state passes them back here.
        if (!(p.empty() || (p.size() == 7 && empty))) {
            raiseValueError("an empty slot (type 0) holds no parameters (or seven zeros)");
        }
        return e;
    }
    if (isRotation(type)) {
        return rotationEntry(type, p, degrees, what);
    }
    // Seven are allowed so that the output of entryParameters can be passed back in, as unpickling
    // does.
    if (p.size() != 5 && p.size() != 7) {
        raiseValueError(what + " takes 5 parameters (or 7 ending in 1, 1), not " +
                        std::to_string(p.size()));
    }
    // The size test comes first, since p[5] and p[6] do not exist when five were given. Parameters
    // 2, 0, 0, 0, 0, 1, 1 pass; the same ending in 1, 0 are refused.
    if (p.size() == 7 && (p[5] != 1 || p[6] != 1)) {
        raiseValueError(what + " stores p5 = p6 = 1 after its five numbers, not " +
                        floatText(p[5]) + " and " + floatText(p[6]));
    }
    e.set(type, p[0], p[1], p[2], p[3], p[4], 1, 1);
    return e;
}

AffineEntry entryFromState(const py::handle& state) {
    // The order matters: the length and the first item are looked at once the state is known to be
    // a tuple, and the item once there are two.
    if (!py::isinstance<py::tuple>(state) || py::len(state) != 2 ||
        !py::isinstance<py::int_>(py::reinterpret_borrow<py::tuple>(state)[0])) {
        raiseValueError("a pickled Entry holds (type, parameters), not " +
                        py::repr(state).cast<std::string>());
    }
    const py::tuple pair = py::reinterpret_borrow<py::tuple>(state);
    int overflow = 0;
    // An int too large for a long is reported through overflow without a Python exception being
    // set, so there is none to clear before raising.
    const long type = PyLong_AsLongAndOverflow(pair[0].ptr(), &overflow);
    // The range is checked on the long, before it is narrowed: with a 64-bit long, 4294967297
    // would otherwise become type 1.
    if (overflow != 0 || type < 0 || type > 6) {
        raiseValueError("a pickled Entry's type is " + py::repr(pair[0]).cast<std::string>() +
                        ", not 0 to 6");
    }
    // The state holds the angle as stored, hence degrees is false, and the angle goes through the
    // same degreesFor check as one given in code.
    return makeEntry(static_cast<int>(type), pair[1], false);
}

bool sameEntry(const AffineEntry& a, const AffineEntry& b) {
    const std::array<float, 7> pa = storedParameters(a);
    const std::array<float, 7> pb = storedParameters(b);
    // The arrays are compared rather than the structs, so bytes outside the type and the seven
    // parameters have no say.
    return a.type == b.type && std::memcmp(pa.data(), pb.data(), sizeof pa) == 0;
}

void registerEntry(py::module_& m) {
    py::class_<AffineEntry> entry(m, "Entry", kEntryDoc);
    entry
        .def(py::init([](int type, const py::handle& parameters, bool degrees) {
                 return makeEntry(type, parameters, degrees);
             }),
             py::arg("type"), py::arg("parameters") = py::tuple(), py::arg("degrees") = false)
        .def_property_readonly(
            "type", [](const AffineEntry& e) { return e.type; }, kTypeDoc)
        .def_property_readonly("parameters", &entryParameters, kParametersDoc)
        .def("__eq__",
             [](const AffineEntry& a, const py::object& b) -> py::object {
                 if (!py::isinstance<AffineEntry>(b)) {
                     // NotImplemented lets Python try the other operand and then fall back to
                     // identity, so comparing an Entry with a number gives False rather than an
                     // error. It is a borrowed reference here, hence the borrow.
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 }
                 return py::bool_(sameEntry(a, b.cast<const AffineEntry&>()));
             })
        .def("__hash__",
             [](const AffineEntry& e) {
                 const std::array<float, 7> p = storedParameters(e);
                 // The hash covers the type and the same 28 bytes sameEntry compares, so equal
                 // entries hash alike. A change to one of the two must be made to the other.
                 return py::hash(py::make_tuple(
                     e.type, py::bytes(reinterpret_cast<const char*>(p.data()), sizeof p)));
             })
        .def(py::pickle(
            [](const AffineEntry& e) { return py::make_tuple(e.type, entryParameters(e)); },
            [](const py::tuple& state) { return entryFromState(state); }))
        .def("__repr__", &entryRepr);
    // The __reduce__ added here calls the __getstate__ that py::pickle defined above.
    picklesOnEveryProtocol(entry);
    // Pickle finds a class by its module and name, so this makes pickles refer to
    // hypermeridian.Entry instead of the compiled module.
    entry.attr("__module__") = "hypermeridian";
}

} // namespace hmpy
