// hypermeridian-affine's data path, measured with Google Benchmark, each beside a floor that
// writes the same bytes (checked before anything is timed):
// - the hypermeridian mapped at 1,000 step values under a collection that moves with the step,
//   against a floor writing the same numbers from an array computed before the timing;
// - a million points read from a points file and mapped at one step, and a 4OFF file of 100,000
//   vertices and 100,000 triangles read and its vertices mapped at one step, each against a
//   floor that streams the file in blocks, reads its numbers with std::from_chars, maps with the
//   same kernel (PointMap::mapPoints) and writes with std::to_chars;
// - 10 points at 100,000 steps under --quiet, against a floor that composes each step's matrix
//   (composeCollection), maps with the same kernel and writes with std::to_chars.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "affine/figure.h"
#include "affine/point_map.h"
#include "common/trace.h"
#include "figure_input/off_reader.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/points_reader.h"
#include "hypermeridian-affine/run.h"
#include "tests/support/moving_collection.h"

namespace {

// Shared by the program's options and the precomputed table, so both sides have the same number of
// steps.
constexpr int kSteps = 1000;

// Opened on the first call and kept open, so that repeated calls share one stream and trace text
// stays out of the measurements' output.
std::FILE* quietTrace() {
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    return quiet;
}

int nullFd() {
    static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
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
    // Options, collection and points are prepared before the loop, so their cost is not timed.
    const PointSet& set = samples();
    for (auto _ : state) {
        // A new sink for each iteration, so its construction and destruction count in the time, as
        // they would in one run of the program.
        OutputSink sink(nullFd());
        benchmark::DoNotOptimize(writeSteps(sink, options, set, collection));
    }
}
BENCHMARK(BM_AffineCliCsv)->Unit(benchmark::kMillisecond);

// The table the floor prints from. A point sits at (step * groups + group) * perGroup + point:
// with 2 groups of 3, step 1, group 1, point 2 is at index 11.
struct Precomputed {
    std::vector<float> steps;
    std::vector<Point4> points; // step-major, then group, then point
    int groups = 0;
    int perGroup = 0;
};

const Precomputed& precomputed() {
    // The lambda runs once, on the first call; later calls return the finished table.
    static Precomputed p = [] {
        Precomputed result;
        traceStream = quietTrace();
        const CliOptions options = runOptions();
        const AffineCollection collection = movingCollection();
        static Figure figure;
        hypermeridianFigure(figure);
        result.groups = figure.groupCount;
        // Taken from the first group and used by writeFloor for all of them, so the groups must
        // have equal sizes; otherwise its running pointer would no longer match the group and
        // point numbers it prints.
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

// Writes the shortest text that reads back as the same float and returns the position after it,
// with no NUL. The caller must have 32 bytes free at that position.
char* floorFloat(char* at, float v) {
    return std::to_chars(at, at + 32, v).ptr;
}

// Formats the whole table into the caller's buffer, which must hold more than 256 bytes, and
// writes it out whenever little room is left.
void writeFloor(int fd, std::vector<char>& buffer) {
    const Precomputed& p = precomputed();
    {
        std::size_t used = 0;
        auto drain = [&] {
            benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
            used = 0;
        };
        const char header[] = "step,group,point,x,y,z,q\n";
        // The length leaves out the literal's closing NUL, which would otherwise become a byte of
        // the output.
        std::memcpy(buffer.data(), header, sizeof header - 1);
        used = sizeof header - 1;
        const Point4* point = p.points.data();
        for (int s = 0; s < kSteps; ++s) {
            for (int g = 0; g < p.groups; ++g) {
                // point advances only here and is never reset, so the three loops must nest in the
                // order the table was filled.
                for (int k = 0; k < p.perGroup; ++k, ++point) {
                    // One row needs at most 191 bytes: five floats of 32, two integers of 12 and
                    // seven separators. Draining below 256 therefore leaves room for a full row.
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
        // Writes the rows still in the buffer after the last check for room.
        drain();
    }
}

void BM_AffineCliFloor(benchmark::State& state) {
    // Builds the table before the loop, so that mapping the points is not counted as the floor's
    // work.
    precomputed();
    std::vector<char> buffer(1 << 18);
    for (auto _ : state) {
        writeFloor(nullFd(), buffer);
    }
}
BENCHMARK(BM_AffineCliFloor)->Unit(benchmark::kMillisecond);

// Reads a temporary file back from its start. The writers used the descriptor beneath the stream
// and left its offset at the end; without the rewind both reads could come back empty and compare
// as equal.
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
        // The inner block ends the sink's life before the file is read back.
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

// A points file of a million points, 90 to a group, made once in /tmp.
constexpr std::size_t kMillion = 1000000;

const std::string& millionFile() {
    static const std::string path = [] {
        char name[] = "/tmp/affine-cli-bench-XXXXXX";
        // mkstemp replaces the X's in name with a unique ending and opens the file; fdopen then
        // takes over the descriptor, so the fclose below closes both.
        const int fd = mkstemp(name);
        std::FILE* file = fdopen(fd, "w");
        // A fixed seed repeats the same number sequence from run to run.
        unsigned seed = 7;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            // The remainder is 0 to 2000000, so the result is -1000000 to 1000000, and dividing by
            // 1e5 gives coordinates from -10 to 10.
            return static_cast<int>((seed >> 8) % 2000001) - 1000000;
        };
        for (std::size_t i = 0; i < kMillion; ++i) {
            // C++ leaves the order of the four next() calls open, so compilers may place the
            // numbers differently; both sides read the same file, so the comparison holds.
            std::fprintf(file, "%.4f %.4f %.4f %.4f\n", next() / 1e5, next() / 1e5, next() / 1e5,
                         next() / 1e5);
            // The blank line ends a group. A million points make 11111 groups of 90 and a last one
            // of 10.
            if (i % 90 == 89) {
                std::fputc('\n', file);
            }
        }
        std::fclose(file);
        return std::string(name);
    }();
    return path;
}

CliOptions quietOptions(int steps) {
    CliOptions options;
    options.quiet = true;
    options.stepFrom = 0;
    options.stepTo = 1;
    options.stepCount = steps;
    if (steps == 1) {
        // A single step sits at 0.5, the value floorMillion composes with and prints as text;
        // change them together.
        options.stepFrom = options.stepTo = 0.5f;
    }
    return options;
}

// The program's path: the points reader, then the step loop.
bool programMillion(int fd) {
    PointSet set;
    // Reading is part of the timed work. An incomplete read returns false, which makes the check
    // before the benchmarks fail.
    if (readPointsFile(millionFile().c_str(), set).outcome != PointsOutcome::Complete) {
        return false;
    }
    OutputSink sink(fd);
    return writeSteps(sink, quietOptions(1), set, movingCollection()).outcome ==
           StepsOutcome::Written;
}

// A plain writer of CSV rows into a buffer of the sink's size.
struct FloorWriter {
    int fd;
    std::vector<char> buffer = std::vector<char>(1 << 18);
    std::size_t used = 0;

    void drain() {
        benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
        used = 0;
    }
    // Does not check for room; it is called for the header only, while the buffer is still empty.
    void text(const char* s) {
        const std::size_t n = std::strlen(s);
        std::memcpy(buffer.data() + used, s, n);
        used += n;
    }
    // Takes the step already converted, so that a caller can reuse the text for many rows. With a
    // step of up to 32 bytes a row needs at most 215, within the 256 kept free.
    void row(const char* step, std::size_t stepLength, std::size_t g, std::size_t k,
             const Point4& p) {
        if (buffer.size() - used < 256) {
            drain();
        }
        char* at = buffer.data() + used;
        std::memcpy(at, step, stepLength);
        at += stepLength;
        *at++ = ',';
        at = std::to_chars(at, at + 24, g).ptr;
        *at++ = ',';
        at = std::to_chars(at, at + 24, k).ptr;
        *at++ = ',';
        at = floorFloat(at, p.x);
        *at++ = ',';
        at = floorFloat(at, p.y);
        *at++ = ',';
        at = floorFloat(at, p.z);
        *at++ = ',';
        at = floorFloat(at, p.q);
        *at++ = '\n';
        used = static_cast<std::size_t>(at - buffer.data());
    }
};

// The floors' reading: the file in blocks of the line reader's size, each block's whole lines
// handed to `lines` (with the last one's newline), what is left of a line moved to the front
// before the next block is read behind it. No line numbers, no bound on a line, no checks.
template <class Lines> bool streamLines(const char* path, Lines&& lines) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    std::vector<char> buffer(1 << 17);
    std::size_t kept = 0;
    std::size_t n;
    while ((n = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file)) > 0) {
        const char* begin = buffer.data();
        const char* end = begin + kept + n;
        const char* last = end;
        while (last > begin && last[-1] != '\n') {
            --last;
        }
        lines(begin, last);
        kept = static_cast<std::size_t>(end - last);
        std::memmove(buffer.data(), last, kept);
    }
    std::fclose(file);
    if (kept > 0) {
        buffer[kept] = '\n';
        lines(buffer.data(), buffer.data() + kept + 1);
    }
    return true;
}

// The floors' writing: the mapped points at step 0.5, as the program's CSV numbers them.
void floorWrite(int fd, const std::vector<Point4>& points,
                const std::vector<std::size_t>& groupEnds) {
    const AffineTransform t = composeCollection(movingCollection(), 0.5f);
    const PointMap map(t.total);
    std::vector<Point4> mapped(points.size());
    map.mapPoints(points.data(), mapped.data(), static_cast<int>(points.size()));
    FloorWriter out{fd};
    out.text("step,group,point,x,y,z,q\n");
    std::size_t g = 0, begin = 0;
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        while (i >= groupEnds[g]) {
            begin = groupEnds[g++];
        }
        out.row("0.5", 3, g, i - begin, mapped[i]);
    }
    out.drain();
}

// Four numbers by from_chars, each past the one byte after it (a space or the newline).
const char* floorPoint(const char* at, const char* end, std::vector<Point4>& points) {
    float v[4];
    for (float& c : v) {
        at = std::from_chars(at, end, c).ptr + 1;
    }
    Point4 p;
    p.set(v[0], v[1], v[2], v[3]);
    points.push_back(p);
    return at;
}

// The floor of the same run: the file streamed, each line's four numbers converted by
// from_chars, a blank line ending a group; mapped and written.
bool floorMillion(int fd) {
    std::vector<Point4> points;
    std::vector<std::size_t> groupEnds;
    bool open = false;
    const bool read = streamLines(millionFile().c_str(), [&](const char* at, const char* end) {
        while (at < end) {
            if (*at == '\n') {
                open = false;
                ++at;
                continue;
            }
            at = floorPoint(at, end, points);
            if (!open) {
                groupEnds.push_back(points.size() - 1);
                open = true;
            }
            ++groupEnds.back();
        }
    });
    if (!read) {
        return false;
    }
    floorWrite(fd, points, groupEnds);
    return true;
}

// A 4OFF file of 100,000 vertices and 100,000 triangles, made once in /tmp: the header, the
// counts, a vertex a line, a face a line.
constexpr std::size_t kOffVertices = 100000;
constexpr std::size_t kOffFaces = 100000;

const std::string& offFile() {
    static const std::string path = [] {
        char name[] = "/tmp/affine-cli-bench-off-XXXXXX";
        const int fd = mkstemp(name);
        std::FILE* file = fdopen(fd, "w");
        unsigned seed = 11;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        const auto coordinate = [&] {
            return (static_cast<int>(next() % 2000001) - 1000000) / 1e5;
        };
        std::fprintf(file, "4OFF\n%zu %zu 0\n", kOffVertices, kOffFaces);
        for (std::size_t i = 0; i < kOffVertices; ++i) {
            std::fprintf(file, "%.4f %.4f %.4f %.4f\n", coordinate(), coordinate(), coordinate(),
                         coordinate());
        }
        for (std::size_t f = 0; f < kOffFaces; ++f) {
            const unsigned n = static_cast<unsigned>(kOffVertices);
            std::fprintf(file, "3 %u %u %u\n", next() % n, next() % n, next() % n);
        }
        std::fclose(file);
        return std::string(name);
    }();
    return path;
}

// The program's path for an OFF file: its reader, then the step loop.
bool programOff(int fd) {
    PointSet set;
    if (readOffFile(offFile().c_str(), set).outcome != PointsOutcome::Complete) {
        return false;
    }
    OutputSink sink(fd);
    return writeSteps(sink, quietOptions(1), set, movingCollection()).outcome ==
           StepsOutcome::Written;
}

// Its floor: the file streamed, the header line and the counts skipped, then the vertices' four
// numbers and the faces' vertex numbers by from_chars, kept as the reader keeps them; mapped and
// written.
bool floorOff(int fd) {
    std::vector<Point4> points;
    std::vector<std::uint32_t> faceVertices;
    std::vector<std::size_t> faceEnds;
    int headLines = 2;
    const bool read = streamLines(offFile().c_str(), [&](const char* at, const char* end) {
        for (; headLines > 0 && at < end; --headLines) {
            at = static_cast<const char*>(std::memchr(at, '\n', end - at)) + 1;
        }
        for (; at < end && points.size() < kOffVertices;) {
            at = floorPoint(at, end, points);
        }
        while (at < end) {
            std::uint32_t n = 0;
            at = std::from_chars(at, end, n).ptr + 1;
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint32_t v = 0;
                at = std::from_chars(at, end, v).ptr + 1;
                faceVertices.push_back(v);
            }
            faceEnds.push_back(faceVertices.size());
        }
    });
    if (!read || faceEnds.size() != kOffFaces) {
        return false;
    }
    floorWrite(fd, points, {points.size()});
    return true;
}

// 10 points at 100,000 steps.
constexpr int kManySteps = 100000;

const PointSet& tenPoints() {
    static const PointSet set = [] {
        PointSet s;
        for (int i = 0; i < 10; ++i) {
            Point4 p;
            p.set(0.1f * i, 1 - 0.2f * i, 0.5f, -0.3f * i);
            s.points.push_back(p);
        }
        // Exclusive ends: points 0 to 3 form group 0 and points 4 to 9 form group 1.
        s.groupEnds = {4, 10};
        return s;
    }();
    return set;
}

bool programSteps(int fd) {
    OutputSink sink(fd);
    return writeSteps(sink, quietOptions(kManySteps), tenPoints(), movingCollection()).outcome ==
           StepsOutcome::Written;
}

bool floorSteps(int fd) {
    const PointSet& set = tenPoints();
    const AffineCollection collection = movingCollection();
    FloorWriter out{fd};
    out.text("step,group,point,x,y,z,q\n");
    Point4 mapped[10];
    for (int s = 0; s < kManySteps; ++s) {
        // The range 0 to 1 and the count must match quietOptions(kManySteps), or the step column
        // and the mapped points would differ.
        const float step = stepValue(0, 1, kManySteps, s);
        const PointMap map(composeCollection(collection, step).total);
        map.mapPoints(set.points.data(), mapped, 10);
        char text[32];
        // The step is converted once and its text reused for the ten rows of this step.
        const std::size_t length = static_cast<std::size_t>(floorFloat(text, step) - text);
        for (std::size_t i = 0; i < 10; ++i) {
            // Repeats the split set in tenPoints: point 5 is written as group 1, point 1.
            out.row(text, length, i < 4 ? 0 : 1, i < 4 ? i : i - 4, mapped[i]);
        }
    }
    out.drain();
    return true;
}

// main's check has already created the points file, so the first iteration does not pay for
// generating it.
void BM_AffineCliMillion(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(programMillion(nullFd()));
    }
}
BENCHMARK(BM_AffineCliMillion)->Unit(benchmark::kMillisecond);

