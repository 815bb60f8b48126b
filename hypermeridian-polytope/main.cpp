// hypermeridian-polytope: the command line is read and the polytope made or read before GLUT
// starts, so that --help, --version and every refusal need no display.
#include <cstdio>
#include <string>

#include "common/escape.h"
#include "common/standard_streams.h"
#include "figure_input/off_reader.h"
#include "hypermeridian-polytope/options.h"
#include "hypermeridian-polytope/polytope_window.h"
#include "hypermeridian-polytope/shown_polytope.h"

namespace {

const char kProgram[] = "hypermeridian-polytope";

// 0 once the text is written out, 1 if it could not be (a full disk, a closed pipe).
int finishOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: could not write to standard output\n", kProgram);
        return 1;
    }
    return 0;
}

// The polytope of the command line, or a message and false.
bool loadPolytope(const PolytopeOptions& options, ShownPolytope& shown) {
    std::string problem;
    if (!options.offFile.empty()) {
        PointSet set;
        const PointsResult result = readOffFile(options.offFile.c_str(), set);
        if (result.outcome != PointsOutcome::Complete) {
            std::fprintf(stderr, "%s: %s\n", kProgram,
                         pointsProblemMessage(options.offFile, result, "the OFF file").c_str());
            return false;
        }
        if (shownFromPointSet(set, shownName(options.offFile), shown, problem)) {
            return true;
        }
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, shownName(options.offFile).c_str(),
                     problem.c_str());
        return false;
    }
    if (shownByName(options.polytope, shown, problem)) {
        shown.name = shownName(options.polytope);
        return true;
    }
    std::fprintf(stderr, "%s: --polytope %s: %s\n", kProgram, shownName(options.polytope).c_str(),
                 problem.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // First of all: the X connection must not take the number of a closed stdout.
    ensureStandardDescriptors();
    PolytopeOptions options = parsePolytopeOptions(argc, argv);
    switch (options.action) {
    case PolytopeOptions::Action::Help:
        std::fputs(kPolytopeUsage, stdout);
        return finishOutput();
    case PolytopeOptions::Action::Version:
        std::printf("%s %s\n", kProgram, HM_VERSION);
        return finishOutput();
    case PolytopeOptions::Action::Usage:
        std::fprintf(stderr, "%s: %s\n%s", kProgram, options.problem.c_str(), kPolytopeUsage);
        return 2;
    default:
        break;
    }
    ShownPolytope shown;
    if (!loadPolytope(options, shown)) {
        return 1;
    }
    int glutArgc = static_cast<int>(options.glutArguments.size());
    options.glutArguments.push_back(nullptr);
    return runPolytopeWindow(glutArgc, options.glutArguments.data(), std::move(shown));
}
