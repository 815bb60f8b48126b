// The unit 3-sphere: scaling onto it and great-circle arcs between points on it. Lengths and
// angles are taken in double precision: the arcs are checked and drawn to far finer limits than
// a float's rounding of a sum of four squares.
#include "polytope/sphere.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct Vector4 {
    double c[4];
};

Vector4 wide(Point4 p) {
    return {{p.x, p.y, p.z, p.q}};
}

double length(const Vector4& v) {
    return std::sqrt(v.c[0] * v.c[0] + v.c[1] * v.c[1] + v.c[2] * v.c[2] + v.c[3] * v.c[3]);
}

} // namespace

std::size_t scaleToUnitSphere(const Point4* in, Point4* out, std::size_t count) {
    std::size_t origin = count;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector4 v = wide(in[i]);
        const double l = length(v);
        if (l == 0) {
            origin = std::min(origin, i);
            out[i] = in[i];
            continue;
        }
        out[i].set(static_cast<float>(v.c[0] / l), static_cast<float>(v.c[1] / l),
                   static_cast<float>(v.c[2] / l), static_cast<float>(v.c[3] / l));
    }
    return origin;
}

ArcsResult greatCircleArcs(const Point4* vertices, const std::vector<Edge>& edges, int pieces,
                           Point4* out) {
    ArcsResult result;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const std::uint32_t ends[2] = {edges[e].first, edges[e].second};
        Vector4 u = wide(vertices[ends[0]]), v = wide(vertices[ends[1]]);
        for (int k = 0; k < 2; ++k) {
            const double l = length(k == 0 ? u : v);
            if (!(std::fabs(l - 1) <= kOnUnitSphere)) {
                result.problem = ArcProblem::OffSphere;
                result.edge = e;
                result.vertex = ends[k];
                result.length = l;
                return result;
            }
        }
        Vector4 sum, difference;
        for (int i = 0; i < 4; ++i) {
            sum.c[i] = u.c[i] + v.c[i];
            difference.c[i] = u.c[i] - v.c[i];
        }
        // The angle from the chord and its complement: exact to the last bit at both ends of
        // the range, where acos of the dot product loses half its digits.
        const double angle = 2 * std::atan2(length(difference), length(sum));
        if (length(sum) <= kOnUnitSphere) {
            result.problem = ArcProblem::Antipodal;
            result.edge = e;
            return result;
        }
        Point4* arc = out + e * (static_cast<std::size_t>(pieces) + 1);
        arc[0] = vertices[ends[0]];
        arc[pieces] = vertices[ends[1]];
        const double s = std::sin(angle);
        for (int k = 1; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            // Equal ends (a zero-length edge) stay where they are.
            const double a = angle == 0 ? 1 - t : std::sin((1 - t) * angle) / s;
            const double b = angle == 0 ? t : std::sin(t * angle) / s;
            arc[k].set(static_cast<float>(a * u.c[0] + b * v.c[0]),
                       static_cast<float>(a * u.c[1] + b * v.c[1]),
                       static_cast<float>(a * u.c[2] + b * v.c[2]),
                       static_cast<float>(a * u.c[3] + b * v.c[3]));
        }
    }
    return result;
}

std::string onUnitSphereText() {
    char text[16];
    std::snprintf(text, sizeof text, "%g", kOnUnitSphere);
    return text;
}

std::string withOnUnitSphereText(std::string text) {
    const std::string mark = "@ON_SPHERE@";
    return text.replace(text.find(mark), mark.size(), onUnitSphereText());
}

std::string antipodalText() {
    return "its ends are opposite points of the unit sphere, joined by no one great circle";
}

std::string offSphereText(double length) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", length);
    return std::string("lies ") + text + " from the origin, not within " + onUnitSphereText() +
           " of the unit sphere";
}
