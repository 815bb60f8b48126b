// hypermeridian-affine's data path, measured with Google Benchmark: the hypermeridian mapped at
// 1,000 step values under a collection that moves with the step, and written as CSV to
// /dev/null, against a floor that writes the same numbers in the same format from an array
// computed before the timing, through a plain buffer of the same size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "affine/figure.h"
#include "common/trace.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/run.h"

namespace {

constexpr int kSteps = 1000;

std::FILE* quietTrace() {
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    return quiet;
}

int nullFd() {
    static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}

// A rotation and a translation scaled by the step, and a fixed scale: every step maps anew.
AffineCollection movingCollection() {
    AffineCollection c;
    c.clear();
    c.setEntry(0, 6, 0.5f, 1, 0, 0.5f, 0, 0.25f, 0);
    c.setEntry(1, 5, 1, 0.1f, 0, 0, 1, 1, 1);
    c.setEntry(2, 1, 1, 1.5f, 1.5f, 1.5f, 1.5f, 1, 1);
    c.count = 3;
    return c;
}

CliOptions runOptions() {
    CliOptions options;
    options.hypermeridian = true;
    options.stepFrom = 0;
    options.stepTo = 1;
    options.stepCount = kSteps;
    return options;
}

const PointSet& samples() {
    static PointSet set;
    hypermeridianSet(set);
    return set;
}

void BM_AffineCliCsv(benchmark::State& state) {
    traceStream = quietTrace();
    const CliOptions options = runOptions();
    const AffineCollection collection = movingCollection();
    const PointSet& set = samples();
    for (auto _ : state) {
        OutputSink sink(nullFd());
        benchmark::DoNotOptimize(writeSteps(sink, options, set, collection));
    }
}
BENCHMARK(BM_AffineCliCsv)->Unit(benchmark::kMillisecond);

struct Precomputed {
    std::vector<float> steps;
    std::vector<Point4> points; // step-major, then group, then point
    int groups = 0;
    int perGroup = 0;
};

const Precomputed& precomputed() {
    static Precomputed p = [] {
        Precomputed result;
        traceStream = quietTrace();
        const CliOptions options = runOptions();
        const AffineCollection collection = movingCollection();
        static Figure figure;
        hypermeridianFigure(figure);
        result.groups = figure.groupCount;
        result.perGroup = figure.groups[0].pointCount;
        for (int i = 0; i < kSteps; ++i) {
            const float step = stepValue(options.stepFrom, options.stepTo, kSteps, i);
            result.steps.push_back(step);
            const Figure mapped = transformFigure(figure, collection, step);
            for (int g = 0; g < mapped.groupCount; ++g) {
                for (int k = 0; k < mapped.groups[g].pointCount; ++k) {
                    result.points.push_back(mapped.groups[g].points[k]);
                }
            }
        }
        return result;
    }();
    return p;
}

char* floorFloat(char* at, float v) {
    return std::to_chars(at, at + 32, v).ptr;
}

void writeFloor(int fd, std::vector<char>& buffer) {
    const Precomputed& p = precomputed();
    {
        std::size_t used = 0;
        auto drain = [&] {
            benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
            used = 0;
        };
        const char header[] = "step,group,point,x,y,z,q\n";
        std::memcpy(buffer.data(), header, sizeof header - 1);
        used = sizeof header - 1;
        const Point4* point = p.points.data();
        for (int s = 0; s < kSteps; ++s) {
            for (int g = 0; g < p.groups; ++g) {
                for (int k = 0; k < p.perGroup; ++k, ++point) {
                    if (buffer.size() - used < 256) {
                        drain();
                    }
                    char* at = buffer.data() + used;
                    at = floorFloat(at, p.steps[s]);
                    *at++ = ',';
                    at = std::to_chars(at, at + 12, g).ptr;
                    *at++ = ',';
                    at = std::to_chars(at, at + 12, k).ptr;
                    *at++ = ',';
                    at = floorFloat(at, point->x);
                    *at++ = ',';
                    at = floorFloat(at, point->y);
                    *at++ = ',';
                    at = floorFloat(at, point->z);
                    *at++ = ',';
                    at = floorFloat(at, point->q);
                    *at++ = '\n';
                    used = static_cast<std::size_t>(at - buffer.data());
                }
            }
        }
        drain();
    }
}

void BM_AffineCliFloor(benchmark::State& state) {
    precomputed();
    std::vector<char> buffer(1 << 18);
    for (auto _ : state) {
        writeFloor(nullFd(), buffer);
    }
}
BENCHMARK(BM_AffineCliFloor)->Unit(benchmark::kMillisecond);

std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string all;
    char chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        all.append(chunk, n);
    }
    return all;
}

// The two write the same bytes, so that the ratio compares equal work: checked before anything
// is timed.
bool sameOutput() {
    traceStream = quietTrace();
    std::FILE* ours = std::tmpfile();
    std::FILE* floor = std::tmpfile();
    {
        OutputSink sink(fileno(ours));
        writeSteps(sink, runOptions(), samples(), movingCollection());
    }
    std::vector<char> buffer(1 << 18);
    writeFloor(fileno(floor), buffer);
    const bool same = contents(ours) == contents(floor);
    std::fclose(ours);
    std::fclose(floor);
    return same;
}

} // namespace

int main(int argc, char** argv) {
    if (!sameOutput()) {
        std::fprintf(stderr, "affine_cli_bench: the floor does not write what the program does\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
