// Command-line parsing. CLI11 takes care of the structure (which options, how many values,
// which exclude each other); the values are taken as text and converted here with the same
// strict decimal rules as the points file, so that "inf", "0x10" or "1e39" is a usage error and
// not a surprise in the data.
#include "hypermeridian-affine/options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "hypermeridian-affine/text.h"

#ifndef HM_VERSION
#define HM_VERSION "unknown"
#endif

namespace {

const char kProgram[] = "hypermeridian-affine";

const char kSynopsis[] =
    "Usage: hypermeridian-affine COLLECTION [--step S | --steps FROM TO COUNT]\n"
    "                            (--points FILE | --hypermeridian) [--project X Y Z Q]\n"
    "                            [--format csv|obj] [-o FILE] [--quiet]\n";

const char kDescription[] =
    "Applies the affine collection file COLLECTION to a figure of 4-space points at one or\n"
    "more step values and writes the mapped points as CSV, or slid into 3-space along a\n"
    "projection vector as CSV or Wavefront OBJ.";

const char kFooter[] =
    "Steps: --steps FROM TO COUNT maps the figure at the COUNT values\n"
    "  FROM + (TO - FROM) * i / (COUNT - 1), i = 0 .. COUNT - 1, computed in double and\n"
    "  rounded to float, the last being TO itself (COUNT 1 gives FROM); without --steps\n"
    "  the one step is --step S (default 0).\n"
    "\n"
    "Points file: one point a line, four decimal numbers separated by spaces or a comma;\n"
    "  an empty or blank line ends a group; a line whose first non-blank character is #\n"
    "  is a comment, and # after the numbers starts one. At most 90 groups of 90 points.\n"
    "  FILE - is standard input.\n"
    "\n"
    "Output: CSV step,group,point,x,y,z,q (groups and points numbered from 0); with\n"
    "  --project, CSV step,group,point,x,y,z or OBJ (one object per step, one polyline\n"
    "  per group). Floats are written shortest round trip. Reports (the loader's lines\n"
    "  and a \"Matrix of Affine\" print per step) go to standard error.\n"
    "\n"
    "Exit status: 0 done; 1 a problem with the collection or the points (found before\n"
    "  any data is written) or with writing the output; 2 a usage error. A failed run\n"
    "  leaves -o FILE untouched.";

// A strict int of at least 1: decimal digits only.
bool parseCount(const std::string& text, int& value) {
    if (text.empty() || text.size() > 10) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (parsed < 1 || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

std::string usage(const std::string& problem) {
    return std::string(kProgram) + ": " + problem + "\n" + kSynopsis +
           "Run with --help for more information.\n";
}

// One float option value, or the usage problem it makes.
bool convert(const char* option, const std::string& text, float& value, std::string& problem) {
    const NumberProblem p = parseDecimalFloat(text.data(), text.size(), value);
    if (p == NumberProblem::None) {
        return true;
    }
    problem = std::string(option) + ": '" + escaped(text) + "' " + numberProblemText(p);
    return false;
}

// The help in this program's own shape: the synopsis as the usage line, and each option with its
// value names only (the synopsis already says which options exclude each other).
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string("\n") + kSynopsis;
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string type = option->get_type_name();
        return type.empty() ? std::string() : " " + type;
    }
};

} // namespace

const char* versionText() {
    return "hypermeridian-affine " HM_VERSION;
}

float stepValue(float from, float to, int count, int i) {
    if (count <= 1) {
        return from;
    }
    // The last step is TO itself: where FROM is a billion times TO, FROM + (TO - FROM) loses
    // TO's low digits in the sum.
    if (i == count - 1) {
        return to;
    }
    const double f = from, t = to;
    return static_cast<float>(f + (t - f) * i / (count - 1));
}

ParseOutcome parseOptions(int argc, const char* const* argv, CliOptions& options,
                          std::string& text) {
    CLI::App app{kDescription, kProgram};
    app.footer(kFooter);
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(28);
    app.formatter(formatter);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::Throw);

    std::string step;
    std::vector<std::string> steps, project;
    std::string format = "csv";
    app.add_option("COLLECTION", options.collection, "the affine collection file")
        ->required()
        ->type_name("");
    CLI::Option* one =
        app.add_option("--step", step, "map the figure at the step value S (default 0)")
            ->type_name("S");
    CLI::Option* many =
        app.add_option("--steps", steps, "map it at COUNT evenly spaced step values")
            ->expected(3)
            ->type_name("FROM TO COUNT");
    one->excludes(many);
    CLI::Option* points =
        app.add_option("--points", options.pointsFile, "read the figure from FILE (- for stdin)")
            ->type_name("FILE");
    CLI::Option* samples = app.add_flag("--hypermeridian", options.hypermeridian,
                                        "use the viewer's samples: 41 groups of 21 points");
    points->excludes(samples);
    app.add_option("--project", project, "slide the points into 3-space along (X, Y, Z, Q)")
        ->expected(4)
        ->type_name("X Y Z Q");
    app.add_option("--format", format, "csv (default) or obj (needs --project)")
        ->check(CLI::IsMember({"csv", "obj"}))
        ->type_name("FORMAT");
    app.add_option("-o,--output", options.output, "write the data to FILE (whole or not at all)")
        ->type_name("FILE");
    app.add_flag("--quiet", options.quiet, "no reports on standard error");
    app.set_version_flag("--version", versionText(), "print the version and exit");
    app.set_help_flag("-h,--help", "print this help and exit");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        text = app.help();
        return ParseOutcome::Done;
    } catch (const CLI::CallForVersion&) {
        text = std::string(versionText()) + "\n";
        return ParseOutcome::Done;
    } catch (const CLI::ParseError& e) {
        text = usage(escaped(e.what()));
        return ParseOutcome::Usage;
    }

    std::string problem;
    if (!step.empty() && !convert("--step", step, options.stepFrom, problem)) {
        text = usage(problem);
        return ParseOutcome::Usage;
    }
    options.stepTo = options.stepFrom;
    if (!steps.empty()) {
        if (!convert("--steps FROM", steps[0], options.stepFrom, problem) ||
            !convert("--steps TO", steps[1], options.stepTo, problem)) {
            text = usage(problem);
            return ParseOutcome::Usage;
        }
        if (!parseCount(steps[2], options.stepCount)) {
            text = usage("--steps COUNT: '" + escaped(steps[2]) +
                         "' is not a whole number from 1 to " + std::to_string(INT_MAX));
            return ParseOutcome::Usage;
        }
    }
    if (!points->count() && !options.hypermeridian) {
        text = usage("give the figure: --points FILE or --hypermeridian");
        return ParseOutcome::Usage;
    }
    if (!project.empty()) {
        float v[4];
        const char* names[4] = {"--project X", "--project Y", "--project Z", "--project Q"};
        for (int i = 0; i < 4; ++i) {
            if (!convert(names[i], project[i], v[i], problem)) {
                text = usage(problem);
                return ParseOutcome::Usage;
            }
        }
        if (v[3] == 0) {
            // Sliding along a vector with no q component never reaches q = 0.
            text = usage("--project Q: must not be 0");
            return ParseOutcome::Usage;
        }
        options.shape.project = true;
        options.shape.vector.set(v[0], v[1], v[2], v[3]);
    }
    options.shape.format = format == "obj" ? OutputFormat::Obj : OutputFormat::Csv;
    if (options.shape.format == OutputFormat::Obj && !options.shape.project) {
        text = usage("--format obj needs --project X Y Z Q (OBJ has no fourth coordinate)");
        return ParseOutcome::Usage;
    }
    return ParseOutcome::Run;
}
