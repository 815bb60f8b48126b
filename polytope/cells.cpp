// Cells from faces. Each face gets a frame: its centre and two unit vectors at right angles to
// its plane, in which its two cells show as two rays and the polytope's centre as a direction
// between them. Every other face at one of its edges shows there as a direction too: the one
// turned farthest each way from the centre's is the face's neighbour in that cell. Joining the
// two sides of the faces so (union-find) gives the cells; completePolytope then checks them.
#include "polytope/cells.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "polytope/span.h"
#include "polytope/vector4.h"

namespace {

using vector4::cross;
using vector4::dot;
using vector4::removeAlong;
using vector4::wide;
using vector4::Wide;

// A face's centre and the plane at right angles to it.
struct FaceFrame {
    double centre[4];
    double across[2][4];
};

// The frame of face f; false when its corners are not one flat polygon (within `within`).
bool faceFrame(const Polytope& p, std::size_t f, double within, FaceFrame& frame) {
    const std::size_t begin = p.faceBegin(f), end = p.faceEnds[f];
    std::fill(frame.centre, frame.centre + 4, 0.0);
    for (std::size_t i = begin; i < end; ++i) {
        const Wide v = wide(p.vertices[p.faceVertices[i]]);
        for (int k = 0; k < 4; ++k) {
            frame.centre[k] += v.c[k] / static_cast<double>(end - begin);
        }
    }
    // The plane's axes: toward the farthest corner, then toward the corner farthest from that
    // line; the corners all within `within` of the plane they span.
    double in[2][4];
    for (int axis = 0; axis < 3; ++axis) {
        double farthest = -1, best[4] = {0, 0, 0, 0};
        for (std::size_t i = begin; i < end; ++i) {
            const Wide v = wide(p.vertices[p.faceVertices[i]]);
            double r[4];
            for (int k = 0; k < 4; ++k) {
                r[k] = v.c[k] - frame.centre[k];
            }
            const double d = removeAlong(r, in, axis);
            if (d > farthest) {
                farthest = d;
                std::copy(r, r + 4, best);
            }
        }
        if ((axis == 2) != !(farthest > within)) {
            return false; // a line, or no plane
        }
        if (axis < 2) {
            for (int k = 0; k < 4; ++k) {
                in[axis][k] = best[k] / farthest;
            }
        }
    }
    // At right angles to the plane: across the plane and the coordinate axis that gives the
    // longest, then across the plane and that.
    double best = -1;
    for (int axis = 0; axis < 4; ++axis) {
        double e[4] = {0, 0, 0, 0}, n[4];
        e[axis] = 1;
        cross(in[0], in[1], e, n);
        const double l = std::sqrt(dot(n, n));
        if (l > best) {
            best = l;
            for (int k = 0; k < 4; ++k) {
                frame.across[0][k] = n[k] / l;
            }
        }
    }
    cross(in[0], in[1], frame.across[0], frame.across[1]);
    const double l = std::sqrt(dot(frame.across[1], frame.across[1]));
    for (double& x : frame.across[1]) {
        x /= l;
    }
    return true;
}

// For each edge, the corners (positions in faceVertices) of the faces whose edge it is.
struct EdgeFaces {
    std::vector<std::size_t> start, corners;
};

EdgeFaces edgeFaces(const Polytope& p) {
    EdgeFaces out;
    out.start.assign(p.edges.size() + 1, 0);
    for (const std::uint32_t e : p.faceEdges) {
        ++out.start[e + 1];
    }
    std::partial_sum(out.start.begin(), out.start.end(), out.start.begin());
    std::vector<std::size_t> fill(out.start.begin(), out.start.end() - 1);
    out.corners.resize(p.faceEdges.size());
    for (std::size_t i = 0; i < p.faceEdges.size(); ++i) {
        out.corners[fill[p.faceEdges[i]]++] = i;
    }
    return out;
}

class UnionFind {
  public:
    explicit UnionFind(std::size_t n) : parent_(n) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t find(std::size_t a) {
        while (parent_[a] != a) {
            parent_[a] = parent_[parent_[a]];
            a = parent_[a];
        }
        return a;
    }
    void join(std::size_t a, std::size_t b) {
        a = find(a);
        b = find(b);
        if (a != b) {
            parent_[std::max(a, b)] = std::min(a, b);
        }
    }

