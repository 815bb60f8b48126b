// The viewer's samples of the hypermeridian and the projections into 3-space (the viewer's
// parallel one, the perspective and the stereographic), over arrays of points.
#include <cmath>
#include <string>
#include <vector>

#include "hyper/projection.h"
#include "python/arrays.h"
#include "python/bindings.h"

namespace hmpy {

namespace {

// Every point through one of the projections of hyper/, which say when a point has no finite
// image; the first such point is named and nothing is returned, as hypermeridian-affine reports
// such a point instead of writing inf or NaN.
template <class Projection>
py::array_t<float> projectEach(const py::handle& points, const std::string& what,
                               Projection projection) {
    // When in.checked comes back false, the values have not been tested for inf and NaN yet, and
    // the lambda below tests a piece just before projecting it.
    const PointArray in = pointArray(points, "points", false);
    py::array_t<float> out = resultLike(in, 3);
    const Point4* from = in.points();
    float* to = out.mutable_data();
    PieceFailure failed;
    eachPiece(in.count, [&](py::ssize_t first, py::ssize_t n) {
        // Pieces are counted in points but in.values() in floats, hence the factor 4: a piece with
        // first = 1000 and n = 500 tests floats 4000 to 5999.
        if (!in.checked && anyNonFinite(in.values() + 4 * first, 4 * n)) {
            failed.badInput = first;
            failed.inputPiece = n;
            return false;
        }
        // A negative badPoint means no failure so far. A failed projection still ends in return
        // true, unlike bad input: pieces that follow skip this loop but have their input tested,
        // so a NaN further on is reported ahead of an earlier point without an image.
        for (py::ssize_t i = first; i < first + n && failed.badPoint < 0; ++i) {
            Point3 p;
            if (!projection(from[i], p)) {
                failed.badPoint = i;
                break;
            }
            // Four floats in, three out: point 5 is written to floats 15, 16 and 17 of the result.
            to[3 * i] = p.x;
            to[3 * i + 1] = p.y;
            to[3 * i + 2] = p.z;
        }
        return true;
    });
    // Bad input is known here just by its piece, so the piece's range of floats is passed on for
    // the value in it to be found and named.
    if (failed.badInput >= 0) {
        raiseFirstNonFinite(in, "points", 4 * failed.badInput, 4 * failed.inputPiece);
    }
    if (failed.badPoint >= 0) {
        raiseValueError("points" + in.pointIndex(failed.badPoint) + " " +
                        pointText(from[failed.badPoint]) + " has no finite image under " + what);
    }
    return out;
}

py::array_t<float> projectPoints(const py::handle& points, const py::handle& vector) {
    const Point4 v = vectorOf(vector, "vector");
    // The image divides by this q, and the test catches -0 too, which compares equal to 0. A tiny
    // non-zero q passes; if it throws an image out of range, projectEach reports the point
    // instead.
    if (v.q == 0) {
        raiseValueError("vector has q = 0: it slides no point to q = 0");
    }
    // With the vector (1, 0, 0, 2), the point (5, 1, 1, 4) slides by -2 times the vector and lands
    // on (3, 1, 1).
    return projectEach(points, "the projection along " + pointText(v),
                       [v](Point4 p, Point3& image) { return projectAlongChecked(p, v, image); });
}

py::array_t<float> perspectivePoints(const py::handle& points, double distance) {
    // This has to come before the cast below, since converting a double beyond float's range is
    // undefined behaviour in C++.
    if (!std::isfinite(distance) || std::fabs(distance) >= kFloatOverflow || distance == 0) {
        raiseValueError("distance " + floatText(distance) + " is not a finite, non-zero float32");
    }
    const float eye = static_cast<float>(distance);
    // A non-zero double can still become 0 as a float, 1e-60 for one. An eye at 0 lies in the
    // image plane, and c d / (d - q) would then collapse points to the origin.
    if (eye == 0) {
        raiseValueError("distance " + floatText(distance) + " rounds to 0 in float32");
    }
    // The message and the projection both use the rounded eye. With eye = 2, the point (1, 0, 0,
    // 1) goes to 1 * 2 / (2 - 1), which is (2, 0, 0).
    return projectEach(
        points, "the perspective projection from (0, 0, 0, " + floatText(eye) + ")",
        [eye](Point4 p, Point3& image) { return projectPerspective(p, eye, image); });
}

py::array_t<float> stereographicPoints(const py::handle& points) {
    // For example (0.6, 0, 0, 0.8) goes to 0.6 / (1 - 0.8), about (3, 0, 0). A point with q = 1
    // would divide by zero, so it ends as the named bad point.
    return projectEach(points, "the stereographic projection from (0, 0, 0, 1)",
                       [](Point4 p, Point3& image) { return projectStereographic(p, image); });
}

py::array_t<float> hypermeridianPoints() {
    const HypermeridianSampler sampler;
    py::array_t<float> result(std::vector<py::ssize_t>{kStripCount, kRowCount, 4});
    float* out = result.mutable_data();
    for (int i = 0; i < kStripCount; ++i) {
        for (int k = 0; k < kRowCount; ++k) {
            const Point4 p = sampler.sample(i, k);
            // The offset follows numpy's default row-major layout, longitude outermost: with 21
            // rows, entry [1, 2] is point 23 and starts at float 92.
            float* row = out + (i * kRowCount + k) * 4;
            row[0] = p.x;
            row[1] = p.y;
            row[2] = p.z;
            row[3] = p.q;
        }
    }
    return result;
}

// The shape and the 9 degree steps are written out as text, while the array takes its shape from
// kStripCount and kRowCount, so a change to these must be made here too.
const char* const kHypermeridianPointsDoc = R"(hypermeridian_points() -> numpy.ndarray

The viewer's samples of the hypermeridian: a float32 array of shape
(41, 21, 4), entry [i, k] the point of longitude a = 9i degrees and
colatitude c = 9k degrees with the second angle b at 54 degrees:
(cos a sin b sin c, sin a sin b sin c, cos c, cos b sin c). Longitude 40
(360 degrees) repeats longitude 0, as the viewer draws it.
hypermeridian-affine's --hypermeridian figure is the same, group i point k.)";

const char* const kProjectDoc = R"(project(points, vector) -> numpy.ndarray

The viewer's parallel projection: each point of the (..., 4) array slid along
the vector (x, y, z, q) until q is zero, q dropped:
(x - q vx / vq, y - q vy / vq, z - q vz / vq), every operation in float32 as
the viewer forms it. A new float32 array of shape (..., 3): the vertices the
viewer sends to GL, and hypermeridian-affine's --project X Y Z Q output.

Raises ValueError for points as map() does, for a vector that is not four
finite numbers or has q = 0, and for a point whose image is not finite, named
by its index (the viewer would send inf to GL).)";

const char* const kPerspectiveDoc = R"(perspective(points, distance) -> numpy.ndarray

The central projection from the eye (0, 0, 0, distance) onto q = 0, as
hypermeridian-affine's --perspective D: each point of the (..., 4) array goes
to where the line from the eye through it meets q = 0, c d / (d - q) for
c = x, y, z, formed in double and rounded to float32 once. A new float32
array of shape (..., 3).

Raises ValueError for points as map() does, for a distance that is 0 or not
finite (it is rounded to float32), and for a point with no finite image (one
in the eye's plane q = distance, or beyond float32), named by its index.)";

const char* const kStereographicDoc = R"(stereographic(points) -> numpy.ndarray

The stereographic projection of the unit 3-sphere from its pole (0, 0, 0, 1)
onto q = 0, as hypermeridian-affine's --stereographic: c / (1 - q) for
c = x, y, z, which is perspective(points, 1) with its rounding (points off
the sphere get the same central projection). A new float32 array of shape
(..., 3).

Raises ValueError for points as map() does and for a point with no finite
image (on q = 1, the pole among them), named by its index.)";

} // namespace

// The py::arg names are the keywords Python callers use. points and vector are taken as plain
// handles, so unsuitable objects reach the functions' own checks, whereas pybind11 itself converts
// distance and raises TypeError when it can't.
void registerProjections(py::module_& m) {
    m.def("hypermeridian_points", &hypermeridianPoints, kHypermeridianPointsDoc);
    m.def("project", &projectPoints, py::arg("points"), py::arg("vector"), kProjectDoc);
    m.def("perspective", &perspectivePoints, py::arg("points"), py::arg("distance"),
          kPerspectiveDoc);
    m.def("stereographic", &stereographicPoints, py::arg("points"), kStereographicDoc);
}

} // namespace hmpy
