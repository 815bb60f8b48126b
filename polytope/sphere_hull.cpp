// Gift wrapping on a sphere. Across each ridge of a facet found (an edge of a 3-D hull, a 2-face
// of a 4-D one), the next facet is the hyperplane through the ridge and the point, on the side
// of the ridge away from the facet, that keeps the hyperplane farthest from the origin: turning
// a hyperplane about the ridge from the facet outward, that is the first point it meets. The
// ridges of a 4-D facet are the facets of its own 3-D hull, taken in its hyperplane.
#include "polytope/sphere_hull.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "polytope/span.h"
#include "polytope/vector4.h"

namespace {

constexpr double kOn = 1e-9; // of the radius

struct Plane {
    double normal[4] = {0, 0, 0, 0}; // of length 1, pointing away from the origin
    double offset = 0;               // normal . x on the plane, at least 0
};

class Wrapper {
  public:
    Wrapper(const std::vector<double>& points, int dimension)
        : points_(points), d_(dimension), count_(points.size() / dimension) {
        radius_ = std::sqrt(dot(at(0), at(0)));
    }

    bool run(std::vector<std::vector<std::uint32_t>>& facets);

  private:
    const double* at(std::size_t i) const { return &points_[i * d_]; }
    double dot(const double* a, const double* b) const {
        double s = 0;
        for (int k = 0; k < d_; ++k) {
            s += a[k] * b[k];
        }
        return s;
    }
    // The vector whose product with any x is det(v[0], .., v[d - 2], x).
    void across(const double (*v)[4], double out[4]) const {
        if (d_ == 3) {
            out[0] = v[0][1] * v[1][2] - v[0][2] * v[1][1];
            out[1] = v[0][2] * v[1][0] - v[0][0] * v[1][2];
            out[2] = v[0][0] * v[1][1] - v[0][1] * v[1][0];
            out[3] = 0;
        } else {
            vector4::cross(v[0], v[1], v[2], out);
        }
    }
    bool planeThrough(const std::vector<std::uint32_t>& ridge, std::size_t c, Plane& plane) const;
    bool firstFacet(Plane& plane) const;
    std::vector<std::uint32_t> on(const Plane& plane) const;
    std::vector<std::vector<std::uint32_t>> ridges(const std::vector<std::uint32_t>& facet,
                                                   const Plane& plane) const;
    // Which side of the hyperplane through the origin and the ridge x lies on: -1, 0 or 1.
    int side(const std::vector<std::uint32_t>& ridge, const double* x) const {
        double v[3][4];
        for (int k = 0; k + 1 < d_; ++k) {
            std::copy(at(ridge[k]), at(ridge[k]) + d_, v[k]);
        }
        double n[4];
        across(v, n);
        const double s = dot(n, x) / std::sqrt(dot(n, n));
        return std::fabs(s) <= kOn * radius_ ? 0 : s < 0 ? -1 : 1;
    }

