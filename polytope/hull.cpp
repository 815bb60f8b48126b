// qhull's reentrant library behind plain functions. Each call builds a hull in a qhull state of
// its own and frees it before returning; qhull's messages go nowhere, a failure being told by
// its exit code. The spans, which need no hull, are in span.cpp; a build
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

// One hull, freed with the object.
class QhullRun {
  public:
    // `points` must outlive the object: False tells qhull that the array is not its own to free,
    // and qhull's vertices point into it. The options go into a zero-terminated buffer of their
    // own because qhull takes a writable char*.
    QhullRun(int dimension, std::vector<double>& points, const std::string& options) {
        errors_ = std::fopen("/dev/null", "w");
        // The state is raw memory until here; qh_zero() has to run before qh_new_qhull() reads it.
        qh_zero(qh, errors_);
        std::vector<char> flags(options.begin(), options.end());
        flags.push_back('\0');
        code_ = qh_new_qhull(qh, dimension, static_cast<int>(points.size() / dimension),
                             points.data(), False, flags.data(), nullptr, errors_);
    }
    ~QhullRun() {
        // With !qh_ALL this frees the long blocks only; qh_memfreeshort() then releases the short
        // ones, so it must come second. Both run after a failed hull too, and the stream is closed
        // last because the state still refers to it.
        qh_freeqhull(qh, !qh_ALL);
        int longCount = 0, longBytes = 0;
        qh_memfreeshort(qh, &longCount, &longBytes);
        if (errors_ != nullptr) {
            std::fclose(errors_);
        }
    }
    // `qh` points at the object's own state_, so a copy would refer to the other object's state
    // and free it twice.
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
