// The command line of hypermeridian-affine, parsed by CLI11 into a plain record.
#pragma once

#include <string>

#include "common/geometry.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/points_reader.h"

struct CliOptions {
    std::string collection;
    // The step values: COUNT of them from FROM to TO (--steps), or one (--step, default 0).
    float stepFrom = 0;
    float stepTo = 0;
    int stepCount = 1;
    std::string pointsFile; // empty with --hypermeridian, --off or --polytope
    bool hypermeridian = false;
    std::string offFile; // --off FILE: a 4-D polytope
    bool off = false;    // --off was given (its FILE may be empty, and is then refused)
    std::string diagram; // --polytope DIAGRAM: a polytope made from its name or diagram
    bool made = false;   // --polytope was given
    StepChoice fromStep; // --from-step S: the step of a many-step CSV taken

    bool unitSphere = false; // --unit-sphere: every mapped point scaled to length 1
    int arcs = 0;            // --arcs N: each edge as N pieces of its great circle; 0 for none
    bool slice = false;      // --slice A B C D E: the section by A x + B y + C z + D q = E
    float sliceNormal[4] = {0, 0, 0, 0};
    float sliceOffset = 0;   // E, or E0 of E0:E1
    float sliceOffsetTo = 0; // E1 of E0:E1, or E

    OutputShape shape;
    std::string output = "-"; // "-": standard output
    bool quiet = false;

    // A polytope, with faces (and cells when convex): --off FILE or --polytope DIAGRAM.
    bool polytopeFigure() const { return off || made; }
};

enum class ParseOutcome {
    Run,   // the options are in the record
    Done,  // --help or --version: `text` goes to standard output, exit 0
    Usage, // a usage error: `text` (the problem and the usage) goes to standard error, exit 2
};

ParseOutcome parseOptions(int argc, const char* const* argv, CliOptions& options,
                          std::string& text);

// The offset E of --slice at step i: E, or of E0:E1 the value stepValue gives between them, E0 at
// the first step and E1 at the last.
float sliceOffsetAt(const CliOptions& options, int i);

// Step value i of COUNT: FROM + (TO - FROM) * i / (COUNT - 1) in double, rounded to float; a
// COUNT of 1 gives FROM.
float stepValue(float from, float to, int count, int i);
