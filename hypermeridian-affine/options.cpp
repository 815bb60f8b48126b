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

#include "common/decimal.h"
#include "common/number_text.h"
#include "figure_input/text.h"
#include "polytope/sphere.h"

#ifndef HM_VERSION
// HM_VERSION has to be a string literal, because versionText() joins it to the program's name by
// literal concatenation. With no definition from the build, --version prints "hypermeridian-affine
// unknown".
#define HM_VERSION "unknown"
#endif

namespace {

const char kProgram[] = "hypermeridian-affine";

// Written by hand and used both by usage() and by the help formatter, so an option added in
// declareOptions() shows up here only if it is typed in. The closing newline matters: usage()
// appends its next sentence straight after it.
const char kSynopsis[] =
    "Usage: hypermeridian-affine COLLECTION [--step S | --steps FROM TO COUNT]\n"
    "         (--points FILE [--from-step S] | --off FILE | --polytope DIAGRAM |\n"
    "          --hypermeridian)\n"
    "         [--project X Y Z Q | --perspective D | --stereographic]\n"
    "         [--unit-sphere] [--arcs N | --slice A B C D E|E0:E1]\n"
    "         [--format csv|obj|off|stl|glb] [--edges | --cells]\n"
    "         [--tube R [--ball R] [--sides N]] [-o FILE] [--quiet]\n";

const char kDescription[] =
    "Applies the affine collection file COLLECTION to a figure of 4-space points at one or\n"
    "more step values and writes the mapped points as CSV or 4-D OFF, or projected into\n"
    "3-space as CSV, Wavefront OBJ or OFF, or as a solid in STL or binary glTF.";

// @ON_SPHERE@ below is a placeholder that footerText() has filled in, so this text is not to be
// shown raw. The other figures, such as 12 sides or a ball twice the tube's radius, are plain
// words and have to follow by hand if the defaults in the code change.
const char kFooter[] =
    "Collection file: numbers separated by white space, no comments: the projection\n"
    "  vector (four numbers), the count of entries, then each entry's type and numbers:\n"
    "  1 scale, 2 translate, 3 rotate (five, five and seven numbers), 4, 5, 6 the same\n"
    "  with the step value. See hypermeridian-collection(5) (man hypermeridian-collection).\n"
    "\n"
    "Steps: --steps FROM TO COUNT maps the figure at the COUNT values\n"
    "  FROM + (TO - FROM) * i / (COUNT - 1), i = 0 .. COUNT - 1, computed in double and\n"
    "  rounded to float, the last being TO itself (COUNT 1 gives FROM); without --steps\n"
    "  the one step is --step S (default 0).\n"
    "\n"
    "Points file: one point a line, four decimal numbers separated by spaces or a comma;\n"
    "  an empty or blank line ends a group; a line whose first non-blank character is #\n"
    "  is a comment, and # after the numbers starts one. Any number of groups and points.\n"
    "  A file that starts with the line step,group,point,x,y,z,q is this program's CSV,\n"
    "  read back: one step's rows, or the step S of a many-step file with --from-step S.\n"
    "  FILE - is standard input.\n"
    "\n"
    "OFF file (--off): a 4-D polytope in geomview's OFF: the header 4OFF, or nOFF or\n"
    "  4nOFF then 4 (4nOFF: each vertex led by a homogeneous divisor), after C and N for a\n"
    "  colour and a normal of each vertex (read and dropped); the counts of vertices, faces\n"
    "  and edges (and of cells); each vertex as x y z q; each face as its vertex count and\n"
    "  vertex numbers (from 0), an optional colour after them on its line; then, if the\n"
    "  cells are counted, each cell as its face count and face numbers (read and dropped:\n"
    "  the cells are found from the faces, where a section or --cells needs them, if\n"
    "  they bound a convex polytope); # starts a comment. Free in form, lines of any\n"
    "  length. ST, binary OFF, 3-D OFF, LIST, { } and appearance blocks are refused by\n"
    "  name. The vertices are one group; the faces are kept for OBJ and OFF output.\n"
    "\n"
    "Diagrams (--polytope DIAGRAM): a convex uniform polychoron made whole (vertices,\n"
    "  edges, faces, cells), centred on the origin with circumradius 1, in place of an\n"
    "  OFF file: by name (5-cell, tesseract, 16-cell, 24-cell, 120-cell, 600-cell, snub\n"
    "  24-cell, grand antiprism) or by its Coxeter-Dynkin diagram written inline: x a\n"
    "  ringed node, o an unringed one, s an alternated one, the branch number between\n"
    "  two joined nodes (2 for nodes not joined), a space between the parts of a\n"
    "  product, which take the coordinates in turn. x4o3o3o is the tesseract, x3o3o5o\n"
    "  the 600-cell, x3x3o3o the truncated 5-cell, x5o x6o the 5-6 duoprism, x x5o3o the\n"
    "  dodecahedral prism, s3s4o3o the snub 24-cell, x s2s8o the square antiprismatic\n"
    "  prism. The groups are [3,3,3], [4,3,3], [3,4,3] and [5,3,3], with [3,3], [4,3],\n"
    "  [5,3] and [m] for the parts of a product, each with its mirrors fixed: x3o3o3o has\n"
    "  a vertex at (0, 0, 0, 1), x4o3o3o its vertices at (+-1/2, +-1/2, +-1/2, +-1/2),\n"
    "  x3o3o4o at (+-1, 0, 0, 0) and its turns, x3o4o3o at both, x3o3o5o at those and\n"
    "  the even permutations of (+-phi, +-1, +-1/phi, 0) / 2; x m o has a vertex at\n"
    "  (1, 0); a part written backwards takes its group's mirrors backwards. A diagram\n"
    "  that is malformed, a star (5/2), not finite or not uniform is refused, saying\n"
    "  what is wrong and where. --cells writes each cell: in 4OFF after the faces (the\n"
    "  counts line's fourth number), as its face count and face numbers, as 4-D tools\n"
    "  write them; in OBJ as a group, g cell_N, of its faces.\n"
    "\n"
    "Projections into 3-space (x, y, z written in place of x, y, z, q):\n"
    "  --project X Y Z Q  slide each point along (X, Y, Z, Q) to q = 0: the viewer's;\n"
    "  --perspective D    the central projection from the eye (0, 0, 0, D) onto q = 0:\n"
    "                     x D / (D - q), y D / (D - q), z D / (D - q);\n"
    "  --stereographic    the unit 3-sphere from its pole (0, 0, 0, 1) onto q = 0:\n"
    "                     x / (1 - q), y / (1 - q), z / (1 - q).\n"
    "  A point with no image (in the eye's or the pole's plane) is a problem, as is any\n"
    "  mapped or projected number beyond the range of a float: never written as inf or nan.\n"
    "\n"
    "Polytopes: --unit-sphere scales every mapped point to length 1 (before any projection\n"
    "  or section; a point at the origin is a problem). --arcs N (of a polytope) writes\n"
    "  each edge once as N pieces of equal angle of the great circle through its ends,\n"
    "  which must lie within @ON_SPHERE@ of the unit sphere: N + 1 points, a polyline per edge\n"
    "  (CSV group = edge); its stereographic image is a circular arc or a segment.\n"
    "  --slice A B C D E writes the section by the hyperplane A x + B y + C z + D q = E\n"
    "  (after the map, at each step) in its own x, y, z: origin its point nearest 0, axes\n"
    "  x, y, z, q without the one the normal is largest along, made orthonormal to the\n"
    "  normal in that order (for A = B = C = 0: x, y, z); E0:E1 in place of E moves the\n"
    "  hyperplane from E0 at the first step to E1 at the last, as the step values go. Of\n"
    "  a polytope: vertices where edges cross, edges where faces cross, and, if it is\n"
    "  convex, faces: each cell the hyperplane crosses one face (OFF; OBJ faces, or with\n"
    "  --edges its edges; CSV writes the vertices alone), a file whose faces bound no\n"
    "  convex polytope having edges only; of points or the hypermeridian: the crossings\n"
    "  of each group's polyline as CSV. A section that is empty is said on standard error.\n"
    "\n"
    "Solids (--format stl or glb, one step): the projected figure, or a section, as a\n"
    "  solid to print or to open in Blender. Each edge (a polytope's, or a segment of a\n"
    "  group's polyline) is a tube of radius --tube R with --sides N sides (default 12),\n"
    "  each point a ball of radius --ball R (default twice the tube's, and more than it);\n"
    "  a section that bounds a solid (of a convex polytope) is the closed shell of its\n"
    "  faces, or with --edges its edges and vertices as tubes and balls, as is a section\n"
    "  with no inside (a polygon, a segment, a point). Sizes are in the figure's own\n"
    "  units. STL is binary, the triangles of every part; GLB (glTF 2.0) has a node and\n"
    "  a mesh per part: edges, vertices, section. Each solid is checked closed and\n"
    "  manifold before it is written (every side of a triangle is another's, run the\n"
    "  other way; no triangle without area); one that is not is a problem.\n"
    "\n"
    "Output: CSV step,group,point,x,y,z,q (groups and points numbered from 0); projected,\n"
    "  CSV step,group,point,x,y,z, or OBJ (one object per step, one polyline per group;\n"
    "  a polytope's faces as f records, or with --edges its edges as l records, or with\n"
    "  --cells a group of faces a cell). OFF (one step of a polytope): 4OFF with the\n"
    "  mapped points, or OFF with their projection, and the faces (and with --cells, in\n"
    "  4OFF, the cells); OFF holds no polylines, so it is refused for --points\n"
    "  and --hypermeridian (CSV and OBJ keep their groups' polylines). STL and GLB: see\n"
    "  Solids. Floats are written shortest round trip. Reports (the loader's lines and a\n"
    "  \"Matrix of Affine\" print per step) go to standard error.\n"
    "\n"
    "Exit status: 0 done; 1 a problem with the collection or the points (found before\n"
    "  any data is written), a point that cannot be written, or a failed write; 2 a usage\n"
    "  error. A failed run leaves -o FILE untouched. Each step is checked whole before it\n"
    "  is written: on standard output, a point refused at step N leaves steps 0 to N - 1.";

// A strict int of at least 1: decimal digits only.
bool parseCount(const std::string& text, int& value) {
    // Ten characters hold every value up to INT_MAX (2147483647) and keep strtoll far from
    // overflow, so its result needs no errno check. Leading zeros count towards the limit:
    // "0000000012" is 12, but the same with one more zero is refused.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    // strtoll alone would skip leading blanks, take a sign and stop quietly at the first other
    // character, reading "12x" as 12. Checking each character first leaves it nothing but digits.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    // The range is tested while the number is still a long long: "2147483648" passes the length
    // test but would not survive the narrowing to int. "0" is refused here too.
    if (parsed < 1 || parsed > INT_MAX) {
        return false;
    }
    // Written only on success, so after a failure the caller's variable still has its earlier
    // value, such as a default.
    value = static_cast<int>(parsed);
    return true;
}

// The problem comes first, on a line led by the program's name, then the synopsis and the pointer
// to --help. Callers pass the problem without a final newline.
std::string usage(const std::string& problem) {
    return std::string(kProgram) + ": " + problem + "\n" + kSynopsis +
           "Run with --help for more information.\n";
}

// One float option value, or the usage problem it makes.
bool convert(const char* option, const std::string& text, float& value, std::string& problem) {
    // The option argument is only a label for the message, so it may name one part of an option,
    // such as "--project X" or "--slice E0". The problem string is written only on failure, and
    // callers return it as it is.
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
    // Both arguments are ignored: the hand-written synopsis replaces the usage line CLI11 would
    // put together from the declared options.
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string("\n") + kSynopsis;
    }
    // CLI11's own version would add notes such as REQUIRED, Needs and Excludes after the type
    // name. COLLECTION is declared with an empty type name, and the test keeps a stray space from
    // following it.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string type = option->get_type_name();
        return type.empty() ? std::string() : " " + type;
    }
};

