// The program's order of work: options, reports, collection, figure, then the data. Everything
// that can be wrong with the input is found before the first byte of data, and the data for
// -o FILE is put in place only when complete (output_file.h).
#include "hypermeridian-affine/run.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "affine/loader.h"
#include "common/number_text.h"
#include "common/trace.h"
#include "figure_input/off_reader.h"
#include "figure_input/polytope_figure.h"
#include "figure_input/text.h"
#include "hyper/projection.h"
#include "hypermeridian-affine/output_file.h"
#include "hypermeridian-affine/points_reader.h"
#include "hypermeridian-affine/polytope_steps.h"
#include "hypermeridian-affine/steps.h"
#include "polytope/sphere.h"
#include "solid/solid.h"

namespace {

const char kPrefix[] = "hypermeridian-affine: ";

void complain(const std::string& message) {
    std::fputs((kPrefix + message + "\n").c_str(), stderr);
    std::fflush(stderr);
}

// The problem line for an output that is one of the run's own inputs, or "".
std::string inputOverwritten(const CliOptions& options) {
    struct Input {
        const std::string& name;
        const char* what;
    };
    const Input inputs[] = {{options.collection, "the collection file"},
                            {options.pointsFile, "the points file"},
                            {options.offFile, "the OFF file"}};
    for (const Input& input : inputs) {
        if (input.name.empty() || !outputIsInput(options.output, input.name)) {
            continue;
        }
        const std::string output =
            options.output == "-" ? std::string("standard output") : shownName(options.output);
        const std::string shown = shownInput(input.name);
        return output + ": the output is " + input.what + " " + shown +
               "; refused before anything was read or written";
    }
    return "";
}

// A point that cannot be written, named as the CSV numbers it, with what went wrong.
std::string noImageProblem(const CliOptions& options, const StepsResult& r) {
    const OutputShape& shape = options.shape;
    std::string where = "step " + std::to_string(r.step) + " (" + floatText(r.stepValue) +
                        "), group " + std::to_string(r.group) + ", point " +
                        std::to_string(r.point) + ": ";
    if (!r.mappedFinite) {
        return where + "mapped beyond the range of a float";
    }
    where += "mapped to " + pointText(r.mapped) + ", which ";
    switch (shape.projection) {
    case Projection::Along:
        return where + "slides along " + pointText(shape.vector) +
               " to a point beyond the range of a float";
    case Projection::Perspective:
        return where + (r.mapped.q == shape.eyeQ
                            ? "lies in the eye's plane q = " + floatText(shape.eyeQ) +
                                  " and has no perspective image"
                            : "has a perspective image beyond the range of a float");
    case Projection::Stereographic:
        return where + (r.mapped.q == 1 ? "lies in the pole's plane q = 1 and has no "
                                          "stereographic image"
                                        : "has a stereographic image beyond the range of a float");
    case Projection::None:
        break;
    }
    return where + "cannot be written";
}

// "x + 2y - q = 0.5", as --slice gave it, at step `step`.
std::string hyperplaneText(const CliOptions& options, int step) {
    const char* names[4] = {"x", "y", "z", "q"};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const float a = options.sliceNormal[i];
        if (a == 0) {
            continue;
        }
        text += text.empty() ? (a < 0 ? "-" : "") : (a < 0 ? " - " : " + ");
        if (std::fabs(a) != 1) {
            text += floatText(std::fabs(a));
        }
        text += names[i];
    }
    return text + " = " + floatText(sliceOffsetAt(options, step));
}