void BM_AffineCliMillionFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floorMillion(nullFd()));
    }
}
BENCHMARK(BM_AffineCliMillionFloor)->Unit(benchmark::kMillisecond);

void BM_AffineCliOff(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(programOff(nullFd()));
    }
}
BENCHMARK(BM_AffineCliOff)->Unit(benchmark::kMillisecond);

void BM_AffineCliOffFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floorOff(nullFd()));
    }
}
BENCHMARK(BM_AffineCliOffFloor)->Unit(benchmark::kMillisecond);

void BM_AffineCliSteps(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(programSteps(nullFd()));
    }
}
BENCHMARK(BM_AffineCliSteps)->Unit(benchmark::kMillisecond);

void BM_AffineCliStepsFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floorSteps(nullFd()));
    }
}
BENCHMARK(BM_AffineCliStepsFloor)->Unit(benchmark::kMillisecond);

// The two of a pair write the same bytes.
bool sameBytes(bool (*ours)(int), bool (*floor)(int)) {
    std::FILE* a = std::tmpfile();
    std::FILE* b = std::tmpfile();
    // The floor runs only if the program's side succeeded, and a failure on either side counts as
    // different, even when both files are empty.
    const bool ran = ours(fileno(a)) && floor(fileno(b));
    const bool same = ran && contents(a) == contents(b);
    std::fclose(a);
    std::fclose(b);
    return same;
}

// The runs callgrind counts one at a time (bench/affine_cli.py): each reads and writes the whole
// of its input once, and only the call of the function named here is counted.
struct Once {
    const char* name;
    bool (*run)(int);
};
const Once kOnce[] = {{"million", programMillion},
                      {"million-floor", floorMillion},
                      {"off", programOff},
                      {"off-floor", floorOff}};

void removeFiles() {
    std::remove(millionFile().c_str());
    std::remove(offFile().c_str());
}

} // namespace

int main(int argc, char** argv) {
    traceStream = quietTrace();
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        for (const Once& once : kOnce) {
            if (std::strcmp(argv[2], once.name) == 0) {
                millionFile(); // made before the counted call
                offFile();
                const bool ran = once.run(nullFd());
                removeFiles();
                return ran ? 0 : 1;
            }
        }
        std::fprintf(stderr, "affine_cli_bench: no run named %s\n", argv[2]);
        return 2;
    }
    if (!sameOutput() || !sameBytes(programMillion, floorMillion) ||
        !sameBytes(programOff, floorOff) || !sameBytes(programSteps, floorSteps)) {
        std::fprintf(stderr, "affine_cli_bench: a floor does not write what the program does\n");
        removeFiles();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeFiles();
    return 0;
}
