// The CPU side of a frame and the figure transform, measured with Google Benchmark.
// Frames run on the no-op GL (the recording layer with recording off): the viewer's frame does
// its sampling, projection and trace; the floor feeds the same GL precomputed vertices.
// The transform is compared with Eigen applying the same composed matrix to the same points,
// with a floor for the whole call (what the call cannot avoid doing), and with the arithmetic
// limit of this machine: the mapping's products and sums at the CPU's peak rate.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "affine/figure.h"
#include "affine/point_map.h"
#include "app/viewer.h"
#include "app/viewer_state.h"
#include "bench/frame_scene.h"
#include "common/trace.h"
#include "testing/gl_recorder.h"

namespace {

std::FILE* quietTrace() {
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    return quiet;
}

void startNoOpViewer() {
    traceStream = quietTrace();
    rec::setRecording(false);
    rec::reset();
    viewerState = ViewerState{};
    initScene();
}

void BM_ViewerFrame(benchmark::State& state) {
    startNoOpViewer();
    for (auto _ : state) {
        onDisplay();
    }
}
BENCHMARK(BM_ViewerFrame);

void BM_FloorFrame(benchmark::State& state) {
    startNoOpViewer();
    static PrecomputedFrame frame;
    computeStartFrame(frame);
    for (auto _ : state) {
        drawFloorFrame(frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorFrame);

// A full figure: 90 groups of 90 points spread over a few units.
const Figure& fullFigure() {
    static Figure figure;
    figure.groupCount = kFigureCapacity;
    for (int g = 0; g < kFigureCapacity; ++g) {
        PointGroup& group = figure.groups[g];
        group.pointCount = kGroupCapacity;
        for (int i = 0; i < kGroupCapacity; ++i) {
            group.points[i].set(
                std::sin(0.1f * static_cast<float>(g + i)), 0.01f * static_cast<float>(g),
                std::cos(0.07f * static_cast<float>(i)), 0.5f - 0.01f * static_cast<float>(i));
        }
    }
    return figure;
}

// Scalings, translations and rotations of every type, with the step in play.
AffineCollection mixedCollection() {
    AffineCollection c;
    c.clear();
    c.setEntry(0, 1, 0.5f, 2, 2, 2, 2, 1, 1);
    c.setEntry(1, 3, 0.3f, 1, 0.5f, 0, 0.25f, 0, 1);
    c.setEntry(2, 2, 1, 0.1f, -0.2f, 0.3f, 0.4f, 1, 1);
    c.setEntry(3, 4, 0.5f, 1, 1.5f, 1, 0.5f, 1, 1);
    c.setEntry(4, 5, 0.25f, 1, 0, 0, 1, 1, 1);
    c.setEntry(5, 6, 0.2f, 0, 1, 0, 0, 1, 0);
    c.count = 6;
    return c;
}

constexpr float kStep = 1.5f;

Eigen::Transform<float, 4, Eigen::Affine> eigenTransform() {
    const AffineTransform t = composeCollection(mixedCollection(), kStep);
    Eigen::Transform<float, 4, Eigen::Affine> eigen;
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 5; ++c) {
            eigen.matrix()(r - 1, c - 1) = t.total.get(r, c);
        }
    }
    return eigen;
}

void eigenMap(const Eigen::Transform<float, 4, Eigen::Affine>& eigen, const Figure& source,
              Figure& result) {
    result.groupCount = source.groupCount;
    result.extra = source.extra;
    for (int g = 0; g < source.groupCount; ++g) {
        const PointGroup& from = source.groups[g];
        PointGroup& to = result.groups[g];
        to.pointCount = from.pointCount;
        for (int i = 0; i < from.pointCount; ++i) {
            const Point4& p = from.points[i];
            const Eigen::Vector4f mapped = eigen * Eigen::Vector4f(p.x, p.y, p.z, p.q);
            to.points[i].set(mapped[0], mapped[1], mapped[2], mapped[3]);
        }
    }
}

// Both ways must give the same points within single-precision error before either is timed.
void checkSamePoints() {
    traceStream = quietTrace();
    static Figure ours, theirs;
    ours = transformFigure(fullFigure(), mixedCollection(), kStep);
    eigenMap(eigenTransform(), fullFigure(), theirs);
    double worst = 0;
    for (int g = 0; g < kFigureCapacity; ++g) {
        for (int i = 0; i < kGroupCapacity; ++i) {
            const Point4 &a = ours.groups[g].points[i], &b = theirs.groups[g].points[i];
            const float d[4] = {a.x - b.x, a.y - b.y, a.z - b.z, a.q - b.q};
            const float size = std::fmax(std::fmax(std::fabs(a.x), std::fabs(a.y)),
                                         std::fmax(std::fmax(std::fabs(a.z), std::fabs(a.q)), 1));
            for (float v : d) {
                worst = std::fmax(worst, std::fabs(v) / size);
            }
        }
    }
    std::fprintf(stderr, "transform check: largest relative difference from Eigen %.3g\n", worst);
    if (worst > 8e-7) {
        std::fprintf(stderr, "transform check failed: the two differ by more than rounding\n");
        std::exit(1);
    }
}

void BM_TransformFigure(benchmark::State& state) {
    traceStream = quietTrace();
    const Figure& figure = fullFigure();
    const AffineCollection collection = mixedCollection();
    for (auto _ : state) {
        // The caller's own copy, made in place: the by-value interface copies the figure in and
        // builds the result, and nothing more.
        const Figure result = transformFigure(figure, collection, kStep);
        benchmark::DoNotOptimize(&result);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransformFigure);

// The mapping alone, as Figure::transformed does it: the composed matrix applied to every point
// into a new figure, without the by-value copy of the source and the nine console lines.
void BM_FigureTransformed(benchmark::State& state) {
    const Figure& figure = fullFigure();
    const AffineTransform t = composeCollection(mixedCollection(), kStep);
    for (auto _ : state) {
        const Figure result = figure.transformed(t);
        benchmark::DoNotOptimize(&result);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FigureTransformed);

void BM_EigenTransform(benchmark::State& state) {
    const Figure& figure = fullFigure();
    const Eigen::Transform<float, 4, Eigen::Affine> eigen = eigenTransform();
    static Figure result;
    for (auto _ : state) {
        eigenMap(eigen, figure, result);
        benchmark::DoNotOptimize(&result);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EigenTransform);

// The nine lines the call prints, taken once from the print itself.
std::vector<std::string> matrixPrintLines() {
    std::FILE* capture = std::tmpfile();
    traceStream = capture;
    composeCollection(mixedCollection(), kStep).total.print("Matrix of Affine");
    traceStream = quietTrace();
    std::rewind(capture);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
        line += static_cast<char>(c);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    std::fclose(capture);
    if (lines.size() != 9 || !line.empty()) {
        std::fprintf(stderr, "matrix print check failed: expected nine whole lines\n");
        std::exit(1);
    }
    return lines;
}

void writeLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), traceStream);
        std::fflush(traceStream);
    }
}