// A step that cannot be written, as the outcome says.
std::string stepProblem(const CliOptions& options, const StepsResult& r) {
    const std::string step = "step " + std::to_string(r.step) + " (" + floatText(r.stepValue) + ")";
    switch (r.outcome) {
    case StepsOutcome::AtOrigin:
        return step + ", group " + std::to_string(r.group) + ", point " + std::to_string(r.point) +
               ": mapped to the origin, which --unit-sphere cannot scale to length 1";
    case StepsOutcome::ArcEnds: {
        const std::string edge = step + ", edge " + std::to_string(r.edge) + " (vertices " +
                                 std::to_string(r.ends[0]) + " and " + std::to_string(r.ends[1]) +
                                 "): ";
        if (r.antipodal) {
            return edge + antipodalText();
        }
        return edge + "vertex " + std::to_string(r.offSphere) + ", mapped to " +
               pointText(r.mapped) + ", " + offSphereText(r.length) +
               " (--unit-sphere puts it there)";
    }
    case StepsOutcome::NoTube:
        return step + ": the section has no inside, so its edges are tubes: give their radius, "
                      "--tube R";
    case StepsOutcome::EmptySolid:
        return step + ": there is nothing to make a solid of; nothing written";
    case StepsOutcome::SolidFault:
        return step + ": " + faultText(r.fault, r.part);
    case StepsOutcome::NotConvex:
        return shownInput(options.offFile) + ": its faces bound no convex polytope (" + r.noCells +
               "), so its sections have edges only: write them as OBJ with --edges (or as CSV)";
    default:
        return noImageProblem(options, r);
    }
}

} // namespace

namespace {

int runChecked(int argc, const char* const* argv, bool standardOutputClosed,
               OutputFile& destination);

} // namespace

int runAffineCli(int argc, const char* const* argv, bool standardOutputClosed) {
    // The input and its buffers grow with the files read: running out of memory is a problem
    // like any other, reported, with no part of an output file left behind.
    OutputFile destination;
    try {
        return runChecked(argc, argv, standardOutputClosed, destination);
    } catch (const std::bad_alloc&) {
        complain("out of memory");
        destination.discard();
        return 1;
    }
}

