// Cross-sections. Distances to the hyperplane, crossing points and frame coordinates are taken
// in double precision from the float vertices and rounded to float once, at the end; vertices
// within kOnHyperplane of it count as on it, so a hyperplane through a vertex meets it once and
// not as the crossings of every edge at it.
#include "polytope/section.h"

#include <algorithm>
#include <cmath>

#include "polytope/vector4.h"

namespace {

using vector4::dot;
using vector4::wide;
using vector4::Wide;

double distanceTo(const SectionFrame& frame, const double p[4]) {
    return dot(frame.normal, p) - frame.distance;
}

// The axes are orthogonal to the normal, so the frame's origin (a multiple of it) has
// coordinates 0 in them: a point's coordinates are its products with the axes, with no
// difference taken first that would leave rounding noise where a coordinate is 0.
void inFrame(const SectionFrame& frame, const double p[4], double out[3]) {
    for (int a = 0; a < 3; ++a) {
        out[a] = dot(frame.axes[a], p);
    }
}

Point3 narrow(const double p[3]) {
    Point3 out;
    out.set(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    return out;
}

// The tolerance of "on the hyperplane" for a set of points.
double onHyperplane(const Point4* points, std::size_t count) {
    double largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Wide p = wide(points[i]);
        largest = std::max(largest, dot(p.c, p.c));
    }
    return kOnHyperplane * std::sqrt(largest);
}

// The limit itself counts as on the hyperplane, so with a tolerance of 0 a distance of exactly 0
// still gives side 0.
signed char sideOf(double distance, double tolerance) {
    return std::fabs(distance) <= tolerance ? 0 : distance < 0 ? -1 : 1;
}

// Where the segment from a to b (distances da and db, of opposite signs) meets the hyperplane.
void crossing(const double a[4], const double b[4], double da, double db, double out[4]) {
    // Both distances lie beyond the tolerance with opposite signs, so the divisor is not 0 and t
    // falls between 0 and 1. For da = 1 and db = -3, t is 1/4.
    const double t = da / (da - db);
    for (int i = 0; i < 4; ++i) {
        out[i] = a[i] + t * (b[i] - a[i]);
    }
}

// A face turned to start at its smallest vertex number, keeping its turning sense.
void startAtSmallest(std::vector<std::uint32_t>& face) {
    std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
}

// A face that is not convex meets the hyperplane in several pieces of one line: its crossings
// (`items`, numbers into `points`, 3 doubles each) in order along it, taken in pairs.
template <typename AddEdge>
void cutAlongALine(std::vector<std::uint32_t>& items, const std::vector<double>& points,
                   const AddEdge& addEdge) {
    const double* first = &points[items[0] * 3];
    double direction[3] = {0, 0, 0}, farthest = -1;
    for (std::uint32_t item : items) {
        const double* p = &points[item * 3];
        const double d[3] = {p[0] - first[0], p[1] - first[1], p[2] - first[2]};
        const double l = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (l > farthest) {
            farthest = l;
            std::copy(d, d + 3, direction);
        }
    }
    const auto along = [&](std::uint32_t item) {
        const double* p = &points[item * 3];
        return (p[0] - first[0]) * direction[0] + (p[1] - first[1]) * direction[1] +
               (p[2] - first[2]) * direction[2];
    };
    std::sort(items.begin(), items.end(),
              [&](std::uint32_t a, std::uint32_t b) { return along(a) < along(b); });
    for (std::size_t k = 0; k + 1 < items.size(); k += 2) {
        addEdge(items[k], items[k + 1]);
    }
    if (items.size() % 2 == 1) {
        addEdge(items[items.size() - 2], items.back());
    }
}

// Newell's normal of a polygon of section vertices (numbers into `points`, 3 doubles each): its
// direction the side from which it turns counter-clockwise, its length twice its area.
void newellNormal(const std::vector<std::uint32_t>& face, const std::vector<double>& points,
                  double normal[3]) {
    normal[0] = normal[1] = normal[2] = 0;
    for (std::size_t i = 0; i < face.size(); ++i) {
        const double* a = &points[face[i] * 3];
        const double* b = &points[face[i + 1 < face.size() ? i + 1 : 0] * 3];
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
}

double dot3(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The mean of a face's corners.
void centreOf(const std::vector<std::uint32_t>& face, const std::vector<double>& points,
              double centre[3]) {
    centre[0] = centre[1] = centre[2] = 0;
    for (const std::uint32_t v : face) {
        for (int a = 0; a < 3; ++a) {
            centre[a] += points[v * 3 + a] / static_cast<double>(face.size());
        }
    }
}

// The face turned, if need be, to go counter-clockwise seen from the side away from `inside`, a
// point inside the section: where its normal points away from it.
void turnAwayFrom(std::vector<std::uint32_t>& face, const std::vector<double>& points,
                  const double inside[3]) {
    double normal[3], middle[3];
    newellNormal(face, points, normal);
    centreOf(face, points, middle);
    const double out[3] = {middle[0] - inside[0], middle[1] - inside[1], middle[2] - inside[2]};
    if (dot3(normal, out) < 0) {
        std::reverse(face.begin(), face.end());
    }
}

// The corners of a flat convex polygon in order of their angle round their centre, seen from
// the side away from `inside`. Its plane's normal is the largest product of the corners' offsets
// from the centre: the farthest corner's with the one most across it.
void aroundAwayFrom(std::vector<std::uint32_t>& face, const std::vector<double>& points,
                    const double inside[3]) {
    double centre[3];
    centreOf(face, points, centre);
    const auto offset = [&](std::uint32_t v, double d[3]) {
        for (int a = 0; a < 3; ++a) {
            d[a] = points[v * 3 + a] - centre[a];
        }
    };
    double u[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    for (const std::uint32_t v : face) {
        double d[3];
        offset(v, d);
        if (dot3(d, d) > dot3(u, u)) {
            std::copy(d, d + 3, u);
        }
    }
    for (const std::uint32_t v : face) {
        double d[3];
        offset(v, d);
        const double n[3] = {u[1] * d[2] - u[2] * d[1], u[2] * d[0] - u[0] * d[2],
                             u[0] * d[1] - u[1] * d[0]};
        if (dot3(n, n) > dot3(normal, normal)) {
            std::copy(n, n + 3, normal);
        }
    }
    const double out[3] = {centre[0] - inside[0], centre[1] - inside[1], centre[2] - inside[2]};
    if (dot3(normal, out) < 0) {
        for (double& c : normal) {
            c = -c;
        }
    }
    // w = normal x u: counter-clockwise from u toward w, seen from the normal's side.
    const double w[3] = {normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
                         normal[0] * u[1] - normal[1] * u[0]};
    const auto angle = [&](std::uint32_t v) {
        double d[3];
        offset(v, d);
        return std::atan2(dot3(d, w), dot3(d, u));
    };
    std::sort(face.begin(), face.end(),
              [&](std::uint32_t a, std::uint32_t b) { return angle(a) < angle(b); });
}

} // namespace

SectionFrame sectionFrame(const double normal[4], double offset) {
    SectionFrame frame;
    const double length = std::sqrt(dot(normal, normal));
    int largest = 0;
    for (int i = 0; i < 4; ++i) {
        frame.normal[i] = normal[i] / length;
        if (std::fabs(frame.normal[i]) > std::fabs(frame.normal[largest])) {
            largest = i;
        }
    }
    frame.distance = offset / length;
    for (int i = 0; i < 4; ++i) {
        frame.origin[i] = frame.distance * frame.normal[i];
    }
    int a = 0;
    for (int axis = 0; axis < 4; ++axis) {
        if (axis == largest) {
            continue;
        }
        double v[4] = {0, 0, 0, 0};
        v[axis] = 1;
        const auto remove = [&v](const double* along) {
            const double d = dot(v, along);
            for (int i = 0; i < 4; ++i) {
                v[i] -= d * along[i];
            }
        };
        remove(frame.normal);
        for (int b = 0; b < a; ++b) {
            remove(frame.axes[b]);
        }
        const double l = std::sqrt(dot(v, v));
        for (int i = 0; i < 4; ++i) {
            frame.axes[a][i] = v[i] / l;
        }
        ++a;
    }
    return frame;
}

PolytopeSlicer::PolytopeSlicer(std::size_t vertexCount, const FaceList& faces,
                               const CellList& cells)
    : vertexCount_(vertexCount), edges_(polytopeEdges(faces)),
      cornerEdges_(cornerEdges(faces, edges_, vertexCount)) {
    takeFaces(faces);
    if (cells.count > 0) {
        takeCells(cells);
    }
}

PolytopeSlicer::PolytopeSlicer(const Polytope& polytope)
    : vertexCount_(polytope.vertices.size()), edges_(polytope.edges),
      cornerEdges_(polytope.faceEdges) {
    takeFaces(polytope.faces());
    if (polytope.hasCells()) {
        takeCells(polytope.cells());
    }
}

void PolytopeSlicer::takeFaces(const FaceList& faces) {
    faceVertices_.assign(faces.vertices,
                         faces.vertices + (faces.count == 0 ? 0 : faces.end(faces.count - 1)));
    faceEnds_.assign(faces.ends, faces.ends + faces.count);
}

// The cells' faces, and each cell's vertices once, in the order its faces reach them.
void PolytopeSlicer::takeCells(const CellList& cells) {
    convex_ = true;
    cellFaces_.assign(cells.faces, cells.faces + cells.end(cells.count - 1));
    cellEnds_.assign(cells.ends, cells.ends + cells.count);
    const FaceList faces{faceVertices_.data(), faceEnds_.data(), faceEnds_.size()};
    std::vector<char> seen(vertexCount_, 0);
    for (std::size_t c = 0; c < cells.count; ++c) {
        appendCellVertices(faces, cells, c, seen, cellVertices_);
        cellVertexEnds_.push_back(cellVertices_.size());
    }
}

void PolytopeSlicer::slice(const Point4* vertices, const SectionFrame& frame, Section& section,
                           Parts parts) {
    section.vertices.clear();
    section.edges.clear();
    section.faces.clear();
    placeVertices(vertices, frame, section);
    if (section.vertices.empty() || parts == Vertices) {
        return;
    }
    cutFaces(section);
    if (parts != Faces || !convex_ || section.vertices.size() < 3) {
        return;
    }
    cellFaces(section);
    for (std::vector<std::uint32_t>& face : section.faces) {
        startAtSmallest(face);
    }
    std::sort(section.faces.begin(), section.faces.end());
}

// The section's vertices: the vertices on the hyperplane and the crossings of the edges.
void PolytopeSlicer::placeVertices(const Point4* vertices, const SectionFrame& frame,
                                   Section& section) {
    points_.clear();
    const double tolerance = onHyperplane(vertices, vertexCount_);
    distance_.resize(vertexCount_);
    side_.resize(vertexCount_);
    vertexAt_.assign(vertexCount_, -1);
    edgeAt_.assign(edges_.size() + 1, -1);
    const auto add = [&](const double p[4]) {
        double local[3];
        inFrame(frame, p, local);
        points_.insert(points_.end(), local, local + 3);
        section.vertices.push_back(narrow(local));
        return static_cast<std::int64_t>(section.vertices.size() - 1);
    };
    for (std::size_t i = 0; i < vertexCount_; ++i) {
        const Wide p = wide(vertices[i]);
        distance_[i] = distanceTo(frame, p.c);
        side_[i] = sideOf(distance_[i], tolerance);
        if (side_[i] == 0) {
            vertexAt_[i] = add(p.c);
        }
    }
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        const std::uint32_t a = edges_[e].first, b = edges_[e].second;
        if (side_[a] * side_[b] < 0) {
            double p[4];
            crossing(wide(vertices[a]).c, wide(vertices[b]).c, distance_[a], distance_[b], p);
            edgeAt_[e] = add(p);
        }
    }
}

// The section's edges, where each face crosses the hyperplane; and for each face its cut (the
// two section vertices of a convex face's crossing) and whether it lies in the hyperplane.
void PolytopeSlicer::cutFaces(Section& section) {
    const auto addEdge = [&section](std::int64_t a, std::int64_t b) {
        if (a != b) {
            section.edges.emplace_back(static_cast<std::uint32_t>(std::min(a, b)),
                                       static_cast<std::uint32_t>(std::max(a, b)));
        }
    };
    faceCut_.assign(2 * faceEnds_.size(), -1);
    faceInHyperplane_.assign(faceEnds_.size(), 0);
    for (std::size_t f = 0; f < faceEnds_.size(); ++f) {
        const std::size_t begin = f == 0 ? 0 : faceEnds_[f - 1], end = faceEnds_[f];
        bool inHyperplane = true;
        items_.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t v = faceVertices_[i];
            inHyperplane = inHyperplane && side_[v] == 0;
            if (side_[v] == 0) {
                items_.push_back(static_cast<std::uint32_t>(vertexAt_[v]));
            }
            if (edgeAt_[cornerEdges_[i]] >= 0) {
                items_.push_back(static_cast<std::uint32_t>(edgeAt_[cornerEdges_[i]]));
            }
        }
        if (inHyperplane) {
            faceInHyperplane_[f] = 1;
            for (std::size_t k = 0; k < items_.size(); ++k) {
                addEdge(items_[k], items_[k + 1 < items_.size() ? k + 1 : 0]);
            }
            continue;
        }
        std::sort(items_.begin(), items_.end());
        items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
        if (items_.size() == 2) {
            addEdge(items_[0], items_[1]);
            faceCut_[2 * f] = items_[0];
            faceCut_[2 * f + 1] = items_[1];
        } else if (items_.size() > 2) {
            cutAlongALine(items_, points_, addEdge);
        }
    }
    std::sort(section.edges.begin(), section.edges.end());
    section.edges.erase(std::unique(section.edges.begin(), section.edges.end()),
                        section.edges.end());
}

// The faces from the cells. A cell lying in the hyperplane is the whole section; otherwise each
// crossed cell gives the polygon of its faces' cuts, and each face lying in the hyperplane is a
// face. Each turns counter-clockwise seen from outside: from the side away from the centre of
// the section's vertices, which lies inside it (a map of the polytope may turn or mirror its
// cells, so the section is its own reference); a flat section's one face from the side its
// normal's largest coordinate points to.
void PolytopeSlicer::cellFaces(Section& section) {
    double centre[3] = {0, 0, 0};
    const double count = static_cast<double>(section.vertices.size());
    for (std::size_t i = 0; i < points_.size(); ++i) {
        centre[i % 3] += points_[i] / count;
    }
    std::vector<std::uint32_t> face;
    for (std::size_t c = 0; c < cellEnds_.size(); ++c) {
        bool below = false, above = false;
        for (std::size_t i = c == 0 ? 0 : cellVertexEnds_[c - 1]; i < cellVertexEnds_[c]; ++i) {
            below = below || side_[cellVertices_[i]] < 0;
            above = above || side_[cellVertices_[i]] > 0;
        }
        if (below && above) {
            if (cellPolygon(c, centre, face)) {
                section.faces.push_back(face);
            }
        } else if (!below && !above) {
            section.faces.clear();
            wholeCell(c, centre, section);
            return;
        }
    }
    for (std::size_t f = 0; f < faceEnds_.size(); ++f) {
        if (!faceInHyperplane_[f]) {
            continue;
        }
        face.clear();
        for (std::size_t i = f == 0 ? 0 : faceEnds_[f - 1]; i < faceEnds_[f]; ++i) {
            face.push_back(static_cast<std::uint32_t>(vertexAt_[faceVertices_[i]]));
        }
        turnAwayFrom(face, points_, centre);
        section.faces.push_back(face);
    }
    if (section.faces.size() == 1) {
        double normal[3];
        newellNormal(section.faces[0], points_, normal);
        int largest = 0;
        for (int a = 1; a < 3; ++a) {
            largest = std::fabs(normal[a]) > std::fabs(normal[largest]) ? a : largest;
        }
        if (normal[largest] < 0) {
            std::reverse(section.faces[0].begin(), section.faces[0].end());
        }
    }
}

// The section of a cell the hyperplane crosses: its faces' cuts joined end to end into one
// polygon, turned away from `centre`; should they not join (a vertex within the hyperplane's
// tolerance can leave a cut out), every corner in order of its angle. False when there are
// fewer than three corners.
bool PolytopeSlicer::cellPolygon(std::size_t cell, const double centre[3],
                                 std::vector<std::uint32_t>& face) {
    cuts_.clear();
    for (std::size_t i = cell == 0 ? 0 : cellEnds_[cell - 1]; i < cellEnds_[cell]; ++i) {
        const std::uint32_t f = cellFaces_[i];
        if (faceCut_[2 * f] >= 0) {
            cuts_.emplace_back(static_cast<std::uint32_t>(faceCut_[2 * f]),
                               static_cast<std::uint32_t>(faceCut_[2 * f + 1]));
        }
    }
    // An edge lying in the hyperplane is the cut of both its faces in the cell.
    std::sort(cuts_.begin(), cuts_.end());
    cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
    face.clear();
    if (cuts_.size() < 3) {
        return false;
    }
    face.push_back(cuts_[0].first);
    std::uint32_t at = cuts_[0].second;
    used_.assign(cuts_.size(), 0);
    used_[0] = 1;
    std::size_t joined = 1;
    while (at != face.front()) {
        std::size_t k = 0;
        while (k < cuts_.size() && (used_[k] || (cuts_[k].first != at && cuts_[k].second != at))) {
            ++k;
        }
        if (k == cuts_.size()) {
            break;
        }
        used_[k] = 1;
        ++joined;
        face.push_back(at);
        at = cuts_[k].first == at ? cuts_[k].second : cuts_[k].first;
    }
    if (at == face.front() && joined == cuts_.size()) {
        turnAwayFrom(face, points_, centre);
        return true;
    }
    face.clear();
    for (const auto& cut : cuts_) {
        face.push_back(cut.first);
        face.push_back(cut.second);
    }
    std::sort(face.begin(), face.end());
    face.erase(std::unique(face.begin(), face.end()), face.end());
    aroundAwayFrom(face, points_, centre);
    return face.size() >= 3;
}

// A cell lying in the hyperplane, as the section: its faces, each turned away from `centre`.
void PolytopeSlicer::wholeCell(std::size_t cell, const double centre[3], Section& section) {
    std::vector<std::uint32_t> face;
    for (std::size_t i = cell == 0 ? 0 : cellEnds_[cell - 1]; i < cellEnds_[cell]; ++i) {
        const std::size_t f = cellFaces_[i];
        face.clear();
        for (std::size_t k = f == 0 ? 0 : faceEnds_[f - 1]; k < faceEnds_[f]; ++k) {
            face.push_back(static_cast<std::uint32_t>(vertexAt_[faceVertices_[k]]));
        }
        turnAwayFrom(face, points_, centre);
        section.faces.push_back(face);
    }
}

void slicePolylines(const Point4* points, const std::size_t* groupEnds, std::size_t groupCount,
                    const SectionFrame& frame, std::vector<Point3>& crossings,
                    std::vector<std::size_t>& crossingEnds) {
    crossings.clear();
    crossingEnds.clear();
    const std::size_t count = groupCount == 0 ? 0 : groupEnds[groupCount - 1];
    const double tolerance = onHyperplane(points, count);
    const auto add = [&](const double p[4]) {
        double local[3];
        inFrame(frame, p, local);
        crossings.push_back(narrow(local));
    };
    for (std::size_t g = 0; g < groupCount; ++g) {
        const std::size_t begin = g == 0 ? 0 : groupEnds[g - 1], end = groupEnds[g];
        double previous[4] = {0, 0, 0, 0}, previousDistance = 0;
        signed char previousSide = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const Wide w = wide(points[i]);
            const double* p = w.c;
            const double d = distanceTo(frame, p);
            const signed char side = sideOf(d, tolerance);
            if (i > begin && side * previousSide < 0) {
                double c[4];
                crossing(previous, p, previousDistance, d, c);
                add(c);
            }
            if (side == 0) {
                add(p);
            }
            std::copy(p, p + 4, previous);
            previousDistance = d;
            previousSide = side;
        }
        crossingEnds.push_back(crossings.size());
    }
}