// The floor of transformFigure: what any implementation of the call must do, in the same
// process and into the same sink. The by-value copy of the figure, the same nine lines written
// with one flush each (formatted beforehand), and Eigen's mapping of the copy.
void BM_TransformFigureFloor(benchmark::State& state) {
    const std::vector<std::string> lines = matrixPrintLines();
    const Figure& figure = fullFigure();
    const Eigen::Transform<float, 4, Eigen::Affine> eigen = eigenTransform();
    static Figure result;
    for (auto _ : state) {
        const Figure copy = figure;
        benchmark::DoNotOptimize(&copy);
        writeLines(lines);
        eigenMap(eigen, copy, result);
        benchmark::DoNotOptimize(&result);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransformFigureFloor);

// The matrix print alone, and the same nine lines formatted beforehand.
void BM_MatrixPrint(benchmark::State& state) {
    traceStream = quietTrace();
    const Matrix5 total = composeCollection(mixedCollection(), kStep).total;
    for (auto _ : state) {
        total.print("Matrix of Affine");
    }
}
BENCHMARK(BM_MatrixPrint);

void BM_PreparedLines(benchmark::State& state) {
    const std::vector<std::string> lines = matrixPrintLines();
    for (auto _ : state) {
        writeLines(lines);
    }
}
BENCHMARK(BM_PreparedLines);

// The arithmetic limit of the mapping on this CPU: the 8,100 x 4 x 5 products and as many sums
// of a full figure, in 256-bit lanes (20,250 multiplies and 20,250 adds), with no fused
// multiply-add and no memory at all. Six independent chains of each keep both multipliers and
// both adders of the CPU busy through their latency; the factor 1 and the term 0 come from
// volatiles, so nothing folds, and the values stay 1 (no subnormal slow paths).
typedef float Lanes8 __attribute__((vector_size(32)));
constexpr int kChains = 6;
constexpr int kRounds = 8100 * 4 * 5 / 8 / kChains;
static_assert(kRounds * kChains * 8 == 8100 * 4 * 5, "the rounds cover every product");

__attribute__((target("avx2"), noinline)) float peakArithmetic(float one, float zero) {
    const Lanes8 factor = Lanes8{} + one;
    const Lanes8 term = Lanes8{} + zero;
    Lanes8 products[kChains], sums[kChains];
    for (int c = 0; c < kChains; ++c) {
        products[c] = Lanes8{} + 1.0f;
        sums[c] = Lanes8{} + 1.0f;
    }
    for (int round = 0; round < kRounds; ++round) {
        for (int c = 0; c < kChains; ++c) {
            products[c] = products[c] * factor;
            sums[c] = sums[c] + term;
        }
    }
    Lanes8 all = Lanes8{};
    for (int c = 0; c < kChains; ++c) {
        all = all + products[c] + sums[c];
    }
    return all[0];
}

void BM_ArithmeticLimit(benchmark::State& state) {
    if (!PointMap::cpuHasAvx2()) {
        state.SkipWithError("the limit is worked out for 256-bit lanes; this CPU has no AVX2");
        return;
    }
    static volatile float one = 1, zero = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(peakArithmetic(one, zero));
    }
}
BENCHMARK(BM_ArithmeticLimit);

} // namespace

int main(int argc, char** argv) {
    checkSamePoints();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
