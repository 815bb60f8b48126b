// Cross-sections. Distances to the hyperplane, crossing points and frame coordinates are taken
// in double precision from the float vertices and rounded to float once, at the end; vertices
// within kOnHyperplane of it count as on it, so a hyperplane through a vertex meets it once and
// not as the crossings of every edge at it.
#include "polytope/section.h"

#include <algorithm>
#include <cmath>

#include "polytope/hull.h"

namespace {

// Cuts polytopes and polylines by the sign of each point's distance to a hyperplane.
// sectionFrame() comes first, since its unit normal gives the distances and its axes the result's
// coordinates. The slicer's constructor keeps face corners, edge numbers and convexity; slice()
// then passes over vertices, edges and faces, each pass using what the earlier ones left in side_,
// vertexAt_ and edgeAt_, and last takes the hull of points_. These members are overwritten by
// every slice(), so one slicer must not run in two threads at once. slicePolylines() shares the
// helpers but needs no slicer.
void widen(Point4 p, double out[4]) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    out[3] = p.q;
}

// Signed, and a true length because the normal has length 1: with normal (0, 0, 0, 1) and distance
// 1.5, a point at q = 2 gives 0.5.
double distanceTo(const SectionFrame& frame, const double p[4]) {
    return frame.normal[0] * p[0] + frame.normal[1] * p[1] + frame.normal[2] * p[2] +
           frame.normal[3] * p[3] - frame.distance;
}

// The axes are orthogonal to the normal, so the frame's origin (a multiple of it) has
// coordinates 0 in them: a point's coordinates are its products with the axes, with no
// difference taken first that would leave rounding noise where a coordinate is 0.
void inFrame(const SectionFrame& frame, const double p[4], double out[3]) {
    for (int a = 0; a < 3; ++a) {
        out[a] = frame.axes[a][0] * p[0] + frame.axes[a][1] * p[1] + frame.axes[a][2] * p[2] +
                 frame.axes[a][3] * p[3];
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
        double p[4];
        widen(points[i], p);
        largest = std::max(largest, p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3]);
    }
    // The tolerance grows with the figure: a farthest vertex at distance 2 from the origin gives
    // 2e-5. Squares are compared above, so one root is enough.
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

} // namespace

SectionFrame sectionFrame(const double normal[4], double offset) {
    SectionFrame frame;
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] +
                                    normal[2] * normal[2] + normal[3] * normal[3]);
    // The strict comparison keeps the first of equal components. A unit normal's largest component
    // is at least 1/2, so the three axes left are well independent of it and none shrinks below
    // length 1/2 before it is normalised.
    int largest = 0;
    for (int i = 0; i < 4; ++i) {
        frame.normal[i] = normal[i] / length;
        if (std::fabs(frame.normal[i]) > std::fabs(frame.normal[largest])) {
            largest = i;
        }
    }
    // The offset is divided by the same length as the normal, which keeps the hyperplane where it
    // was. Normal (3, 0, 4, 0) with offset 10 becomes (0.6, 0, 0.8, 0) at distance 2, with origin
    // (1.2, 0, 1.6, 0).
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
        // Each removal works on v as the previous one left it, which holds rounding down better
        // than taking all products from the starting axis. For the normal (0.6, 0, 0.8, 0), x
        // becomes (0.64, 0, -0.48, 0) and, normalised, (0.8, 0, -0.6, 0).
        const auto remove = [&v](const double* along) {
            const double d = v[0] * along[0] + v[1] * along[1] + v[2] * along[2] + v[3] * along[3];
            for (int i = 0; i < 4; ++i) {
                v[i] -= d * along[i];
            }
        };
        remove(frame.normal);
        for (int b = 0; b < a; ++b) {
            remove(frame.axes[b]);
        }
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        for (int i = 0; i < 4; ++i) {
            frame.axes[a][i] = v[i] / l;
        }
        ++a;
    }
    return frame;
}