namespace {

// What parseOptions answered by itself (--help, --version, a usage error): the exit status, or
// -1 to run.
int answered(ParseOutcome outcome, const std::string& text, bool standardOutputClosed) {
    switch (outcome) {
    case ParseOutcome::Done:
        if (standardOutputClosed) {
            complain(std::string("standard output: cannot write: ") + std::strerror(EBADF));
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case ParseOutcome::Usage:
        std::fputs(text.c_str(), stderr);
        return 2;
    case ParseOutcome::Run:
        break;
    }
    return -1;
}

// The reports go to standard error, a line a write, or with --quiet nowhere.
bool openReports(const CliOptions& options) {
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    std::FILE* reports = stderr;
    if (options.quiet) {
        reports = std::fopen("/dev/null", "w");
        if (reports == nullptr) {
            complain(std::string("cannot open /dev/null: ") + std::strerror(errno));
            return false;
        }
    }
    traceStream = reports;
    return true;
}

// The collection, its problem said if it has one, and its warnings whatever --quiet says.
bool loadCollection(const CliOptions& options, AffineCollection& collection) {
    Point4 fileVector; // the collection file's own projection vector; --project decides here
    const LoadResult loaded = readAffineFileWithRest(options.collection.c_str(), collection,
                                                     fileVector, FifoReading::WaitingForWriter);
    if (loaded.outcome != LoadOutcome::Complete) {
        complain(loadProblemMessage(shownName(options.collection), loaded));
        return false;
    }
    // The viewer's loader takes an entry of unknown type without a word beyond its trace line;
    // here it is said, whatever --quiet says, since the file was most likely meant otherwise.
    for (int i = 0; i < loaded.unknownCount; ++i) {
        complain("warning: " +
                 unknownEntryMessage(shownName(options.collection), loaded.unknown[i]));
    }
    // So is a file that goes on after its last entry: the loader stops where the count says,
    // and a count left too small drops the operations after it.
    if (loaded.restLength > 0) {
        complain("warning: " +
                 restMessage(shownName(options.collection), loaded, collection.count));
    }
    return true;
}

// The figure: the viewer's samples, a points file, an OFF file or a polytope made from its
// diagram, its problem said. An OFF file's polytope is given its cells where they are wanted: a
// section's faces are the cells it crosses, and --cells writes them (and needs them).
bool readFigure(const CliOptions& options, PointSet& set) {
    if (options.hypermeridian) {
        hypermeridianSet(set);
        return true;
    }
    if (options.made) {
        const std::string problem = makeFigure(options.diagram, set);
        if (!problem.empty()) {
            complain("--polytope '" + escaped(options.diagram) + "': " + problem);
        }
        return problem.empty();
    }
    const PointsResult read =
        !options.off ? readPointsFile(options.pointsFile.c_str(), set, options.fromStep)
                     : readOffFile(options.offFile.c_str(), set);
    if (read.outcome != PointsOutcome::Complete) {
        complain(!options.off ? pointsProblemMessage(options.pointsFile, read, "the points file")
                              : pointsProblemMessage(options.offFile, read, "the OFF file"));
        return false;
    }
    if (options.off && (options.slice || options.shape.cells)) {
        const std::string problem = completeFigure(set);
        if (options.shape.cells && !problem.empty()) {
            complain(shownInput(options.offFile) + ": --cells finds no cells: " + problem +
                     " (its faces must bound a convex polytope)");
            return false;
        }
    }
    return true;
}

// The steps written into the destination, whole or not at all: the exit status.
int writeOutput(const CliOptions& options, const PointSet& set, const AffineCollection& collection,
                bool standardOutputClosed, OutputFile& destination) {
    if (!destination.open(options.output, standardOutputClosed)) {
        complain(destination.openProblem(errno));
        return 1;
    }
    OutputSink sink(destination.fd());
    const StepsResult written = options.arcs > 0 || options.slice || options.shape.solidFile()
                                    ? writeDerivedSteps(sink, options, set, collection)
                                    : writeSteps(sink, options, set, collection);
    // Said with --quiet too: an empty section is most likely a hyperplane put wrong.
    for (const auto& empty : written.emptySections) {
        complain("step " + std::to_string(empty.first) + " (" + floatText(empty.second) +
                 "): the hyperplane " + hyperplaneText(options, empty.first) +
                 " misses the figure; its section is empty");
    }
    if (written.outcome != StepsOutcome::Written) {
        complain(written.outcome == StepsOutcome::WriteFailed
                     ? destination.name() + ": cannot write: " + std::strerror(sink.error())
                     : stepProblem(options, written));
        destination.discard();
        return 1;
    }
    if (!destination.finish()) {
        complain(destination.name() + ": cannot finish the output: " + std::strerror(errno));
        destination.discard();
        return 1;
    }
    return 0;
}

int runChecked(int argc, const char* const* argv, bool standardOutputClosed,
               OutputFile& destination) {
    // A closed pipe is a write error with its errno, reported like any other. The signals that
    // end a run are caught before anything is read, so that a run behaves the same from its
    // first byte to its last.
    std::signal(SIGPIPE, SIG_IGN);
    removeTemporaryFilesOnSignals();

    CliOptions options;
    std::string text;
    const int status =
        answered(parseOptions(argc, argv, options, text), text, standardOutputClosed);
    if (status >= 0) {
        return status;
    }
    if (!openReports(options)) {
        return 1;
    }
    // Before anything is read or written: data that would go nowhere, or over an input.
    if (options.output == "-" && standardOutputClosed) {
        complain(std::string("standard output: cannot write: ") + std::strerror(EBADF));
        return 1;
    }
    const std::string overwritten = inputOverwritten(options);
    if (!overwritten.empty()) {
        complain(overwritten);
        return 1;
    }
    AffineCollection collection;
    PointSet set;
    if (!loadCollection(options, collection) || !readFigure(options, set)) {
        return 1;
    }
    return writeOutput(options, set, collection, standardOutputClosed, destination);
}

} // namespace