// The footer with the tolerance the arcs' check uses.
std::string footerText() {
    return withOnUnitSphereText(kFooter);
}

// "hypermeridian-affine 1.0.0"
const char* versionText() {
    return "hypermeridian-affine " HM_VERSION;
}

} // namespace

float sliceOffsetAt(const CliOptions& options, int i) {
    // The offset goes through the same interpolation as the step values, so hyperplane and map
    // move together: for E0:E1 = 0:1 over 5 steps, step 2 cuts at 0.5. A single E is stored as
    // both ends, which gives the same offset at each step.
    return stepValue(options.sliceOffset, options.sliceOffsetTo, options.stepCount, i);
}

float stepValue(float from, float to, int count, int i) {
    // A count of 1 has to leave here, because the formula below would divide by count - 1 = 0. For
    // larger counts, i is expected to run from 0 to count - 1.
    if (count <= 1) {
        return from;
    }
    // The last step is TO itself: where FROM is a billion times TO, FROM + (TO - FROM) loses
    // TO's low digits in the sum.
    if (i == count - 1) {
        return to;
    }
    // With both ends in double, the product and the quotient are computed in double as well, so no
    // integer division cuts the fraction off. From 0 to 1 with count 5, i = 3 gives 0 + 1 * 3 / 4
    // = 0.75, and the only rounding to float is the final cast.
    const double f = from, t = to;
    return static_cast<float>(f + (t - f) * i / (count - 1));
}

