// Cross-sections of the 120-cell (Debian geomview's dodecaplex.off: 600 vertices, 720 faces,
// 1,200 edges) at 1,000 steps of a collection that turns and moves it, measured with Google
// Benchmark: the whole section (map, crossings, edges and the faces from qhull's hull) against
// a floor that computes the same crossing points from arrays made before the timing (the mapped
// vertices of every step and the edge list), which is what any section must at least do. The
// floor's points are checked bit for bit against the sections' before anything is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "affine/figure.h"
#include "affine/point_map.h"
#include "figure_input/off_reader.h"
#include "polytope/section.h"
#include "tests/support/moving_collection.h"

namespace {

constexpr int kSteps = 1000;
const char kCell120[] = "/usr/share/geomview/geom/spherical/dodecaplex.off";

// Reads the file on the first call and hands out the same set afterwards. A file that is not read
// completely ends the process, so callers need no check.
const PointSet& cell120() {
    static PointSet set = [] {
        PointSet s;
        if (readOffFile(kCell120, s).outcome != PointsOutcome::Complete) {
            std::fprintf(stderr, "cannot read %s (install geomview)\n", kCell120);
            std::exit(1);
        }
        return s;
    }();
    return set;
}

// Both sectionSteps and floorSteps take their hyperplane from here; a change reaches both, which
// the comparison in main depends on.
SectionFrame frame() {
    const double normal[4] = {1, 2, 3, 4};
    return sectionFrame(normal, 1.5);
}

// Spreads the steps evenly over 0 to 1 with both ends included: step 0 gives 0 and step 999 gives
// 999 / 999 = 1. The division is done in double and rounded to float once.
float stepAt(int s) {
    return static_cast<float>(static_cast<double>(s) / (kSteps - 1));
}

// Ours: each step composed, the vertices mapped and the section made whole.
std::size_t sectionSteps(std::vector<std::vector<Point3>>* keep) {
    const PointSet& set = cell120();
    const AffineCollection collection = movingCollection();
    // The list is built from pointers into the static set, which outlives the slicer.
    const FaceList faces{set.faceVertices.data(), set.faceEnds.data(), set.faceCount()};
    // Built once per pass from the unmapped vertices and then used for all steps, so its set-up
    // cost is spread over 1,000 sections.
    PolytopeSlicer slicer(set.points.data(), set.points.size(), faces);
    const SectionFrame f = frame();
    std::vector<Point4> mapped(set.points.size());
    Section section;
    std::size_t total = 0;
    for (int s = 0; s < kSteps; ++s) {
        PointMap(composeCollection(collection, stepAt(s)).total)
            .mapPoints(set.points.data(), mapped.data(), static_cast<int>(mapped.size()));
        slicer.slice(mapped.data(), f, section);
        // The sizes are summed so that the returned value depends on every section made.
        total += section.vertices.size() + section.edges.size() + section.faces.size();
        // Only the check in main passes a place to keep the vertices; the timed passes give null
        // and copy nothing.
        if (keep != nullptr) {
            keep->push_back(section.vertices);
        }
    }
    return total;
}

// Vertex i of step s lies at s * n + i, n being the vertex count: with 600 vertices, vertex 5 of
// step 2 is element 1205.
struct Precomputed {
    std::vector<Point4> mapped; // step-major
    std::vector<Edge> edges;
};

// Built on the first call. main runs floorSteps once before the benchmarks start, and that keeps
// this work out of the floor's timing.
const Precomputed& precomputed() {
    static Precomputed p = [] {
        Precomputed r;
        const PointSet& set = cell120();
        const AffineCollection collection = movingCollection();
        r.mapped.resize(set.points.size() * kSteps);
        for (int s = 0; s < kSteps; ++s) {
            // This must stay the same composition and mapping as in sectionSteps, or the points
            // compared in main would no longer agree.
            PointMap(composeCollection(collection, stepAt(s)).total)
                .mapPoints(set.points.data(), r.mapped.data() + s * set.points.size(),
                           static_cast<int>(set.points.size()));
        }
        r.edges = polytopeEdges({set.faceVertices.data(), set.faceEnds.data(), set.faceCount()});
        return r;
    }();
    return p;
}

// The floor: distances to the hyperplane, the vertices on it and the edges' crossing points in
// the hyperplane's coordinates, as the sections have them, from the arrays alone.
std::size_t floorSteps(std::vector<std::vector<Point3>>* keep) {
    const Precomputed& p = precomputed();
    const SectionFrame f = frame();
    const std::size_t n = cell120().points.size();
    std::vector<double> distance(n);
    std::vector<signed char> side(n);
    std::vector<Point3> points;
    std::size_t total = 0;
    // Projects a 4D point onto the frame's three axes. The sums stay in double and are rounded to
    // float only at the end.
    const auto add = [&](const double* c) {
        double out[3];
        for (int a = 0; a < 3; ++a) {
            out[a] = f.axes[a][0] * c[0] + f.axes[a][1] * c[1] + f.axes[a][2] * c[2] +
                     f.axes[a][3] * c[3];
        }
        Point3 q;
        q.set(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
        points.push_back(q);
    };
    for (int s = 0; s < kSteps; ++s) {
        const Point4* v = p.mapped.data() + s * n;
        // Clearing keeps the vector's capacity, so later steps seldom need to allocate.
        points.clear();
        double largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double c[4] = {v[i].x, v[i].y, v[i].z, v[i].q};
            largest = std::max(largest, c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
        }
        // The tolerance grows with the figure. If the farthest vertex is 2 from the origin,
        // largest is 4 and the tolerance is 2 * kOnHyperplane.
        const double tolerance = kOnHyperplane * std::sqrt(largest);
        for (std::size_t i = 0; i < n; ++i) {
            const double c[4] = {v[i].x, v[i].y, v[i].z, v[i].q};
            distance[i] = f.normal[0] * c[0] + f.normal[1] * c[1] + f.normal[2] * c[2] +
                          f.normal[3] * c[3] - f.distance;
            side[i] = std::fabs(distance[i]) <= tolerance ? 0 : distance[i] < 0 ? -1 : 1;
            // Vertices on the hyperplane go in first, in vertex order, and the edge crossings
            // follow in edge order. sameBits compares position by position, so this order matters.
            if (side[i] == 0) {
                add(c);
            }
        }
        for (const Edge& e : p.edges) {
            // The product is negative only when the ends lie strictly on opposite sides. An edge
            // with an end on the hyperplane gives 0 and is skipped, as that vertex has already
            // been added.
            if (side[e.first] * side[e.second] < 0) {
                const Point4 a = v[e.first], b = v[e.second];
                // The share of the way from a to b: distances 3 and -1 give 3 / (3 + 1) = 0.75.
                // The signs differ here, so the divisor cannot be 0.
                const double t = distance[e.first] / (distance[e.first] - distance[e.second]);
                // Widening b's coordinate first makes the subtraction run in double, so the
                // difference is not rounded to float.
                const double c[4] = {a.x + t * (static_cast<double>(b.x) - a.x),
                                     a.y + t * (static_cast<double>(b.y) - a.y),
                                     a.z + t * (static_cast<double>(b.z) - a.z),
                                     a.q + t * (static_cast<double>(b.q) - a.q)};
                add(c);
            }
        }
        total += points.size();
        if (keep != nullptr) {
            keep->push_back(points);
        }
    }
    return total;
}

// Demands equal step counts, equal point counts per step and equal coordinates in the same order.
// The test is != on floats, so 0 matches -0 and a NaN matches nothing.
bool sameBits(const std::vector<std::vector<Point3>>& a,
              const std::vector<std::vector<Point3>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t s = 0; s < a.size(); ++s) {
        if (a[s].size() != b[s].size()) {
            return false;
        }
        for (std::size_t i = 0; i < a[s].size(); ++i) {
            if (a[s][i].x != b[s][i].x || a[s][i].y != b[s][i].y || a[s][i].z != b[s][i].z) {
                return false;
            }
        }
    }
    return true;
}

// One iteration is a full pass over all 1,000 steps, so the reported time is per pass, not per
// section.
void BM_Cell120Sections(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sectionSteps(nullptr));
    }
}
BENCHMARK(BM_Cell120Sections)->Unit(benchmark::kMillisecond);

void BM_Cell120SectionsFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floorSteps(nullptr));
    }
}
BENCHMARK(BM_Cell120SectionsFloor)->Unit(benchmark::kMillisecond);

} // namespace

// Runs both sides once and compares them before any timing, which also loads the polytope and
// fills the floor's arrays ahead of the benchmarks.
int main(int argc, char** argv) {
    std::vector<std::vector<Point3>> ours, floor;
    sectionSteps(&ours);
    floorSteps(&floor);
    std::size_t points = 0;
    for (const auto& step : ours) {
        points += step.size();
    }
    // Two sides that found nothing would compare equal, so a total of zero points counts as a
    // failure too.
    if (!sameBits(ours, floor) || points == 0) {
        std::fprintf(stderr, "the floor's crossing points differ from the sections'\n");
        return 1;
    }
    std::fprintf(stderr, "polytope_bench: %zu section vertices over %d steps, the same bits\n",
                 points, kSteps);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
