// Points in and out of NumPy arrays: the reading and checking that python/arrays.h describes.
#include "python/arrays.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>

namespace hmpy {

namespace {

Shape shapeOf(const py::array& a) {
    return Shape(a.shape(), a.shape() + a.ndim());
}

// Whether any of the floats has all its exponent bits set (inf or NaN), by their bits: a check
// of every value map() reads and writes, so it must cost little beside the kernel. The plain
// loop gathers every compare result, with no early exit, so the compiler makes vector code of
// it; on a CPU with AVX2 eight floats are tested an instruction, as the kernel maps them.
bool anyNonFinitePlain(const float* values, py::ssize_t count) {
    std::uint32_t bad = 0;
    for (py::ssize_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        bad |= static_cast<std::uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
    }
    return bad != 0;
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
__attribute__((target("avx2"))) bool anyNonFiniteAvx2(const float* values, py::ssize_t count) {
    const __m256i exponent = _mm256_set1_epi32(0x7f800000);
    __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
    py::ssize_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i + 8));
        a = _mm256_or_si256(a, _mm256_cmpeq_epi32(_mm256_and_si256(x, exponent), exponent));
        b = _mm256_or_si256(b, _mm256_cmpeq_epi32(_mm256_and_si256(y, exponent), exponent));
    }
    return !_mm256_testz_si256(a, a) || !_mm256_testz_si256(b, b) ||
           anyNonFinitePlain(values + i, count - i);
}
#endif

// NumPy's asarray, looked up once: a lookup per call would cost more than mapping a point.
// Never freed, as the interpreter may be gone when static objects are destroyed.
py::object& numpyAsarray() {
    static py::object* asarray = new py::object(py::module_::import("numpy").attr("asarray"));
    return *asarray;
}

[[noreturn]] void raiseNonFinite(const std::string& name, const std::string& index, float value) {
    raiseValueError(name + index + " is " + floatText(value) +
                    ": only finite numbers are accepted");
}

// The source as an array, through NumPy where it is not one already; what NumPy cannot read
// as numbers is a ValueError naming the argument.
py::array asArray(const py::handle& source, const char* name, bool floats) {
    if (floats) {
        return py::reinterpret_borrow<py::array>(source);
    }
    try {
        return numpyAsarray()(source);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) {
            throw;
        }
        raiseValueError(std::string(name) + " cannot be read as an array of numbers: " +
                        py::str(e.value()).cast<std::string>());
    }
}

// Integers and other floats through double, which holds float16, float32 and every integer up
// to 2^53 exactly; then one rounding to float, checked.
void convertThroughDouble(const py::array& a, const char* name, PointArray& result) {
    auto doubles = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
    if (!doubles) {
        throw py::error_already_set();
    }
    py::array_t<float> converted(result.shape);
    const double* in = doubles.data();
    float* out = converted.mutable_data();
    const py::ssize_t size = a.size();
    for (py::ssize_t i = 0; i < size; ++i) {
        if (i % (4 * kPiece * kPiecesBetweenLooks) == 0 && i > 0) {
            seeToSignals(); // a long conversion stops for Ctrl-C as the kernels do
        }
        const double d = in[i];
        if (!std::isfinite(d)) {
            raiseValueError(std::string(name) + result.elementIndex(i) + " is " + floatText(d) +
                            ": only finite numbers are accepted");
        }
        if (std::fabs(d) >= kFloatOverflow) {
            raiseValueError(std::string(name) + result.elementIndex(i) + " is " + floatText(d) +
                            ": out of range for float32");
        }
        out[i] = static_cast<float>(d);
    }
    result.data = converted.data();
    result.owner = std::move(converted);
    result.checked = true;
}

} // namespace

const double kFloatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

[[noreturn]] void raiseValueError(const std::string& message) {
    throw py::value_error(message);
}

[[noreturn]] void raiseOverflowError(const std::string& message) {
    PyErr_SetString(PyExc_OverflowError, message.c_str());
    throw py::error_already_set();
}

bool wholeNumber(const py::handle& number, long long& value, bool& fits) {
    if (!py::isinstance<py::int_>(number) &&
        !py::isinstance(number, py::module_::import("numpy").attr("integer"))) {
        return false;
    }
    const py::int_ whole = py::reinterpret_steal<py::int_>(PyNumber_Index(number.ptr()));
    if (!whole) {
        throw py::error_already_set();
    }
    int overflow = 0;
    value = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    fits = overflow == 0;
    return true;
}

void seeToSignals() {
    if (PyErr_CheckSignals() != 0) {
        throw py::error_already_set();
    }
}