  private:
    std::vector<std::size_t> parent_;
};

const std::size_t kNone = static_cast<std::size_t>(-1);

// Everything the search holds, by face and by corner.
class CellSearch {
  public:
    CellSearch(const Polytope& p, double within)
        : p_(p), within_(within), frames_(p.faceCount()), faceOf_(p.faceVertices.size()),
          sides_(2 * p.faceCount()) {}

    std::string run(const double centre[4]);
    UnionFind& sides() { return sides_; }

  private:
    void edgeDirections(std::size_t e);
    std::string neighbours(std::size_t e, std::size_t at);
    std::string join(std::size_t e, std::size_t at);
    std::string edgeName(std::size_t corner) const {
        const Edge& e = p_.edges[p_.faceEdges[corner]];
        return "the edge from vertex " + std::to_string(e.first) + " to " +
               std::to_string(e.second);
    }

    const Polytope& p_;
    double within_;
    std::vector<FaceFrame> frames_;
    // For each face, the centre's direction in its frame's plane across it.
    std::vector<double> toward_;
    std::vector<std::size_t> faceOf_;
    EdgeFaces edgeFaces_;
    // For the edge at hand, for each of its faces (by their place in its list): the face's
    // direction from it, at right angles to it; its neighbour on its turning-positive side and
    // on its other side, or the face in its own plane beyond the edge (places in the list too).
    std::vector<double> directions_;
    std::vector<std::size_t> plus_, minus_, flat_;
    UnionFind sides_;
};

// For each face at edge e, the unit vector from the edge toward the face's centre.
void CellSearch::edgeDirections(std::size_t e) {
    const Edge& edge = p_.edges[e];
    const Wide a = wide(p_.vertices[edge.first]), b = wide(p_.vertices[edge.second]);
    double along[1][4];
    for (int k = 0; k < 4; ++k) {
        along[0][k] = b.c[k] - a.c[k];
    }
    const double length = std::sqrt(dot(along[0], along[0]));
    for (double& x : along[0]) {
        x /= length;
    }
    directions_.clear();
    const std::size_t count = edgeFaces_.start[e + 1] - edgeFaces_.start[e];
    plus_.assign(count, kNone);
    minus_.assign(count, kNone);
    flat_.assign(count, kNone);
    for (std::size_t k = edgeFaces_.start[e]; k < edgeFaces_.start[e + 1]; ++k) {
        const std::size_t g = faceOf_[edgeFaces_.corners[k]];
        double w[4];
        for (int c = 0; c < 4; ++c) {
            w[c] = frames_[g].centre[c] - a.c[c];
        }
        const double size = removeAlong(w, along, 1);
        for (const double x : w) {
            directions_.push_back(x / size);
        }
    }
}

// The faces at edge e (their directions found) seen from the one at place `at` in its list, f:
// the neighbours each way, or the one in f's plane.
std::string CellSearch::neighbours(std::size_t e, std::size_t at) {
    const std::size_t first = edgeFaces_.start[e], corner = edgeFaces_.corners[first + at];
    const std::size_t f = faceOf_[corner];
    const double* toward = &toward_[2 * f];
    const std::size_t count = edgeFaces_.start[e + 1] - edgeFaces_.start[e];
    // Each face's direction as a pseudo-angle from the centre's, turning positive toward
    // across[1] (-2 to 2, in the order of the angles): the largest either way are the neighbours.
    double most = 0, least = 0, mostAt[2] = {0, 0}, leastAt[2] = {0, 0};
    for (std::size_t k = edgeFaces_.start[e]; k < edgeFaces_.start[e + 1]; ++k) {
        const std::size_t g = faceOf_[edgeFaces_.corners[k]];
        if (g == f) {
            continue;
        }
        const std::size_t place = k - first;
        const double* w = &directions_[4 * place];
        const double u = dot(w, frames_[f].across[0]), v = dot(w, frames_[f].across[1]);
        if (std::sqrt(u * u + v * v) < 1e-3) {
            if (count != 2) {
                return "faces " + std::to_string(f) + " and " + std::to_string(g) + " at " +
                       edgeName(corner) + " lie in one plane";
            }
            flat_[at] = place;
            return "";
        }
        const double x = toward[0] * u + toward[1] * v, y = toward[0] * v - toward[1] * u;
        const double turn = (y > 0 ? 1 : -1) * (1 - x / (std::fabs(x) + std::fabs(y)));
        if (turn > 0 && (plus_[at] == kNone || turn > most)) {
            most = turn;
            mostAt[0] = u;
            mostAt[1] = v;
            plus_[at] = place;
        } else if (turn <= 0 && (minus_[at] == kNone || turn < least)) {
            least = turn;
            leastAt[0] = u;
            leastAt[1] = v;
            minus_[at] = place;
        }
    }
    if (plus_[at] == kNone || minus_[at] == kNone) {
        return count < 3 ? edgeName(corner) +
                               (count == 1 ? " lies in 1 face only"
                                           : " lies in 2 faces only, not in one plane") +
                               ": no solid's boundary closes there"
                         : "the faces at " + edgeName(corner) + " stand all on one side of face " +
                               std::to_string(f);
    }
    // Within a half turn from the one neighbour to the other, counter-clockwise.
    if (!(leastAt[0] * mostAt[1] - leastAt[1] * mostAt[0] > 0)) {
        return "the faces at " + edgeName(corner) + " spread over more than a half turn";
    }
    return "";
}

// The sides of the face at place `at` at edge e joined to those of its neighbours there.
std::string CellSearch::join(std::size_t e, std::size_t at) {
    const std::size_t first = edgeFaces_.start[e], corner = edgeFaces_.corners[first + at];
    const auto faceAt = [&](std::size_t place) {
        return faceOf_[edgeFaces_.corners[first + place]];
    };
    const std::size_t f = faceAt(at);
    if (flat_[at] != kNone) {
        // A face cut in two: both pieces are in both cells, on the sides the same way round.
        const std::size_t g = faceAt(flat_[at]);
        const FaceFrame &a = frames_[f], &b = frames_[g];
        const double turn = dot(a.across[0], b.across[0]) * dot(a.across[1], b.across[1]) -
                            dot(a.across[0], b.across[1]) * dot(a.across[1], b.across[0]);
        sides_.join(2 * f, 2 * g + (turn > 0 ? 0 : 1));
        sides_.join(2 * f + 1, 2 * g + (turn > 0 ? 1 : 0));
        return "";
    }
    for (int side = 0; side < 2; ++side) {
        const std::size_t there = side == 0 ? plus_[at] : minus_[at];
        const std::size_t g = faceAt(there);
        const int back = plus_[there] == at ? 0 : minus_[there] == at ? 1 : -1;
        if (back < 0) {
            return "faces " + std::to_string(f) + " and " + std::to_string(g) + " at " +
                   edgeName(corner) + " are not each other's neighbours round it";
        }
        sides_.join(2 * f + side, 2 * g + back);
    }
    return "";
}

std::string CellSearch::run(const double centre[4]) {
    for (std::size_t f = 0; f < p_.faceCount(); ++f) {
        for (std::size_t i = p_.faceBegin(f); i < p_.faceEnds[f]; ++i) {
            faceOf_[i] = f;
            if (p_.faceEdges[i] >= p_.edges.size()) {
                return "face " + std::to_string(f) + " has a corner twice in a row";
            }
        }
        if (!faceFrame(p_, f, within_, frames_[f])) {
            return "face " + std::to_string(f) + " is not one flat polygon";
        }
    }
    edgeFaces_ = edgeFaces(p_);
    toward_.resize(2 * p_.faceCount());
    for (std::size_t f = 0; f < p_.faceCount(); ++f) {
        double out[4];
        for (int k = 0; k < 4; ++k) {
            out[k] = centre[k] - frames_[f].centre[k];
        }
        toward_[2 * f] = dot(out, frames_[f].across[0]);
        toward_[2 * f + 1] = dot(out, frames_[f].across[1]);
        if (std::hypot(toward_[2 * f], toward_[2 * f + 1]) <= within_) {
            return "face " + std::to_string(f) + "'s plane runs through the centre";
        }
    }
    for (std::size_t e = 0; e < p_.edges.size(); ++e) {
        edgeDirections(e);
        const std::size_t count = edgeFaces_.start[e + 1] - edgeFaces_.start[e];
        for (std::size_t at = 0; at < count; ++at) {
            const std::string problem = neighbours(e, at);
            if (!problem.empty()) {
                return problem;
            }
        }
        for (std::size_t at = 0; at < count; ++at) {
            const std::string problem = join(e, at);
            if (!problem.empty()) {
                return problem;
            }
        }
    }
    return "";
}

// The cells as the classes of the faces' sides, numbered as their first face comes; "" or why
// they are no cells.
std::string cellsOfSides(Polytope& p, UnionFind& sides) {
    std::vector<std::size_t> cellOf(2 * p.faceCount(), kNone), number(2 * p.faceCount(), kNone);
    std::vector<std::vector<std::uint32_t>> cells;
    for (std::size_t s = 0; s < 2 * p.faceCount(); ++s) {
        const std::size_t root = sides.find(s);
        if (number[root] == kNone) {
            number[root] = cells.size();
            cells.emplace_back();
        }
        cellOf[s] = number[root];
    }
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        if (cellOf[2 * f] == cellOf[2 * f + 1]) {
            return "face " + std::to_string(f) + " has one cell on both sides";
        }
        cells[cellOf[2 * f]].push_back(static_cast<std::uint32_t>(f));
        cells[cellOf[2 * f + 1]].push_back(static_cast<std::uint32_t>(f));
    }
    // One solid: every cell reached from the first across faces.
    UnionFind joined(cells.size());
    for (std::size_t f = 0; f < p.faceCount(); ++f) {
        joined.join(cellOf[2 * f], cellOf[2 * f + 1]);
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (joined.find(c) != 0) {
            return "the faces bound more than one solid (cell " + std::to_string(c) +
                   " meets none of cell 0's)";
        }
    }
    for (const auto& cell : cells) {
        std::vector<std::uint32_t> sorted(cell);
        std::sort(sorted.begin(), sorted.end());
        p.cellFaces.insert(p.cellFaces.end(), sorted.begin(), sorted.end());
        p.cellEnds.push_back(p.cellFaces.size());
    }
    return "";
}

