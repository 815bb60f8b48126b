// The polytope record's derived parts: edges, the edge of each corner, each cell's hyperplane
// and the turning of each face in its two cells, all taken in double precision.
#include "polytope/polytope.h"

#include <algorithm>
#include <cmath>

#include "polytope/hull.h"

namespace {

struct Wide {
    double c[4];
};

Wide wide(Point4 p) {
    return {{p.x, p.y, p.z, p.q}};
}

double dot4(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

double det3(double a0, double a1, double a2, double b0, double b1, double b2, double c0, double c1,
            double c2) {
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

// The vector orthogonal to a, b and c whose product with any d is det(a, b, c, d).
void cross4(const double* a, const double* b, const double* c, double out[4]) {
    out[0] = -det3(a[1], a[2], a[3], b[1], b[2], b[3], c[1], c[2], c[3]);
    out[1] = det3(a[0], a[2], a[3], b[0], b[2], b[3], c[0], c[2], c[3]);
    out[2] = -det3(a[0], a[1], a[3], b[0], b[1], b[3], c[0], c[1], c[3]);
    out[3] = det3(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
}

void centreOf(const Polytope& p, const std::uint32_t* numbers, std::size_t count, double out[4]) {
    std::fill(out, out + 4, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const Wide v = wide(p.vertices[numbers[i]]);
        for (int k = 0; k < 4; ++k) {
            out[k] += v.c[k];
        }
    }
    for (int k = 0; k < 4; ++k) {
        out[k] /= static_cast<double>(count);
    }
}

// The cell's hyperplane, its normal pointing away from `inside`; false when the cell's vertices
// do not span three dimensions or do not lie within `tolerance` of one hyperplane.
bool cellPlane(const Polytope& p, const std::vector<std::uint32_t>& corners, const double inside[4],
               double tolerance, CellPlane& plane, double centre[4]) {
    std::vector<double> points(corners.size() * 4);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Wide v = wide(p.vertices[corners[i]]);
        std::copy(v.c, v.c + 4, &points[i * 4]);
    }
    const AffineSpan span = affineSpan(points.data(), corners.size(), 4, 1e-9);
    if (span.dimension < 3) {
        return false;
    }
    cross4(span.axes[0], span.axes[1], span.axes[2], plane.normal);
    const double length = std::sqrt(dot4(plane.normal, plane.normal));
    std::copy(span.centre, span.centre + 4, centre);
    const double away[4] = {centre[0] - inside[0], centre[1] - inside[1], centre[2] - inside[2],
                            centre[3] - inside[3]};
    const double sign = dot4(plane.normal, away) < 0 ? -1 : 1;
    for (double& n : plane.normal) {
        n *= sign / length;
    }
    plane.offset = dot4(plane.normal, centre);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (std::fabs(dot4(plane.normal, &points[i * 4]) - plane.offset) > tolerance) {
            return false;
        }
    }
    return true;
}

// The determinant of (a - c, b - c, c - k, n) summed round face f: positive when the face turns
// counter-clockwise seen from outside the cell of centre k and outward normal n.
double turning(const Polytope& p, std::size_t f, const double cellCentre[4], const double n[4]) {
    const std::size_t begin = p.faceBegin(f), end = p.faceEnds[f];
    double c[4];
    centreOf(p, &p.faceVertices[begin], end - begin, c);
    const double out[4] = {c[0] - cellCentre[0], c[1] - cellCentre[1], c[2] - cellCentre[2],
                           c[3] - cellCentre[3]};
    double across[4];
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const Wide a = wide(p.vertices[p.faceVertices[i]]);
        const Wide b = wide(p.vertices[p.faceVertices[i + 1 < end ? i + 1 : begin]]);
        const double da[4] = {a.c[0] - c[0], a.c[1] - c[1], a.c[2] - c[2], a.c[3] - c[3]};
        const double db[4] = {b.c[0] - c[0], b.c[1] - c[1], b.c[2] - c[2], b.c[3] - c[3]};
        cross4(da, db, out, across);
        sum += dot4(across, n);
    }
    return sum;
}

void clearCells(Polytope& p) {
    p.cellFaces.clear();
    p.cellEnds.clear();
    p.faceCells.clear();
    p.cellPlanes.clear();
}

// faceCells as the cells list them, two a face; "" or the face that is not in two.
std::string cellsOfFaces(Polytope& p) {
    std::vector<std::uint32_t> count(p.faceCount(), 0);
    p.faceCells.assign(2 * p.faceCount(), 0);
    for (std::size_t c = 0; c < p.cellCount(); ++c) {
        for (std::size_t i = p.cellBegin(c); i < p.cellEnds[c]; ++i) {
            const std::uint32_t f = p.cellFaces[i];
            if (f >= p.faceCount()) {
                return "cell " + std::to_string(c) + " names face " + std::to_string(f) +
                       ", which is not there";
            }
            if (count[f] < 2) {
                p.faceCells[2 * f + count[f]] = static_cast<std::uint32_t>(c);
            }
            ++count[f];
        }
    }
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        if (count[f] != 2) {
            return "face " + std::to_string(f) + " lies in " + std::to_string(count[f]) +
                   " cells, not 2";
        }
    }
    return "";
}

