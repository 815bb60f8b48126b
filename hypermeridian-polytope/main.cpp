// hypermeridian-polytope: the command line is read and the polytope made or read before GLUT
// starts, so that --help, --version and every refusal need no display.
#include <cstdio>
#include <string>

#include "common/standard_output.h"
#include "common/standard_streams.h"
#include "hypermeridian-polytope/options.h"
#include "hypermeridian-polytope/polytope_window.h"
#include "hypermeridian-polytope/shown_polytope.h"

namespace {

const char kProgram[] = "hypermeridian-polytope";

} // namespace

int main(int argc, char** argv) {
    // First of all: the X connection must not take the number of a closed stdout.
    ensureStandardDescriptors();
    PolytopeOptions options = parsePolytopeOptions(argc, argv);
    switch (options.action) {
    case PolytopeOptions::Action::Help:
        std::fputs(kPolytopeUsage, stdout);
        return finishStandardOutput(kProgram);
    case PolytopeOptions::Action::Version:
        std::printf("%s %s\n", kProgram, HM_VERSION);
        return finishStandardOutput(kProgram);
    case PolytopeOptions::Action::Usage:
        std::fprintf(stderr, "%s: %s\n%s", kProgram, options.problem.c_str(), kPolytopeUsage);
        return 2;
    default:
        break;
    }
    ShownPolytope shown;
    const std::string problem = openPolytope(options.polytope, options.offFile, nullptr, shown);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s%s\n", kProgram, options.offFile.empty() ? "--polytope " : "",
                     problem.c_str());
        return 1;
    }
    int glutArgc = static_cast<int>(options.glutArguments.size());
    options.glutArguments.push_back(nullptr);
    return runPolytopeWindow(glutArgc, options.glutArguments.data(), std::move(shown));
}
