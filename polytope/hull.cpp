// qhull's reentrant library behind plain functions. Each call builds a hull in a qhull state of
// its own and frees it before returning; qhull's messages go nowhere, a failure being told by
// its exit code. The spans and the angular order, which need no hull, are in span.cpp; a build
// with no qhull (the web's) takes hull_none.cpp in this file's place.
#include "polytope/hull.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

namespace {

double dot(const double* a, const double* b, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

// One hull, freed with the object.
class QhullRun {
  public:
    QhullRun(int dimension, std::vector<double>& points, const std::string& options) {
        errors_ = std::fopen("/dev/null", "w");
        qh_zero(qh, errors_);
        std::vector<char> flags(options.begin(), options.end());
        flags.push_back('\0');
        code_ = qh_new_qhull(qh, dimension, static_cast<int>(points.size() / dimension),
                             points.data(), False, flags.data(), nullptr, errors_);
    }
    ~QhullRun() {
        qh_freeqhull(qh, !qh_ALL);
        int longCount = 0, longBytes = 0;
        qh_memfreeshort(qh, &longCount, &longBytes);
        if (errors_ != nullptr) {
            std::fclose(errors_);
        }
    }
    QhullRun(const QhullRun&) = delete;
    QhullRun& operator=(const QhullRun&) = delete;

    bool ok() const { return code_ == 0; }

    qhT state_;
    qhT* qh = &state_;

  private:
    std::FILE* errors_ = nullptr;
    int code_ = 1;
};

} // namespace

bool inConvexPosition(const double* points, std::size_t count, int dimension,
                      double relativeTolerance) {
    const AffineSpan span = affineSpan(points, count, dimension, relativeTolerance);
    if (span.dimension <= 1) {
        return true;
    }
    const int d = span.dimension;
    std::vector<double> local(count * d);
    for (std::size_t p = 0; p < count; ++p) {
        double r[4];
        for (int i = 0; i < dimension; ++i) {
            r[i] = points[p * dimension + i] - span.centre[i];
        }
        for (int a = 0; a < d; ++a) {
            local[p * d + a] = dot(r, span.axes[a], dimension);
        }
    }
    // qhull may scale its input in place: it gets a copy.
    const std::vector<double>& kept = local;
    std::vector<double> input = kept;
    QhullRun run(d, input, "qhull");
    if (!run.ok()) {
        return false;
    }
    qhT* qh = run.qh;
    const double tolerance = relativeTolerance * span.radius;
    for (std::size_t p = 0; p < count; ++p) {
        // Inside the hull every facet's plane is ahead (negative distance); on the boundary the
        // nearest is at zero.
        double nearest = -HUGE_VAL;
        facetT* facet;
        FORALLfacets {
            nearest = std::max(nearest, facet->offset + dot(facet->normal, &kept[p * d], d));
        }
        if (nearest < -tolerance) {
            return false;
        }
    }
    return true;
}

bool hullPlanes(const double* points, std::size_t count, int dimension,
                std::vector<double>& planes) {
    planes.clear();
    std::vector<double> input(points, points + count * static_cast<std::size_t>(dimension));
    QhullRun run(dimension, input, "qhull");
    if (!run.ok()) {
        return false;
    }
    qhT* qh = run.qh;
    facetT* facet;
    FORALLfacets {
        planes.insert(planes.end(), facet->normal, facet->normal + dimension);
        planes.push_back(facet->offset);
    }
    return true;
}

bool hullFacets3(const double* points, std::size_t count, double mergeTolerance,
                 std::vector<std::vector<std::uint32_t>>& facets) {
    facets.clear();
    std::vector<double> input(points, points + count * 3);
    char options[64];
    // C-n merges, while the hull is built, facets whose centrums lie within n of a neighbour.
    std::snprintf(options, sizeof options, "qhull C-%.17g", mergeTolerance);
    QhullRun run(3, input, options);
    if (!run.ok()) {
        return false;
    }
    qhT* qh = run.qh;
    facetT* facet;
    FORALLfacets {
        std::vector<std::uint32_t> ids;
        std::vector<double> corners;
        vertexT *vertex, **vertexp;
        FOREACHvertex_(facet->vertices) {
            const int id = qh_pointid(qh, vertex->point);
            ids.push_back(static_cast<std::uint32_t>(id));
            corners.insert(corners.end(), points + id * 3, points + id * 3 + 3);
        }
        const std::vector<std::uint32_t> order =
            aroundCentroid(corners.data(), ids.size(), facet->normal);
        std::vector<std::uint32_t> face;
        for (std::uint32_t i : order) {
            face.push_back(ids[i]);
        }
        facets.push_back(face);
    }
    return true;
}