namespace {

// The options' values as CLI11 hands them over, as text: converted and checked by settled().
struct GivenValues {
    bool step = false; // --step, even as an empty word: '' is not 0
    std::string stepText;
    // Empty means the option was not given. Otherwise declareOptions() has made CLI11 insist on
    // exactly three words for steps and four for project, which is why the settling functions
    // index them without a size check.
    std::vector<std::string> steps, project;
    bool figure = false; // --points, --off, --polytope or --hypermeridian
    // This flag and the others beside a text member are filled by parseOptions() from the option's
    // count after the parse. A text alone could not tell an option left out from one given an
    // empty word.
    bool fromStep = false;
    std::string fromStepText;
    bool perspective = false;
    std::string perspectiveText;
    // Needs no text beside it: CLI11 sets this bool directly when the flag is given.
    bool stereographic = false;
    // Stays "csv" when --format is absent, so settledShape() can check and map the word without
    // asking whether it was given.
    std::string format = "csv";
    bool arcs = false;
    std::string arcsText;
    // Empty or exactly five words: A, B, C, D and then E, which may be a pair E0:E1. That colon is
    // one reason the words cannot be bound to floats directly.
    std::vector<std::string> slice;
    bool tube = false, ball = false, sides = false;
    std::string tubeText, ballText, sidesText;
};

// --tube, --ball and --sides into the shape's solid style: "" or the usage problem.
std::string settledSolid(const GivenValues& given, CliOptions& options) {
    // The radii and the number of sides are checked first, then whether the rest of the command
    // line can yield a solid at all. This relies on the steps, projection, format, slice and arcs
    // already being settled in options, so it runs as the last check.
    std::string problem;
    SolidStyle& style = options.shape.solid;
    // For csv, obj and off the three options have nothing to shape, so giving one is a usage error
    // and not silently ignored. Without them the function ends here and the style keeps its
    // defaults.
    if (!options.shape.solidFile()) {
        return given.tube || given.ball || given.sides
                   ? "--tube, --ball and --sides shape the solids of --format stl and glb"
                   : "";
    }
    float tube = 0, ball = 0;
    if (given.tube) {
        if (!convert("--tube", given.tubeText, tube, problem)) {
            return problem;
        }
        // Written as a negated comparison so that 0, negative numbers and anything that does not
        // compare as greater are refused by the one test.
        if (!(tube > 0)) {
            return "--tube R: must be more than 0";
        }
    }
    // The default is worked out from the tube before --ball is looked at, so an explicit radius
    // simply overwrites it. Without --tube both are 0, but --ball cannot be given then, since
    // declareOptions() makes it need --tube.
    ball = static_cast<float>(kBallPerTube * tube);
    if (given.ball) {
        if (!convert("--ball", given.ballText, ball, problem)) {
            return problem;
        }
        // Equality is refused as well: --tube 0.05 --ball 0.05 is an error, while --ball 0.06
        // passes.
        if (!(ball > tube)) {
            // A ball no wider than its tubes leaves their ends showing.
            return "--ball R: must be more than the tube's radius " + floatText(tube);
        }
    }
    // parseCount() runs first and writes style.sides, and only then are the bounds tested on the
    // new value. Three is the least number of sides that encloses an area. Without --sides the
    // whole test is skipped and the style's default stands.
    if (given.sides && (!parseCount(given.sidesText, style.sides) || style.sides < 3 ||
                        style.sides > kMostSides)) {
        return "--sides N: '" + escaped(given.sidesText) + "' is not a whole number from 3 to " +
               std::to_string(kMostSides);
    }
    // A tube of 0 stored here means that --tube was not given. The last check below lets that
    // through only together with --slice.
    style.tube = tube;
    style.ball = ball;
    const char* format = options.shape.format == OutputFormat::Stl ? "stl" : "glb";
    // A section counts as being in 3-space already, because it is written in the hyperplane's own
    // x, y, z. That is why --slice stands in for a projection here.
    if (!options.shape.projected() && !options.slice) {
        return std::string("--format ") + format +
               " needs a projection (--project X Y Z Q, --perspective D or --stereographic) "
               "or --slice: a solid is made in 3-space";
    }
    // It is the count that matters, not which option was used: --steps 0 1 1 is a single step and
    // passes.
    if (options.stepCount > 1) {
        return std::string("--format ") + format + " writes one step (one solid): give --step S";
    }
    if (options.arcs > 0) {
        return std::string("--arcs writes polylines of many points, which --format ") + format +
               " does not make into tubes: --format csv or obj";
    }
    // A section can be written as the closed shell of its faces, which needs no radius. A
    // projected figure is made of tubes alone, so there the radius has to come from the user.
    if (!options.slice && !given.tube) {
        return std::string("--format ") + format +
               " makes the figure's edges tubes: give their radius, --tube R";
    }
    return "";
}

// The steps and the figure's: "" or the usage problem.
std::string settledSteps(const GivenValues& given, CliOptions& options) {
    std::string problem;
    if (given.step && !convert("--step", given.stepText, options.stepFrom, problem)) {
        return problem;
    }
    // Both ends are made equal so that a lone --step, or the default, reads as a range of one
    // value. --steps overwrites both below, and since CLI11 refuses the two options together,
    // neither overrides the other.
    options.stepTo = options.stepFrom;
    if (!given.steps.empty()) {
        if (!convert("--steps FROM", given.steps[0], options.stepFrom, problem) ||
            !convert("--steps TO", given.steps[1], options.stepTo, problem)) {
            return problem;
        }
        // COUNT follows the whole-number rules and not the float rules of FROM and TO, so "5" is
        // taken while "5.0" and "1e2" are refused.
        if (!parseCount(given.steps[2], options.stepCount)) {
            return "--steps COUNT: '" + escaped(given.steps[2]) +
                   "' is not a whole number from 1 to " + std::to_string(INT_MAX);
        }
    }
    // CLI11's exclusions ensure at most one source for the figure, but nothing in them demands
    // one, so that is checked here. Coming after the step values, it is reported only once those
    // are sound.
    if (!given.figure) {
        return "give the figure: --points FILE, --off FILE, --polytope DIAGRAM or "
               "--hypermeridian";
    }
    if (given.fromStep) {
        if (!convert("--from-step", given.fromStepText, options.fromStep.value, problem)) {
            return problem;
        }
        // The separate flag lets --from-step 0 be told from no choice at all, as both leave the
        // value at 0.
        options.fromStep.given = true;
    }
    return "";
}

// The projection and the format: "" or the usage problem.
std::string settledShape(const GivenValues& given, CliOptions& options) {
    std::string problem;
    // The four numbers are collected in a local array and reach options only when all have
    // converted and Q has passed its test, so a half-read vector is never stored.
    if (!given.project.empty()) {
        float v[4];
        const char* names[4] = {"--project X", "--project Y", "--project Z", "--project Q"};
        for (int i = 0; i < 4; ++i) {
            if (!convert(names[i], given.project[i], v[i], problem)) {
                return problem;
            }
        }
        // Reaching q = 0 means taking off q / Q times the vector, hence the division by Q. Along
        // (0, 0, 1, 2) the point (1, 1, 1, 4) loses 4 / 2 = 2 vectors and lands on (1, 1, -1).
        if (v[3] == 0) {
            // Sliding along a vector with no q component never reaches q = 0.
            return "--project Q: must not be 0";
        }
        options.shape.projection = Projection::Along;
        options.shape.vector.set(v[0], v[1], v[2], v[3]);
    }
    if (given.perspective) {
        if (!convert("--perspective", given.perspectiveText, options.shape.eyeQ, problem)) {
            return problem;
        }
        // Only 0 is refused, so the eye may lie on either side of q = 0. For D = 2 a point at q =
        // 1 is scaled by 2 / (2 - 1) = 2.
        if (options.shape.eyeQ == 0) {
            // An eye in the space q = 0 itself sends every point to the origin.
            return "--perspective D: must not be 0 (the eye would lie in q = 0)";
        }
        options.shape.projection = Projection::Perspective;
    }
    // At most one of the three projection blocks runs, since declareOptions() excludes each pair,
    // so their order does not matter. With none given, the projection keeps its default.
    if (given.stereographic) {
        options.shape.projection = Projection::Stereographic;
    }
    const std::string& format = given.format;
    // The comparison is exact, so "OBJ" in capitals is refused. It also has to come before the
    // mapping below, whose last branch would otherwise take any unknown word for csv.
    if (format != "csv" && format != "obj" && format != "off" && format != "stl" &&
        format != "glb") {
        return "--format: '" + escaped(format) + "' is not csv, obj, off, stl or glb";
    }
    options.shape.format = format == "obj"   ? OutputFormat::Obj
                           : format == "off" ? OutputFormat::Off
                           : format == "stl" ? OutputFormat::Stl
                           : format == "glb" ? OutputFormat::Glb
                                             : OutputFormat::Csv;
    return "";
}

// --arcs and --slice: "" or the usage problem.
std::string settledPolytope(const GivenValues& given, CliOptions& options) {
    std::string problem;
    // parseCount() accepts nothing below 1, which lets the later checks read options.arcs > 0 as
    // "--arcs was given".
    if (given.arcs && !parseCount(given.arcsText, options.arcs)) {
        return "--arcs N: '" + escaped(given.arcsText) + "' is not a whole number from 1 to " +
               std::to_string(INT_MAX);
    }
    if (!given.slice.empty()) {
        const char* names[4] = {"--slice A", "--slice B", "--slice C", "--slice D"};
        for (int i = 0; i < 4; ++i) {
            if (!convert(names[i], given.slice[i], options.sliceNormal[i], problem)) {
                return problem;
            }
        }
        // E, or E0:E1: the hyperplane moved over the steps.
        const std::string& e = given.slice[4];
        // The word is split at its first colon: "0:1" gives E0 = 0 and E1 = 1, while "0:1:2"
        // leaves "1:2" for E1, which is not a decimal number.
        const std::size_t colon = e.find(':');
        if (colon == std::string::npos) {
            if (!convert("--slice E", e, options.sliceOffset, problem)) {
                return problem;
            }
            // Equal ends make sliceOffsetAt() return the same E at each step, so later code needs
            // no separate case for a hyperplane that stays put.
            options.sliceOffsetTo = options.sliceOffset;
        } else if (!convert("--slice E0", e.substr(0, colon), options.sliceOffset, problem) ||
                   !convert("--slice E1", e.substr(colon + 1), options.sliceOffsetTo, problem)) {
            return problem;
        }
        // The coefficients are kept as given, not scaled to length 1: 0 0 0 1 0.5 and 0 0 0 2 1
        // both describe q = 0.5. Only when all four are 0 is no direction left.
        const float* n = options.sliceNormal;
        if (n[0] == 0 && n[1] == 0 && n[2] == 0 && n[3] == 0) {
            return "--slice: A, B, C and D are all 0, which is no hyperplane";
        }
        // Set last, once all the numbers are in place, because combined(), cellsProblem() and
        // settledSolid() take this flag as the sign that there is a section.
        options.slice = true;
    }
    return "";
}

// --cells against the rest: "" or the usage problem.
std::string cellsProblem(const CliOptions& options) {
    if (!options.shape.cells) {
        return "";
    }
    if (!options.polytopeFigure()) {
        return "--cells writes a polytope's cells: give --off FILE or --polytope DIAGRAM";
    }
    // CLI11 does not exclude these pairs, as it does --cells with --edges, so they are caught
    // here. The cells belong to the whole polytope, and neither a section nor a set of arcs
    // carries them.
    if (options.slice || options.arcs > 0) {
        return "--cells writes the polytope's own cells, not a section or arcs";
    }
    if (options.shape.format == OutputFormat::Off && options.shape.projected()) {
        return "--cells in OFF writes the 4OFF cell block, which a projected (3-D) OFF has not: "
               "drop the projection, or write obj (each cell a group)";
    }
    // What passes is 4-D OFF or OBJ. The OBJ is a projected one, because combined() has refused
    // OBJ without a projection or a section before calling this function, and a section was
    // refused just above.
    if (options.shape.format != OutputFormat::Off && options.shape.format != OutputFormat::Obj) {
        return "--cells writes OFF's cell block or OBJ groups: --format off or obj";
    }
    return "";
}

// The settled options checked against each other, then the solids' style: "" or the usage
// problem.
std::string combined(const GivenValues& given, CliOptions& options) {
    // The checks stop at the first that fails, so their order decides which message is seen when
    // several things are wrong. The options are fully converted by now, and only the solid style
    // is still open.
    if (options.arcs > 0 && options.shape.format == OutputFormat::Off) {
        return "--arcs writes polylines, which OFF does not hold: --format csv or obj";
    }
    if (options.arcs > 0 && !options.polytopeFigure()) {
        return "--arcs N draws a polytope's edges: give --off FILE or --polytope DIAGRAM";
    }
    // Cutting the polylines of points or of the hypermeridian gives crossings without edges or
    // faces, so only the CSV can hold them.
    if (options.slice && !options.polytopeFigure() && options.shape.format != OutputFormat::Csv) {
        return "--slice of points or the hypermeridian writes its crossings as CSV";
    }
    // A section passes without a projection because it already has three coordinates. It could not
    // have one anyway, since --slice excludes all three projections.
    if (options.shape.format == OutputFormat::Obj && !options.shape.projected() && !options.slice) {
        return "--format obj needs a projection: --project X Y Z Q, --perspective D or "
               "--stereographic (OBJ has no fourth coordinate)";
    }
    if (options.shape.format == OutputFormat::Off && !options.polytopeFigure()) {
        // Written as a bare point cloud, every group's polyline would be lost without a word.
        return "--format off holds faces, not polylines, and the groups of --points and "
               "--hypermeridian are polylines: write them as csv, or as obj with a projection";
    }
    if (options.shape.format == OutputFormat::Off && options.stepCount > 1) {
        return "--format off writes one step (an OFF file holds one object): give --step S";
    }
    // The first of two rules for --edges. In a solid file it chooses tubes over the shell of a
    // polytope's section; a projected figure is drawn as tubes already, so there the flag would
    // choose nothing.
    if (options.shape.edges && options.shape.solidFile() &&
        (!options.slice || !options.polytopeFigure())) {
        return "--edges with --format stl or glb needs --slice of a polytope (--off FILE or "
               "--polytope DIAGRAM; the section's edges as tubes)";
    }
    // Outside the solid formats only the OBJ of a polytope has a choice between faces and edges,
    // whether of the figure or of its section. So --edges with csv or off is refused even for a
    // polytope.
    if (options.shape.edges && !options.shape.solidFile() &&
        (options.shape.format != OutputFormat::Obj || !options.polytopeFigure())) {
        return "--edges needs a polytope (--off FILE or --polytope DIAGRAM) and --format obj "
               "(the edges are the faces')";
    }
    // The cells come before the solid style, so --cells with --format stl is told that the format
    // is wrong before anything is said of a missing --tube.
    const std::string cells = cellsProblem(options);
    return cells.empty() ? settledSolid(given, options) : cells;
}

// The values converted into the record and checked against each other: "" when the options can
// run, or the usage problem, the first found.
std::string settled(const GivenValues& given, CliOptions& options) {
    // Each stage runs only if the one before found nothing, and the order is needed: combined()
    // compares values that the three earlier stages have put into options.
    std::string problem = settledSteps(given, options);
    if (problem.empty()) {
        problem = settledShape(given, options);
    }
    if (problem.empty()) {
        problem = settledPolytope(given, options);
    }
    return problem.empty() ? combined(given, options) : problem;
}

// The options whose use parseOptions reads after the parse.
struct Declared {
    // CLI11 owns these options, so the pointers are valid only as long as the app they were
    // declared on. Here made is --polytope, chosen is --from-step and central is --perspective.
    CLI::Option *one, *points, *off, *made, *chosen, *central, *arcs, *tube, *ball, *sides;
};

// Every option, its help line and what it excludes or needs.
Declared declareOptions(CLI::App& app, CliOptions& options, GivenValues& given) {
    // CLI11 keeps references to the bound variables and writes them during the parse, so options
    // and given have to outlive it. Numbers are bound to text in given, which leaves their
    // conversion to this file's rules and not CLI11's.
    app.add_option("COLLECTION", options.collection, "the affine collection file")
        ->required()
        ->type_name("");
    CLI::Option* one =
        app.add_option("--step", given.stepText, "map the figure at the step value S (default 0)")
            ->type_name("S");
    CLI::Option* many =
        app.add_option("--steps", given.steps, "map it at COUNT evenly spaced step values")
            ->expected(3)
            ->type_name("FROM TO COUNT");
    // CLI11 records an exclusion on both options, so stating each pair once is enough, whichever
    // order the user types them in.
    one->excludes(many);
    CLI::Option* points =
        app.add_option("--points", options.pointsFile, "read the figure from FILE (- for stdin)")
            ->type_name("FILE");
    CLI::Option* samples = app.add_flag("--hypermeridian", options.hypermeridian,
                                        "use the viewer's samples: 41 groups of 21 points");
    CLI::Option* off =
        app.add_option("--off", options.offFile, "read a 4-D polytope from the OFF file FILE")
            ->type_name("FILE");
    CLI::Option* made =
        app.add_option("--polytope", options.diagram,
                       "make the polytope of DIAGRAM (x4o3o3o, x5o x6o) or a name (600-cell)")
            ->type_name("DIAGRAM");
    // Four sources for the figure make six pairs, all listed in these three lines. A new source
    // has to be excluded from each of the others, and parseOptions() has to count it towards
    // given.figure.
    points->excludes(samples);
    off->excludes(points)->excludes(samples);
    made->excludes(points)->excludes(samples)->excludes(off);
    CLI::Option* chosen = app.add_option("--from-step", given.fromStepText,
                                         "take step S of a many-step CSV points file")
                              ->type_name("S")
                              ->needs(points);
    CLI::Option* along = app.add_option("--project", given.project,
                                        "slide the points into 3-space along (X, Y, Z, Q)")
                             ->expected(4)
                             ->type_name("X Y Z Q");
    CLI::Option* central = app.add_option("--perspective", given.perspectiveText,
                                          "project them from the eye (0, 0, 0, D) onto q = 0")
                               ->type_name("D");
    CLI::Option* pole = app.add_flag("--stereographic", given.stereographic,
                                     "project them from the pole (0, 0, 0, 1) onto q = 0");
    along->excludes(central)->excludes(pole);
    central->excludes(pole);
    app.add_flag("--unit-sphere", options.unitSphere,
                 "scale every mapped point to length 1 before projecting");
    CLI::Option* arcOption =
        app.add_option("--arcs", given.arcsText,
                       "each edge of a polytope as N pieces of its great circle")
            ->type_name("N");
    CLI::Option* sliceOption = app.add_option("--slice", given.slice,
                                              "the section by the hyperplane Ax + By + Cz + Dq = E")
                                   ->expected(5)
                                   ->type_name("A B C D E|E0:E1");
    arcOption->excludes(sliceOption);
    // A section is written in coordinates of its own within the hyperplane, so there is no fourth
    // coordinate left to project away.
    sliceOption->excludes(along)->excludes(central)->excludes(pole);
    app.add_option("--format", given.format, "csv (default), obj (projected), off, stl or glb")
        ->type_name("FORMAT");
    app.add_flag("--edges", options.shape.edges,
                 "OBJ: the faces' edges as lines, not faces; STL, GLB: a section's as tubes")
        ->excludes(arcOption);
    // Here the excluded option is looked up by name, so --edges has to be declared before this
    // line: CLI11 throws when it cannot find it.
    app.add_flag("--cells", options.shape.cells, "OFF, OBJ: each cell of a polytope, too")
        ->excludes("--edges");
    CLI::Option* tube =
        app.add_option("--tube", given.tubeText, "STL, GLB: edges as tubes of radius R")
            ->type_name("R");
    CLI::Option* ball = app.add_option("--ball", given.ballText,
                                       "STL, GLB: points as balls of radius R (default 2 tubes')")
                            ->type_name("R")
                            ->needs(tube);
    CLI::Option* sides =
        app.add_option("--sides", given.sidesText, "STL, GLB: sides of a tube or ball (12)")
            ->type_name("N");
    app.add_option("-o,--output", options.output, "write the data to FILE (whole or not at all)")
        ->type_name("FILE");
    app.add_flag("--quiet", options.quiet, "no reports on standard error");
    app.set_version_flag("--version", versionText(), "print the version and exit");
    app.set_help_flag("-h,--help", "print this help and exit");
    // The values fill Declared by position. All are of the same type, so the compiler would not
    // notice two swapped ones, and a change to the struct's order has to be repeated here.
    return {one, points, off, made, chosen, central, arcOption, tube, ball, sides};
}

} // namespace