std::string shapeText(const Shape& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(shape[i]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

std::string indexText(const Shape& shape, std::size_t dims, py::ssize_t flat) {
    if (dims == 0) {
        return "";
    }
    std::vector<py::ssize_t> at(dims);
    for (std::size_t d = dims; d-- > 0;) {
        at[d] = flat % shape[d];
        flat /= shape[d];
    }
    std::string text = "[";
    for (std::size_t d = 0; d < dims; ++d) {
        text += (d > 0 ? ", " : "") + std::to_string(at[d]);
    }
    return text + "]";
}

std::string floatText(double value) {
    return py::repr(py::float_(value)).cast<std::string>();
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
bool anyNonFinite(const float* values, py::ssize_t count) {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2 ? anyNonFiniteAvx2(values, count) : anyNonFinitePlain(values, count);
}
#else
bool anyNonFinite(const float* values, py::ssize_t count) {
    return anyNonFinitePlain(values, count);
}
#endif

py::array_t<float> resultLike(const PointArray& in, py::ssize_t columns) {
    Shape shape = in.shape;
    shape.back() = columns;
    return py::array_t<float>(shape);
}

py::array_t<float> newPoints(py::ssize_t count, py::ssize_t columns) {
    return py::array_t<float>(std::vector<py::ssize_t>{count, columns});
}

[[noreturn]] void raiseFirstNonFinite(const PointArray& in, const char* name, py::ssize_t first,
                                      py::ssize_t n) {
    const float* values = in.values();
    for (py::ssize_t i = first; i < first + n; ++i) {
        if (!std::isfinite(values[i])) {
            raiseNonFinite(name, in.elementIndex(i), values[i]);
        }
    }
    raiseValueError(std::string(name) + " holds a value that is not finite");
}

PointArray pointArray(const py::handle& source, const char* name, bool vector) {
    PointArray result;
    // The common case first, with no call into NumPy: a C-contiguous float32 array.
    const bool floats = py::array_t<float, py::array::c_style>::check_(source);
    py::array a = asArray(source, name, floats);
    result.shape = shapeOf(a);
    const bool shapeOk = vector ? result.shape.size() == 1 && result.shape[0] == 4
                                : !result.shape.empty() && result.shape.back() == 4;
    if (!shapeOk) {
        raiseValueError(std::string(name) + " must have shape " + (vector ? "(4,)" : "(..., 4)") +
                        ", not " + shapeText(result.shape));
    }
    result.count = a.size() / 4;
    if (floats) {
        result.data = static_cast<const float*>(a.data());
        result.owner = std::move(a);
        return result;
    }
    const char kind = a.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u') {
        raiseValueError(std::string(name) + " of shape " + shapeText(result.shape) + " holds " +
                        py::str(a.dtype()).cast<std::string>() +
                        ", not real numbers convertible to float32");
    }
    if (kind == 'f' && a.dtype().itemsize() == 4) {
        // Floats in another layout (strided, another byte order): one copy as the kernel reads
        // them, checked by the kernel as the caller's own floats are.
        auto copy = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(a);
        if (!copy) {
            throw py::error_already_set();
        }
        result.data = copy.data();
        result.owner = std::move(copy);
        return result;
    }
    convertThroughDouble(a, name, result);
    return result;
}

PointArray pointRows(const py::handle& source, const char* name) {
    PointArray a = pointArray(source, name, false);
    if (a.shape.size() != 2) {
        raiseValueError(std::string(name) + " must have shape (N, 4), not " + shapeText(a.shape));
    }
    if (!a.checked && anyNonFinite(a.values(), 4 * a.count)) {
        raiseFirstNonFinite(a, name, 0, 4 * a.count);
    }
    return a;
}

float finiteFloat(double value, const char* name) {
    if (!std::isfinite(value) || std::fabs(value) >= kFloatOverflow) {
        raiseValueError(std::string(name) + " " + floatText(value) + " is not a finite float32");
    }
    return static_cast<float>(value);
}

float finiteStep(double step) {
    return finiteFloat(step, "step");
}

Point4 vectorOf(const py::handle& source, const char* name) {
    const PointArray v = pointArray(source, name, true);
    if (!v.checked && anyNonFinite(v.values(), 4)) {
        raiseFirstNonFinite(v, name, 0, 4);
    }
    return v.points()[0];
}

py::ssize_t firstNonFinitePoint(const Point4* points, py::ssize_t n) {
    if (!anyNonFinite(reinterpret_cast<const float*>(points), 4 * n)) {
        return -1;
    }
    for (py::ssize_t i = 0;; ++i) {
        if (anyNonFinite(reinterpret_cast<const float*>(points + i), 4)) {
            return i;
        }
    }
}

} // namespace hmpy