    const std::vector<double>& points_;
    int d_;
    std::size_t count_;
    double radius_;
};

// The hyperplane through the ridge's first d - 1 points and point c; false when they do not
// span one.
bool Wrapper::planeThrough(const std::vector<std::uint32_t>& ridge, std::size_t c,
                           Plane& plane) const {
    double v[3][4] = {};
    const double* origin = at(ridge[0]);
    for (int k = 0; k + 1 < d_; ++k) {
        const double* p = k + 2 < d_ ? at(ridge[k + 1]) : at(c);
        for (int i = 0; i < d_; ++i) {
            v[k][i] = p[i] - origin[i];
        }
    }
    across(v, plane.normal);
    const double length = std::sqrt(dot(plane.normal, plane.normal));
    if (!(length > 1e-12 * radius_ * radius_)) {
        return false;
    }
    plane.offset = dot(plane.normal, origin) / length;
    const double sign = plane.offset < 0 ? -1 : 1;
    for (double& n : plane.normal) {
        n *= sign / length;
    }
    plane.offset *= sign;
    return true;
}

std::vector<std::uint32_t> Wrapper::on(const Plane& plane) const {
    std::vector<std::uint32_t> found;
    for (std::size_t i = 0; i < count_; ++i) {
        if (std::fabs(dot(plane.normal, at(i)) - plane.offset) <= kOn * radius_) {
            found.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return found;
}

// A facet at point 0: through it and d - 1 of its nearest points, with every point inside.
bool Wrapper::firstFacet(Plane& plane) const {
    double nearest = HUGE_VAL;
    const auto gap = [&](std::size_t i) {
        double s = 0;
        for (int k = 0; k < d_; ++k) {
            s += (at(i)[k] - at(0)[k]) * (at(i)[k] - at(0)[k]);
        }
        return std::sqrt(s);
    };
    for (std::size_t i = 1; i < count_; ++i) {
        nearest = std::min(nearest, gap(i));
    }
    std::vector<std::uint32_t> near;
    for (std::size_t i = 1; i < count_; ++i) {
        if (gap(i) <= nearest * (1 + 1e-6)) {
            near.push_back(static_cast<std::uint32_t>(i));
        }
    }
    // On a sphere every nearest point is joined to the point by an edge of the hull.
    const auto inside = [&](const Plane& p) {
        for (std::size_t i = 0; i < count_; ++i) {
            if (dot(p.normal, at(i)) > p.offset + kOn * radius_) {
                return false;
            }
        }
        return true;
    };
    // Ridges through point 0 and one nearest point (3-D) or two (4-D), each with every point
    // tried as the facet's last.
    std::vector<std::vector<std::uint32_t>> tried;
    for (std::size_t a = 0; a < near.size(); ++a) {
        if (d_ == 3) {
            tried.push_back({0, near[a]});
        }
        for (std::size_t b = a + 1; d_ == 4 && b < near.size(); ++b) {
            tried.push_back({0, near[a], near[b]});
        }
    }
    for (const auto& ridge : tried) {
        for (std::size_t c = 0; c < count_; ++c) {
            if (planeThrough(ridge, c, plane) && inside(plane)) {
                return true;
            }
        }
    }
    return false;
}

// The ridges of a facet, each as its points in ascending order: for a 3-D hull the edges round
// the facet's polygon, for a 4-D one the facets of the facet's own hull in its hyperplane.
std::vector<std::vector<std::uint32_t>> Wrapper::ridges(const std::vector<std::uint32_t>& facet,
                                                        const Plane& plane) const {
    // Axes of the hyperplane: the coordinate axes made orthonormal to its normal and each other.
    std::vector<std::vector<double>> axes;
    for (int axis = 0; axis < d_ && static_cast<int>(axes.size()) < d_ - 1; ++axis) {
        std::vector<double> e(static_cast<std::size_t>(d_), 0.0);
        e[static_cast<std::size_t>(axis)] = 1;
        for (int pass = 0; pass < 2; ++pass) {
            const double along = dot(e.data(), plane.normal);
            for (int k = 0; k < d_; ++k) {
                e[k] -= along * plane.normal[k];
            }
            for (const auto& b : axes) {
                const double t = dot(e.data(), b.data());
                for (int k = 0; k < d_; ++k) {
                    e[k] -= t * b[k];
                }
            }
        }
        const double l = std::sqrt(dot(e.data(), e.data()));
        if (l > 0.5) {
            for (double& x : e) {
                x /= l;
            }
            axes.push_back(e);
        }
    }
    std::vector<double> local;
    for (const std::uint32_t v : facet) {
        for (const auto& a : axes) {
            local.push_back(dot(at(v), a.data()));
        }
    }
    std::vector<std::vector<std::uint32_t>> found;
    if (d_ == 3) {
        std::vector<double> angle;
        for (std::size_t i = 0; i < facet.size(); ++i) {
            angle.push_back(std::atan2(local[2 * i + 1], local[2 * i]));
        }
        std::vector<std::size_t> order(facet.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return angle[a] < angle[b]; });
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::uint32_t a = facet[order[k]], b = facet[order[(k + 1) % order.size()]];
            found.push_back({std::min(a, b), std::max(a, b)});
        }
        return found;
    }
    std::vector<std::vector<std::uint32_t>> inner;
    sphereHullFacets(local, 3, inner);
    for (const auto& r : inner) {
        std::vector<std::uint32_t> ridge;
        for (const std::uint32_t i : r) {
            ridge.push_back(facet[i]);
        }
        std::sort(ridge.begin(), ridge.end());
        found.push_back(ridge);
    }
    return found;
}

bool Wrapper::run(std::vector<std::vector<std::uint32_t>>& facets) {
    facets.clear();
    Plane first;
    if (count_ <= static_cast<std::size_t>(d_) || !firstFacet(first)) {
        return false;
    }
    std::vector<Plane> planes{first};
    facets.push_back(on(first));
    std::set<std::vector<std::uint32_t>> seen{facets.front()};
    for (std::size_t f = 0; f < facets.size(); ++f) {
        const std::vector<std::uint32_t> facet = facets[f];
        const Plane plane = planes[f];
        for (const auto& ridge : ridges(facet, plane)) {
            // The facet's side of the ridge, and the point beyond it that keeps the hyperplane
            // farthest out.
            int mine = 0;
            for (std::size_t k = 0; k < facet.size() && mine == 0; ++k) {
                mine = side(ridge, at(facet[k]));
            }
            Plane best, next;
            bool any = false;
            for (std::size_t c = 0; c < count_; ++c) {
                if (side(ridge, at(c)) == -mine && planeThrough(ridge, c, next) &&
                    (!any || next.offset > best.offset)) {
                    best = next;
                    any = true;
                }
            }
            if (!any) {
                return false;
            }
            std::vector<std::uint32_t> points = on(best);
            if (seen.insert(points).second) {
                facets.push_back(points);
                planes.push_back(best);
            }
        }
    }
    return true;
}

} // namespace

bool sphereHullFacets(const std::vector<double>& points, int dimension,
                      std::vector<std::vector<std::uint32_t>>& facets) {
    const std::size_t count = points.size() / static_cast<std::size_t>(dimension);
    if (affineSpan(points.data(), count, dimension, 1e-9).dimension < dimension) {
        facets.clear();
        return false;
    }
    return Wrapper(points, dimension).run(facets);
}