// The centre (the vertices' mean) and the circumradius about it; "" or the vertex in no face.
std::string centreOf(const Polytope& p, double centre[4], double& radius) {
    radius = centreAndRadius(p.vertices.data(), p.vertices.size(), centre);
    std::vector<bool> used(p.vertices.size(), false);
    for (const std::uint32_t v : p.faceVertices) {
        used[v] = true;
    }
    const auto unused = std::find(used.begin(), used.end(), false);
    if (unused != used.end()) {
        return "vertex " + std::to_string(unused - used.begin()) + " lies in no face";
    }
    return "";
}

// Where no cells are found: "" for a polytope that spans 4-space, or that it is flat (which
// says more than what the search stumbled on).
std::string flatness(const Polytope& p) {
    std::vector<double> points(4 * p.vertices.size());
    for (std::size_t v = 0; v < p.vertices.size(); ++v) {
        const Wide w = wide(p.vertices[v]);
        std::copy(w.c, w.c + 4, &points[4 * v]);
    }
    const int dimension = affineSpan(points.data(), p.vertices.size(), 4, 1e-9).dimension;
    return dimension == 4 ? ""
                          : "the polytope is flat: it spans " + std::to_string(dimension) +
                                " dimensions, not 4";
}

} // namespace

std::string findCells(Polytope& polytope, double tolerance) {
    polytope.cellFaces.clear();
    polytope.cellEnds.clear();
    findEdges(polytope);
    double centre[4], radius = 0;
    std::string problem = polytope.vertices.empty() ? "the polytope has no vertices"
                                                    : centreOf(polytope, centre, radius);
    if (problem.empty()) {
        CellSearch search(polytope, tolerance * radius);
        problem = search.run(centre);
        if (problem.empty()) {
            problem = cellsOfSides(polytope, search.sides());
        }
    }
    if (problem.empty()) {
        problem = completeCells(polytope, tolerance);
    }
    if (!problem.empty() && !polytope.vertices.empty()) {
        const std::string flat = flatness(polytope);
        problem = flat.empty() ? problem : flat;
    }
    if (!problem.empty()) {
        polytope.cellFaces.clear();
        polytope.cellEnds.clear();
        polytope.faceCells.clear();
        polytope.cellPlanes.clear();
    }
    return problem;
}