void findEdges(Polytope& p) {
    p.edges = polytopeEdges(p.faces());
    p.faceEdges.resize(p.faceVertices.size());
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        const std::size_t begin = p.faceBegin(f), end = p.faceEnds[f];
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t a = p.faceVertices[i];
            const std::uint32_t b = p.faceVertices[i + 1 < end ? i + 1 : begin];
            const Edge edge(std::min(a, b), std::max(a, b));
            // A corner repeated (a == b) has no edge: it is marked past the last.
            p.faceEdges[i] = static_cast<std::uint32_t>(
                a == b ? p.edges.size()
                       : std::lower_bound(p.edges.begin(), p.edges.end(), edge) - p.edges.begin());
        }
    }
}

// The planes and the face order in them; "" or what is wrong.
std::string orientCells(Polytope& p, double tolerance) {
    std::vector<std::uint32_t> all(p.vertices.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint32_t>(i);
    }
    double centre[4];
    centreOf(p, all.data(), all.size(), centre);
    double radius = 0;
    for (const Point4& v : p.vertices) {
        const Wide w = wide(v);
        const double d[4] = {w.c[0] - centre[0], w.c[1] - centre[1], w.c[2] - centre[2],
                             w.c[3] - centre[3]};
        radius = std::max(radius, std::sqrt(dot4(d, d)));
    }
    const double within = tolerance * radius;
    std::vector<double> cellCentres(4 * p.cellCount());
    p.cellPlanes.resize(p.cellCount());
    for (std::size_t c = 0; c < p.cellCount(); ++c) {
        if (!cellPlane(p, p.cellVertices(c), centre, within, p.cellPlanes[c],
                       &cellCentres[4 * c])) {
            return "cell " + std::to_string(c) + " is not flat and solid";
        }
        if (dot4(p.cellPlanes[c].normal, centre) > p.cellPlanes[c].offset - within) {
            return "the centre lies outside cell " + std::to_string(c) + "'s hyperplane";
        }
    }
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        const std::uint32_t a = p.faceCells[2 * f], b = p.faceCells[2 * f + 1];
        const double ta = turning(p, f, &cellCentres[4 * a], p.cellPlanes[a].normal);
        const double tb = turning(p, f, &cellCentres[4 * b], p.cellPlanes[b].normal);
        if (ta > 0 && tb < 0) {
            continue;
        }
        if (ta < 0 && tb > 0) {
            std::swap(p.faceCells[2 * f], p.faceCells[2 * f + 1]);
            continue;
        }
        return "face " + std::to_string(f) + " turns the same way in cells " + std::to_string(a) +
               " and " + std::to_string(b);
    }
    return "";
}

} // namespace

std::vector<std::uint32_t> Polytope::cellVertices(std::size_t c) const {
    std::vector<std::uint32_t> out;
    for (std::size_t i = cellBegin(c); i < cellEnds[c]; ++i) {
        const std::size_t f = cellFaces[i];
        out.insert(out.end(), faceVertices.begin() + static_cast<std::ptrdiff_t>(faceBegin(f)),
                   faceVertices.begin() + static_cast<std::ptrdiff_t>(faceEnds[f]));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string completePolytope(Polytope& polytope, double tolerance) {
    findEdges(polytope);
    std::string problem = cellsOfFaces(polytope);
    if (problem.empty()) {
        problem = orientCells(polytope, tolerance);
    }
    if (!problem.empty()) {
        clearCells(polytope);
    }
    return problem;
}
