// The command line, read in one pass: the program's options, GLUT's (passed on in order), and
// every other word refused by name.
#include "hypermeridian-polytope/options.h"

#include <cstring>

#include "common/escape.h"

namespace {

// The whole word must match, case included, so "--off=FILE" is not --off and ends as an unknown
// argument.
bool is(const char* word, const char* name) {
    return std::strcmp(word, name) == 0;
}

// These two bring the next word with them; taken alone, their value would be read as an argument
// of its own and refused.
bool glutOptionWithValue(const char* word) {
    return is(word, "-display") || is(word, "-geometry");
}

bool glutFlag(const char* word) {
    return is(word, "-direct") || is(word, "-indirect") || is(word, "-iconic") ||
           is(word, "-gldebug") || is(word, "-sync");
}

// Works on a copy, so the result still holds what was read before the refusal.
PolytopeOptions usage(PolytopeOptions options, const std::string& problem) {
    options.action = PolytopeOptions::Action::Usage;
    options.problem = problem;
    return options;
}

} // namespace

const char* const kDefaultPolytope = "tesseract";

const char* const kPolytopeUsage =
    "usage: hypermeridian-polytope [--polytope NAME | --off FILE] [GLUT options]\n"
    "Shows a polytope of 4-space, turned by a rotation of 4-space and projected into 3-space,\n"
    "and its section by the hyperplane q = h.\n"
    "  --polytope NAME  a polytope by its name (5-cell, tesseract, 16-cell, 24-cell, 120-cell,\n"
    "                   600-cell, snub 24-cell, grand antiprism) or its Coxeter diagram\n"
    "                   written inline (x4o3o3o, x3x3o3o, x5o x6o ...); tesseract by default\n"
    "  --off FILE       a 4-D polytope from an OFF file\n"
    "Keys: u i o j k l turn in x-y x-z y-z x-q y-q z-q (Shift: the other way); space steady\n"
    "turn; p projection; s section; + - move h; w sweep h; f faces; 0 reset; h the key list;\n"
    "q or Esc quits.\n"
    "Drags: left orbits, middle turns in x-q and y-q, right zooms.\n"
    "  -h, --help  this text\n"
    "  --version   the version\n";

// The first word that decides wins: "--help --bogus" gives Help, "--bogus --help" gives Usage.
// glutArguments holds argv's own pointers, so argv must outlive the result.
PolytopeOptions parsePolytopeOptions(int argc, char** argv) {
    PolytopeOptions options;
    if (argc > 0) {
        options.glutArguments.push_back(argv[0]);
    }
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // GLUT has no -h of its own, so it can mean help as users expect.
        if (is(word, "--help") || is(word, "-h")) {
            options.action = PolytopeOptions::Action::Help;
            return options;
        }
        if (is(word, "--version")) {
            options.action = PolytopeOptions::Action::Version;
            return options;
        }
        const bool off = is(word, "--off"), named = is(word, "--polytope");
        if (off || named || glutOptionWithValue(word)) {
            // With argc 2 and "--off" at i = 1, 2 >= 2 refuses it before argv[++i] could pick up
            // the null that ends argv.
            if (i + 1 >= argc) {
                return usage(options, std::string(word) + " needs a value");
            }
            // Tested before the new value is stored, so "--off a --off b" is refused at the second
            // --off, just as a mix of the two options is.
            if ((off || named) && !(options.offFile.empty() && options.polytope.empty())) {
                return usage(options, "one polytope only: --polytope or --off, once");
            }
            if (off) {
                // The value is taken whatever it looks like: "--off --help" names a file "--help".
                // Stepping i here keeps the loop from reading the value as an option.
                options.offFile = argv[++i];
            } else if (named) {
                options.polytope = argv[++i];
            } else {
                options.glutArguments.push_back(argv[i]);
                options.glutArguments.push_back(argv[++i]);
            }
            continue;
        }
        if (glutFlag(word)) {
            options.glutArguments.push_back(argv[i]);
            continue;
        }
        return usage(options, "unknown argument " + shownName(word));
    }
    // Filled in only after the loop: set earlier, the default would count as a polytope already
    // given and every --off or --polytope would be refused.
    if (options.offFile.empty() && options.polytope.empty()) {
        options.polytope = kDefaultPolytope;
    }
    return options;
}