PolytopeSlicer::PolytopeSlicer(const Point4* vertices, std::size_t vertexCount,
                               const FaceList& faces)
    : vertexCount_(vertexCount), edges_(polytopeEdges(faces)) {
    // The face arrays are copied, since slice() needs them after the caller's FaceList may be
    // gone.
    faceVertices_.assign(faces.vertices,
                         faces.vertices + (faces.count == 0 ? 0 : faces.end(faces.count - 1)));
    faceEnds_.assign(faces.ends, faces.ends + faces.count);
    cornerEdges_.resize(faceVertices_.size());
    for (std::size_t f = 0; f < faces.count; ++f) {
        const std::size_t begin = faces.begin(f), end = faces.end(f);
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t a = faceVertices_[i];
            const std::uint32_t b = faceVertices_[i + 1 < end ? i + 1 : begin];
            // Smaller number first, as in edges_, so faces running along an edge in either
            // direction find the same one. The binary search below depends on edges_ being
            // ascending and holding every such pair.
            const Edge edge(std::min(a, b), std::max(a, b));
            // A corner repeated (a == b) has no edge; it is marked past the last.
            cornerEdges_[i] =
                a == b ? static_cast<std::uint32_t>(edges_.size())
                       : static_cast<std::uint32_t>(
                             std::lower_bound(edges_.begin(), edges_.end(), edge) - edges_.begin());
        }
    }
    std::vector<double> wide(vertexCount * 4);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        widen(vertices[i], &wide[i * 4]);
    }
    // Decided here once; slice() does not test again, even when it is given moved vertices.
    convex_ = inConvexPosition(wide.data(), vertexCount, 4, kCoplanar);
}

