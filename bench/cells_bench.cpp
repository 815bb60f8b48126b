// The cells of a polytope found once it is read (completeFigure, findCells), measured with
// Google Benchmark against the reading of its file: the 300-300 duoprism (90,000 vertices,
// 90,600 faces, 600 cells) made from its diagram and written as 4OFF by the program's own
// writer before anything is timed. The cells found are checked to be the 600 made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "figure_input/off_reader.h"
#include "figure_input/off_writer.h"
#include "figure_input/polytope_figure.h"

namespace {

// The duoprism's 4OFF in a temporary file, removed at exit.
const std::string& duoprismFile() {
    static const std::string path = [] {
        PointSet made;
        if (!makeFigure("x300o x300o", made).empty()) {
            std::fprintf(stderr, "the 300-300 duoprism was not made\n");
            std::exit(1);
        }
        std::string text;
        std::vector<float> values;
        for (const Point4& p : made.points) {
            values.insert(values.end(), {p.x, p.y, p.z, p.q});
        }
        appendOffText(made, values.data(), 4, faceEdges(made).size(), false, text);
        char name[] = "/tmp/cells_bench_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::fprintf(stderr, "cannot write %s\n", name);
            std::exit(1);
        }
        close(fd);
        static const std::string kept = name;
        std::atexit([] { std::remove(kept.c_str()); });
        return kept;
    }();
    return path;
}

PointSet readDuoprism() {
    PointSet set;
    if (readOffFile(duoprismFile().c_str(), set).outcome != PointsOutcome::Complete) {
        std::fprintf(stderr, "cannot read %s\n", duoprismFile().c_str());
        std::exit(1);
    }
    return set;
}

// The floor: the file read.
void BM_DuoprismRead(benchmark::State& state) {
    for (auto _ : state) {
        PointSet set = readDuoprism();
        benchmark::DoNotOptimize(set.points.data());
    }
}

// Ours: the cells found from the read vertices and faces.
void BM_DuoprismCells(benchmark::State& state) {
    const PointSet read = readDuoprism();
    PointSet set = read;
    if (!completeFigure(set).empty() || set.cellCount() != 600) {
        std::fprintf(stderr, "the duoprism's 600 cells were not found\n");
        std::exit(1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        set = read;
        state.ResumeTiming();
        benchmark::DoNotOptimize(completeFigure(set).size());
    }
}

} // namespace

BENCHMARK(BM_DuoprismRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuoprismCells)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
