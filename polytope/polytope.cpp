// The polytope record's derived parts: edges, the edge of each corner, each cell's hyperplane
// and the turning of each face in its two cells, all taken in double precision.
#include "polytope/polytope.h"

#include <algorithm>
#include <cmath>

#include "polytope/vector4.h"

namespace {

using vector4::cross;
using vector4::dot;
using vector4::removeAlong;
using vector4::wide;
using vector4::Wide;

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

// The cell's hyperplane, its normal pointing away from `inside`: through the cell's centre,
// spanned by the vertex farthest from it, the one farthest from that line and the one farthest
// from that plane. False when the vertices do not span three dimensions or do not lie within
// `tolerance` of one hyperplane.
bool cellPlane(const Polytope& p, const std::vector<std::uint32_t>& corners, const double inside[4],
               double tolerance, CellPlane& plane, double centre[4]) {
    centreOf(p, corners.data(), corners.size(), centre);
    double axes[3][4];
    for (int axis = 0; axis < 4; ++axis) {
        double farthest = -1, best[4] = {0, 0, 0, 0};
        for (const std::uint32_t v : corners) {
            const Wide w = wide(p.vertices[v]);
            double r[4] = {w.c[0] - centre[0], w.c[1] - centre[1], w.c[2] - centre[2],
                           w.c[3] - centre[3]};
            const double d =
                axis < 3 ? removeAlong(r, axes, axis) : std::fabs(dot(r, plane.normal));
            if (d > farthest) {
                farthest = d;
                std::copy(r, r + 4, best);
            }
        }
        if (axis == 3) {
            if (farthest > tolerance) {
                return false;
            }
            break;
        }
        if (!(farthest > tolerance)) {
            return false;
        }
        for (int k = 0; k < 4; ++k) {
            axes[axis][k] = best[k] / farthest;
        }
        if (axis == 2) {
            cross(axes[0], axes[1], axes[2], plane.normal);
            const double length = std::sqrt(dot(plane.normal, plane.normal));
            for (double& n : plane.normal) {
                n /= length;
            }
        }
    }
    const double away[4] = {centre[0] - inside[0], centre[1] - inside[1], centre[2] - inside[2],
                            centre[3] - inside[3]};
    if (dot(plane.normal, away) < 0) {
        for (double& n : plane.normal) {
            n = -n;
        }
    }
    plane.offset = dot(plane.normal, centre);
    return true;
}

// A face's turning: the sum round it of (a - c) ^ (b - c) for corners a, b following each other
// and its centre c, a bivector held as its parts 01, 02, 03, 12, 13, 23.
struct FaceTurning {
    double centre[4];
    double part[6];
};

FaceTurning faceTurning(const Polytope& p, std::size_t f) {
    const std::size_t begin = p.faceBegin(f), end = p.faceEnds[f];
    FaceTurning t{};
    centreOf(p, &p.faceVertices[begin], end - begin, t.centre);
    for (std::size_t i = begin; i < end; ++i) {
        const Wide a = wide(p.vertices[p.faceVertices[i]]);
        const Wide b = wide(p.vertices[p.faceVertices[i + 1 < end ? i + 1 : begin]]);
        double x[4], y[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = a.c[k] - t.centre[k];
            y[k] = b.c[k] - t.centre[k];
        }
        int n = 0;
        for (int j = 0; j < 4; ++j) {
            for (int k = j + 1; k < 4; ++k) {
                t.part[n++] += x[j] * y[k] - x[k] * y[j];
            }
        }
    }
    return t;
}

// The determinant of (a - c, b - c, c - k, n) summed round the face: positive when it turns
// counter-clockwise seen from outside the cell of centre k and outward normal n. By the first
// two rows: each part of the turning times its signed complementary minor of (c - k, n).
double turning(const FaceTurning& t, const double cellCentre[4], const double n[4]) {
    double o[4];
    for (int k = 0; k < 4; ++k) {
        o[k] = t.centre[k] - cellCentre[k];
    }
    const auto minor = [&](int k, int l) { return o[k] * n[l] - o[l] * n[k]; };
    return t.part[0] * minor(2, 3) - t.part[1] * minor(1, 3) + t.part[2] * minor(1, 2) +
           t.part[3] * minor(0, 3) - t.part[4] * minor(0, 2) + t.part[5] * minor(0, 1);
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

// The planes and the face order in them; "" or what is wrong.
std::string orientCells(Polytope& p, double tolerance) {
    double centre[4];
    const double within = tolerance * centreAndRadius(p.vertices.data(), p.vertices.size(), centre);
    std::vector<double> cellCentres(4 * p.cellCount());
    p.cellPlanes.resize(p.cellCount());
    std::vector<char> seen(p.vertices.size(), 0);
    std::vector<std::uint32_t> corners;
    for (std::size_t c = 0; c < p.cellCount(); ++c) {
        p.cellVertices(c, seen, corners);
        if (!cellPlane(p, corners, centre, within, p.cellPlanes[c], &cellCentres[4 * c])) {
            return "cell " + std::to_string(c) + " is not flat and solid";
        }
        if (dot(p.cellPlanes[c].normal, centre) > p.cellPlanes[c].offset - within) {
            return "the centre lies outside cell " + std::to_string(c) + "'s hyperplane";
        }
    }
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        const std::uint32_t a = p.faceCells[2 * f], b = p.faceCells[2 * f + 1];
        const FaceTurning t = faceTurning(p, f);
        const double ta = turning(t, &cellCentres[4 * a], p.cellPlanes[a].normal);
        const double tb = turning(t, &cellCentres[4 * b], p.cellPlanes[b].normal);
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

double centreAndRadius(const Point4* points, std::size_t count, double centre[4]) {
    std::fill(centre, centre + 4, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const Wide w = wide(points[i]);
        for (int k = 0; k < 4; ++k) {
            centre[k] += w.c[k];
        }
    }
    for (int k = 0; k < 4; ++k) {
        centre[k] /= static_cast<double>(count);
    }
    double radius = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Wide w = wide(points[i]);
        const double d[4] = {w.c[0] - centre[0], w.c[1] - centre[1], w.c[2] - centre[2],
                             w.c[3] - centre[3]};
        radius = std::max(radius, std::sqrt(dot(d, d)));
    }
    return radius;
}

std::vector<std::uint32_t> Polytope::cellVertices(std::size_t c) const {
    std::vector<char> seen(vertices.size(), 0);
    std::vector<std::uint32_t> out;
    cellVertices(c, seen, out);
    std::sort(out.begin(), out.end());
    return out;
}

void Polytope::cellVertices(std::size_t c, std::vector<char>& seen,
                            std::vector<std::uint32_t>& out) const {
    out.clear();
    appendCellVertices(faces(), cells(), c, seen, out);
}

void findEdges(Polytope& p) {
    p.edges = polytopeEdges(p.faces());
    p.faceEdges = cornerEdges(p.faces(), p.edges, p.vertices.size());
}

std::string completeCells(Polytope& polytope, double tolerance) {
    std::string problem = cellsOfFaces(polytope);
    if (problem.empty()) {
        problem = orientCells(polytope, tolerance);
    }
    if (!problem.empty()) {
        clearCells(polytope);
    }
    return problem;
}

std::string completePolytope(Polytope& polytope, double tolerance) {
    findEdges(polytope);
    return completeCells(polytope, tolerance);
}