// `vertices` must hold vertexCount_ points in the constructor's order, because faces and edges
// refer to them by number.
void PolytopeSlicer::slice(const Point4* vertices, const SectionFrame& frame, Section& section) {
    section.vertices.clear();
    section.edges.clear();
    section.faces.clear();
    points_.clear();
    const double tolerance = onHyperplane(vertices, vertexCount_);
    distance_.resize(vertexCount_);
    side_.resize(vertexCount_);
    vertexAt_.assign(vertexCount_, -1);
    // The extra last slot belongs to repeated corners. No edge has that number, so it stays -1 and
    // such corners add no crossing.
    edgeAt_.assign(edges_.size() + 1, -1);
    // Appends to points_ and section.vertices together, so vertex k always has its unrounded
    // coordinates at points_[3 * k]. The returned number is what vertexAt_ and edgeAt_ store.
    const auto add = [&](const double p[4]) {
        double local[3];
        inFrame(frame, p, local);
        points_.insert(points_.end(), local, local + 3);
        section.vertices.push_back(narrow(local));
        return static_cast<std::int64_t>(section.vertices.size() - 1);
    };
    for (std::size_t i = 0; i < vertexCount_; ++i) {
        double p[4];
        widen(vertices[i], p);
        distance_[i] = distanceTo(frame, p);
        side_[i] = sideOf(distance_[i], tolerance);
        if (side_[i] == 0) {
            vertexAt_[i] = add(p);
        }
    }
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        const std::uint32_t a = edges_[e].first, b = edges_[e].second;
        // Sides are -1, 0 or 1, so the product is negative only for ends strictly on opposite
        // sides. An end on the hyperplane gives 0; that vertex was already added above.
        if (side_[a] * side_[b] < 0) {
            double pa[4], pb[4], p[4];
            widen(vertices[a], pa);
            widen(vertices[b], pb);
            crossing(pa, pb, distance_[a], distance_[b], p);
            edgeAt_[e] = add(p);
        }
    }
    if (section.vertices.empty()) {
        return;
    }

    // Dropping a == b removes the zero-length edges that repeated corners would give, and the
    // smaller number goes first so that equal edges compare equal later.
    const auto addEdge = [&section](std::int64_t a, std::int64_t b) {
        if (a != b) {
            section.edges.emplace_back(static_cast<std::uint32_t>(std::min(a, b)),
                                       static_cast<std::uint32_t>(std::max(a, b)));
        }
    };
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
        // With every corner at side 0 no edge has a crossing, so items_ is the face's own ring of
        // corners and the last one joins back to the first.
        if (inHyperplane) {
            for (std::size_t k = 0; k < items_.size(); ++k) {
                addEdge(items_[k], items_[k + 1 < items_.size() ? k + 1 : 0]);
            }
            continue;
        }
        // A vertex can occur more than once around a face; without this the count tested below
        // would be too high.
        std::sort(items_.begin(), items_.end());
        items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
        // A single item means that the face only touches the hyperplane at a corner, and it gives
        // no edge.
        if (items_.size() == 2) {
            addEdge(items_[0], items_[1]);
        } else if (items_.size() > 2) {
            // A face that is not convex meets the hyperplane in several pieces of one line:
            // they are the crossings in order along it, taken in pairs.
            const double* first = &points_[items_[0] * 3];
            // The direction runs from the first item to the one farthest from it. It is not
            // normalised because only the order of the products matters. points_ no longer grows
            // here, so `first` stays valid.
            double direction[3] = {0, 0, 0}, farthest = -1;
            for (std::uint32_t item : items_) {
                const double* p = &points_[item * 3];
                const double d[3] = {p[0] - first[0], p[1] - first[1], p[2] - first[2]};
                const double l = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                if (l > farthest) {
                    farthest = l;
                    std::copy(d, d + 3, direction);
                }
            }
            const auto along = [&](std::uint32_t item) {
                const double* p = &points_[item * 3];
                return (p[0] - first[0]) * direction[0] + (p[1] - first[1]) * direction[1] +
                       (p[2] - first[2]) * direction[2];
            };
            std::sort(items_.begin(), items_.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return along(a) < along(b); });
            // Four items in order along the line give the edges 0-1 and 2-3, leaving the gap
            // between 1 and 2 open.
            for (std::size_t k = 0; k + 1 < items_.size(); k += 2) {
                addEdge(items_[k], items_[k + 1]);
            }
            // An odd count leaves the last item without a partner, and it is joined to the one
            // before: three items give 0-1 and 1-2.
            if (items_.size() % 2 == 1) {
                addEdge(items_[items_.size() - 2], items_.back());
            }
        }
    }
    // Faces that share an edge lying in the hyperplane each add it, so duplicates are removed
    // after sorting.
    std::sort(section.edges.begin(), section.edges.end());
    section.edges.erase(std::unique(section.edges.begin(), section.edges.end()),
                        section.edges.end());

    if (!convex_ || section.vertices.size() < 3) {
        return;
    }
    const std::size_t count = section.vertices.size();
    // Measured on the unrounded points_. When the dimension comes out as 0 or 1, as for vertices
    // along one line, neither branch below runs and the section has no faces.
    const AffineSpan span = affineSpan(points_.data(), count, 3, kCoplanar);
    if (span.dimension == 2) {
        // The cross product of the two orthonormal axes is a unit normal of the section's plane.
        // Its sign follows from the order of the axes and fixes the side from which the face runs
        // counter-clockwise.
        const double normal[3] = {
            span.axes[0][1] * span.axes[1][2] - span.axes[0][2] * span.axes[1][1],
            span.axes[0][2] * span.axes[1][0] - span.axes[0][0] * span.axes[1][2],
            span.axes[0][0] * span.axes[1][1] - span.axes[0][1] * span.axes[1][0]};
        section.faces.push_back(aroundCentroid(points_.data(), count, normal));
    } else if (span.dimension == 3) {
        // hullFacets3() takes an absolute distance, so the fraction is scaled by the radius: a
        // section of radius 2 merges within 2e-4.
        hullFacets3(points_.data(), count, kCoplanar * span.radius, section.faces);
    }
    // Turning each ring to its smallest number and sorting the faces makes the result independent
    // of the order in which qhull lists facets and of where each ring began.
    for (std::vector<std::uint32_t>& face : section.faces) {
        startAtSmallest(face);
    }
    std::sort(section.faces.begin(), section.faces.end());
}

void slicePolylines(const Point4* points, const std::size_t* groupEnds, std::size_t groupCount,
                    const SectionFrame& frame, std::vector<Point3>& crossings,
                    std::vector<std::size_t>& crossingEnds) {
    crossings.clear();
    crossingEnds.clear();
    const std::size_t count = groupCount == 0 ? 0 : groupEnds[groupCount - 1];
    // One tolerance serves all groups, taken from the farthest point in any of them.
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
            double p[4];
            widen(points[i], p);
            const double d = distanceTo(frame, p);
            const signed char side = sideOf(d, tolerance);
            // The crossing lies before p on the line, so it is added before p becomes the previous
            // point. Sides 1, 0, -1 give no negative product, so a line passing through a point on
            // the hyperplane is recorded once, as that point.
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
        // Written for every group, even one without crossings, which repeats the end before it:
        // groups with 2, 0 and 1 crossings give 2, 2, 3.
        crossingEnds.push_back(crossings.size());
    }
}
