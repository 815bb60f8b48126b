// The polytope window's command line: its own options are taken out before GLUT sees the rest,
// so that a bad polytope is said before any window opens, with no display needed.
#pragma once

#include <string>
#include <vector>

struct PolytopeOptions {
    enum class Action { Show, Help, Version, Usage };
    Action action = Action::Show;
    std::string offFile;              // --off FILE
    std::string polytope;             // --polytope NAME (a name or a diagram)
    std::string problem;              // for Usage: what was wrong
    std::vector<char*> glutArguments; // argv[0] and GLUT's own options, for glutInit
};

// argv[0] is kept for GLUT; -h or --help, --version, --off FILE, --polytope NAME are this
// program's; GLUT's own options (-display and -geometry with a value, -direct, -indirect,
// -iconic, -gldebug, -sync) pass; anything else is a usage error. With no polytope given it is
// kDefaultPolytope.
PolytopeOptions parsePolytopeOptions(int argc, char** argv);

extern const char* const kPolytopeUsage;
// The polytope shown when none is named.
extern const char* const kDefaultPolytope;