// On Done, text holds the help or the version; on Usage, the problem with the synopsis; on Run it
// is left alone. After Usage the options may be partly filled, so they are meant for use only when
// the outcome is Run.
ParseOutcome parseOptions(int argc, const char* const* argv, CliOptions& options,
                          std::string& text) {
    CLI::App app{kDescription, kProgram};
    app.footer(footerText());
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(28);
    app.formatter(formatter);
    // CLI11 copies these defaults into an option when it is added, so this has to come before
    // declareOptions(). With Throw, giving --step twice is an error and not a quiet choice of one
    // of the two values.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    GivenValues given;
    const Declared d = declareOptions(app, options, given);

    std::string problem;
    try {
        // Help and version arrive as exceptions that CLI11 derives from ParseError. Their handlers
        // therefore stand before the general one, which would otherwise turn --help into a usage
        // error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        text = app.help();
        return ParseOutcome::Done;
    } catch (const CLI::CallForVersion&) {
        text = std::string(versionText()) + "\n";
        return ParseOutcome::Done;
    } catch (const CLI::ParseError& e) {
        // The message can repeat words from the command line, so it goes through escaped() like
        // the values quoted elsewhere. It is only stored here, and joins the problems found by
        // settled() in one exit below.
        problem = escaped(e.what());
    }
    if (problem.empty()) {
        // The counts say whether an option was given, whatever its value, and are read only after
        // a parse that succeeded. --hypermeridian needs none below, since its flag is bound
        // straight to options.
        given.step = d.one->count() > 0;
        given.figure = d.points->count() > 0 || options.hypermeridian || d.off->count() > 0 ||
                       d.made->count() > 0;
        given.fromStep = d.chosen->count() > 0;
        given.perspective = d.central->count() > 0;
        given.arcs = d.arcs->count() > 0;
        given.tube = d.tube->count() > 0;
        given.ball = d.ball->count() > 0;
        given.sides = d.sides->count() > 0;
        // These two go into options and not into given, and before settled() is called, because
        // its checks ask options itself whether the figure is a polytope.
        options.off = d.off->count() > 0;
        options.made = d.made->count() > 0;
        problem = settled(given, options);
    }
    if (!problem.empty()) {
        text = usage(problem);
        return ParseOutcome::Usage;
    }
    return ParseOutcome::Run;
}
