// The OFF reader of hypermeridian-affine: files that read, each refused file with the message it
// gives (the file, the line, the word), the 4-D polytopes Debian's geomview ships, and the
// writer's own OFF read back with a face of 2000 vertices on one line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "figure_input/off_reader.h"
#include "hypermeridian-affine/options.h"
#include "hypermeridian-affine/output.h"
#include "hypermeridian-affine/steps.h"
#include "tests/support/input_files.h"

namespace {

using Faces = std::vector<std::vector<std::uint32_t>>;

// Puts the text into a file made by fileOf and runs readOff over it, so each row goes through the
// same stream reading as a file on disk. The set is passed on as the caller left it, which lets a
// test start from one that already holds points.
PointsResult readText(const std::string& text, PointSet& set) {
    std::FILE* file = fileOf(text);
    if (file == nullptr) {
        // An ASSERT macro returns void and cannot be used in a function with a result, so the
        // failure is recorded without stopping and a default result goes back to the caller.
        ADD_FAILURE() << "no temporary file";
        return PointsResult{};
    }
    const PointsResult result = readOff(file, set);
    // readOff leaves the stream open, so it is closed here. The result's line and text are still
    // read by the callers after this.
    std::fclose(file);
    return result;
}

// Unpacks the flat face storage into one list per face, so that a whole set can be compared with a
// row at once. Faces 0 1 2 and 2 1 0 are held as faceVertices 0 1 2 2 1 0 with faceEnds 3 and 6,
// each end being one past the face's last entry.
Faces facesOf(const PointSet& set) {
    Faces faces;
    for (std::size_t f = 0; f < set.faceCount(); ++f) {
        faces.emplace_back(set.faceVertices.begin() + set.faceBegin(f),
                           set.faceVertices.begin() + set.faceEnds[f]);
    }
    return faces;
}

// Compares bytes, not values: 0 and -0 count as different, and a coordinate that is one rounding
// step off is caught. The sizes are compared first, so memcmp never runs past the shorter array.
bool sameBits(const std::vector<Point4>& a, const std::vector<Point4>& b) {
    // An empty vector's data() may be null, which memcmp must not be given even for a length of 0,
    // so two empty vectors are equal before it is called.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point4)) == 0);
}

// Google Test puts this after the last slash of the test's name, as in
// Rows/OffReads.VerticesAndFaces/square. Row names must therefore be unique within their suite and
// hold only letters, digits and underscores.
std::string rowName(const char* name) {
    return name;
}

const std::string kSquare = "4OFF\n4 1 4\n0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 1.5\n4 0 1 2 3\n";
// What kSquare must read as; the rows that only change its line ends or add a cell count expect
// the same values. 1.5 has an exact binary form, so the comparison by bits does not depend on
// rounding.
const std::vector<Point4> kSquareVertices = {p4(0, 0, 0, 0), p4(1, 0, 0, 0), p4(1, 1, 0, 0),
                                             p4(0, 1, 0, 1.5f)};

// Files that read: the vertices (one group) and the faces.
struct ReadRow {
    const char* name;
    std::string text;
    // The coordinates after any division by the divisor, with colours and normals gone. An empty
    // list also means that no group is expected.
    std::vector<Point4> vertices;
    Faces faces;
};

// A row shows as its name, not as its bytes.
void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.name;
}

class OffReads : public testing::TestWithParam<ReadRow> {};

// Each row is read into a set that is not empty, then checked in full: vertices by their bits, the
// group count, the faces and the polytope flag.
TEST_P(OffReads, VerticesAndFaces) {
    const ReadRow& r = GetParam();
    PointSet set;
    // The row nothing_in_it expects no vertices at all, so a reader that added to the set instead
    // of replacing its points would leave 3 here and fail.
    set.points.resize(3); // left over from an earlier read
    const PointsResult result = readText(r.text, set);
    // Stops the row here, since comparing the contents of a refused file would only add noise to
    // the reader's own message.
    ASSERT_EQ(result.outcome, PointsOutcome::Complete) << result.line << ": " << result.what;
    EXPECT_TRUE(sameBits(set.points, r.vertices)) << set.points.size() << " vertices";
    // All vertices of a file form one group, and a file without vertices has no group, not an
    // empty one.
    EXPECT_EQ(set.groupCount(), r.vertices.empty() ? 0u : 1u);
    EXPECT_EQ(facesOf(set), r.faces);
    // Holds for every row, those without faces included: the flag marks what was read by readOff,
    // not whether faces were found.
    EXPECT_TRUE(set.polytope);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OffReads,
    testing::Values(
        ReadRow{"square", kSquare, kSquareVertices, {{0, 1, 2, 3}}},
        ReadRow{"nOFF_and_comments_free_form",
                "# a triangle\nnOFF 4 # dimension\n3 1 0\n\n1 2 3 4 5 6\n7 8\n-1 -2 -3 -4\n"
                "3 2 1 0 255 0 0 # red\n",
                {p4(1, 2, 3, 4), p4(5, 6, 7, 8), p4(-1, -2, -3, -4)},
                {{2, 1, 0}}},
        ReadRow{
            "vertices_only", "4OFF\n2 0 0\n1 1 1 1\n2 2 2 2", {p4(1, 1, 1, 1), p4(2, 2, 2, 2)}, {}},
        ReadRow{"nothing_in_it", "4OFF 0 0 0\n", {}, {}},
        // A vertex colour is four numbers after the coordinates, a normal three, the normal
        // first: read and dropped.
        ReadRow{"vertex_colours",
                "C4OFF\n2 0 0\n1 2 3 4 0.5 0.5 0.5 1\n5 6 7 8 1 0 0 1\n",
                {p4(1, 2, 3, 4), p4(5, 6, 7, 8)},
                {}},
        ReadRow{"vertex_normals", "N4OFF\n1 0 0\n1 2 3 4 0 0 1\n", {p4(1, 2, 3, 4)}, {}},
        ReadRow{"normals_then_colours",
                "CN4OFF\n3 1 3\n1 2 3 4 0 0 1 1 0 0 1\n0 0 0 0 0 1 0 0 1 0 1\n"
                "9 9 9 9 1 0 0 0 0 1 1\n3 0 1 2\n",
                {p4(1, 2, 3, 4), p4(0, 0, 0, 0), p4(9, 9, 9, 9)},
                {{0, 1, 2}}},
        ReadRow{"coloured_nOFF", "CnOFF 4\n1 0 0\n1 2 3 4 1 1 1 1\n", {p4(1, 2, 3, 4)}, {}},
        // 4nOFF: the divisor first; (2 4 6 8) / 2 and (1 0 0 0) / 0.5, each exact.
        ReadRow{"homogeneous_divisor",
                "4nOFF 4\n2 0 0\n2 2 4 6 8\n0.5 1 0 0 0\n",
                {p4(1, 2, 3, 4), p4(2, 0, 0, 0)},
                {}},
        // 1 / 3 and 2 / 3 rounded to float once each, as a float division does.
        ReadRow{"divisor_rounded_once",
                "4nOFF 4\n1 0 0\n3 1 2 -1 0\n",
                {p4(1.0f / 3.0f, 2.0f / 3.0f, -1.0f / 3.0f, 0)},
                {}},
        // Divided as the decimals are, not as their floats: 2e-40 is a subnormal float whose
        // few bits would make 2e-40 / 1e-40 2.000014; as doubles the quotients are exact.
        ReadRow{"a_divisor_below_a_floats_precision",
                "4nOFF 4\n1 0 0\n1e-40 2e-40 -3e-40 1e-40 0\n",
                {p4(2, -3, 1, 0)},
                {}},
        // A coordinate beyond a float's range is in range once divided.
        ReadRow{"a_coordinate_in_range_once_divided",
                "4nOFF 4\n1 0 0\n1e10 1e45 0 0 1e10\n",
                {p4(1e35f, 0, 0, 1)},
                {}},
        ReadRow{"signs_and_points", "4OFF\n1 0 0\n+1.5 .5 5. -0\n", {p4(1.5f, 0.5f, 5, -0.0f)}, {}},
        ReadRow{"an_underflow_kept_as_zero", "4OFF\n1 0 0\n1e-50 2 3 4\n", {p4(0, 2, 3, 4)}, {}},
        // Counts and vertex numbers of any length: leading zeros past 19 digits, and past the
        // eight bytes read at once.
        ReadRow{"whole_numbers_of_many_digits",
                "4OFF\n0000000000000000000003 0000000001 00000000000000000000000000 9\n"
                "0 0 0 0 1 0 0 0 0 1 0 0\n000000003 000000002 0000000000000000000001 00\n",
                {p4(0, 0, 0, 0), p4(1, 0, 0, 0), p4(0, 1, 0, 0)},
                {{2, 1, 0}}},
        ReadRow{"line_ends_CR_only_with_a_comment",
                "# old Mac line ends\r4OFF\r4 1 4\r0 0 0 0\r1 0 0 0\r1 1 0 0\r0 1 0 1.5\r"
                "4 0 1 2 3 # the face\r",
                kSquareVertices,
                {{0, 1, 2, 3}}},
        ReadRow{"line_ends_CRLF",
                "4OFF\r\n4 1 4\r\n0 0 0 0\r\n1 0 0 0\r\n1 1 0 0\r\n0 1 0 1.5\r\n4 0 1 2 3\r\n",
                kSquareVertices,
                {{0, 1, 2, 3}}},
        // The colour ends with the face's line, whatever ends it.
        ReadRow{"face_colours_up_to_CR",
                "4OFF\n3 2 3\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1 2 1 0 0\r3 2 1 0 0 1 0\n",
                {p4(0, 0, 0, 0), p4(1, 0, 0, 0), p4(0, 1, 0, 0)},
                {{0, 1, 2}, {2, 1, 0}}},
        ReadRow{"a_cell_count",
                "4OFF\n4 1 4 1\n0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 1.5\n4 0 1 2 3\n",
                kSquareVertices,
                {{0, 1, 2, 3}}},
        // The cells after the faces, as 4-D tools write them, read and dropped: a tetrahedron
        // of 4OFF, one cell of its 4 faces.
        ReadRow{"a_cell_block",
                "4OFF\n4 4 6 1\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n"
                "3 0 1 2\n3 0 1 3\n3 0 2 3\n3 1 2 3\n4 0 1 2 3 # the one cell\n",
                {p4(0, 0, 0, 0), p4(1, 0, 0, 0), p4(0, 1, 0, 0), p4(0, 0, 1, 0)},
                {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}},
        // A fourth number with more after it on the line is the first vertex's x.
        ReadRow{"one_line",
                "nOFF 4 2 0 0 1 2 3 4 5 6 7 8 # all of it\n",
                {p4(1, 2, 3, 4), p4(5, 6, 7, 8)},
                {}},
        ReadRow{"a_cell_count_before_a_comment",
                "4OFF 1 0 0 1 # cells\n1 2 3 4\n",
                {p4(1, 2, 3, 4)},
                {}},
        ReadRow{"a_face_across_lines",
                "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3\n0\n1 2\n",
                {p4(0, 0, 0, 0), p4(1, 0, 0, 0), p4(0, 1, 0, 0)},
                {{0, 1, 2}}},
        // Words and comments across the reader's 64 KB blocks, and a comment far longer than
        // any line once allowed.
        ReadRow{"words_across_block_edges",
                "#" + std::string(65532, 'x') + "\n4OFF\n1 0 0\n" + std::string(65400, ' ') + "0." +
                    std::string(124, '0') + "1 2 3 4\n",
                {p4(0, 2, 3, 4)},
                {}},
        // The longest word taken: 127 bytes.
        ReadRow{"a_number_of_127_bytes",
                "4OFF\n1 0 0\n0." + std::string(124, '0') + "1 0 0 0\n",
                {p4(0, 0, 0, 0)},
                {}}),
    [](const testing::TestParamInfo<ReadRow>& info) { return rowName(info.param.name); });

// Refused files: the whole message, as the program shows it for a file named poly.off.
struct RefusedRow {
    const char* name;
    std::string text;
    // Compared whole, so any change to the wording, the quoting or the line number in the reader's
    // messages has to be made here too.
    std::string message;
};

// A row shows as its name, not as its bytes.
void PrintTo(const RefusedRow& row, std::ostream* out) {
    *out << row.name;
}

class OffRefused : public testing::TestWithParam<RefusedRow> {};

// Checks both halves of a refusal: the message built from the result, and that the set holds
// nothing afterwards.
TEST_P(OffRefused, NamesTheFileTheLineAndTheWord) {
    const RefusedRow& r = GetParam();
    PointSet set;
    const PointsResult result = readText(r.text, set);
    // A file that ends too early has the same outcome as a bad word; only the message tells them
    // apart.
    EXPECT_EQ(result.outcome, PointsOutcome::BadLine);
    // The name is only text for the message, since the row itself was read from a temporary file.
    EXPECT_EQ(pointsProblemMessage("poly.off", result, "the OFF file"), r.message);
    // Matters most for files that fail late: a_face_cut_short has already given three vertices and
    // a complete face 0 when face 1 runs out, and these must be dropped as well.
    EXPECT_TRUE(set.points.empty() && set.groupEnds.empty() && set.faceVertices.empty() &&
                set.faceEnds.empty())
        << "a refused file hands on nothing";
}

// The ending shared by the messages about a header that is missing, unknown or 3-dimensional.
const std::string kHeaders = "(4OFF, or nOFF or 4nOFF then 4; C and N may come before)";

INSTANTIATE_TEST_SUITE_P(
    Rows, OffRefused,
    testing::Values(
        RefusedRow{"empty", "", "poly.off:1: the file ended where the header 4OFF should be"},
        RefusedRow{"only_a_comment", "# nothing\r\n# yet\r\n\r\n",
                   "poly.off:2: the file ended where the header 4OFF should be"},
        RefusedRow{"three_dimensional", "OFF\n3 1 3\n",
                   "poly.off:1: 'OFF' is a 3-dimensional OFF header: only 4-dimensional ones "
                   "are read " +
                       kHeaders},
        RefusedRow{"three_dimensional_with_colours", "# cube\nCNOFF\n",
                   "poly.off:2: 'CNOFF' is a 3-dimensional OFF header: only 4-dimensional ones "
                   "are read " +
                       kHeaders},
        RefusedRow{"no_header", "16 24 32\n",
                   "poly.off:1: '16' where the header should be: an OFF file without one is "
                   "3-dimensional, and only 4-dimensional ones are read " +
                       kHeaders},
        RefusedRow{"not_off_at_all", "ply\n",
                   "poly.off:1: 'ply' is not the header of a 4-dimensional OFF file " + kHeaders},
        RefusedRow{"prefixes_out_of_order", "NC4OFF\n",
                   "poly.off:1: 'NC4OFF' is not the header of a 4-dimensional OFF file " +
                       kHeaders},
        RefusedRow{"binary", "4OFF BINARY\n",
                   "poly.off:1: binary OFF is not read: 'BINARY' after the header '4OFF' (only "
                   "the text form is)"},
        RefusedRow{"binary_nOFF", "CnOFF BINARY\n",
                   "poly.off:1: binary OFF is not read: 'BINARY' after the header 'CnOFF' (only "
                   "the text form is)"},
        RefusedRow{"binary_after_a_comment", "C4OFF # colours\nBINARY\n",
                   "poly.off:2: binary OFF is not read: 'BINARY' after the header 'C4OFF' (only "
                   "the text form is)"},
        RefusedRow{"texture_coordinates", "STC4OFF\n1 0 0\n",
                   "poly.off:1: texture coordinates (ST) are not read: 'STC4OFF' (two or three "
                   "numbers a vertex cannot be told apart in free form)"},
        RefusedRow{"a_list", "LIST\n{ < a.off }\n",
                   "poly.off:1: geomview's LIST is not read: 'LIST' (give each OFF object as a "
                   "file of its own)"},
        RefusedRow{"a_wrapper", "{ = 4OFF\n0 0 0\n}\n",
                   "poly.off:1: geomview's { } wrapper is not read: '{' (give the OFF object "
                   "alone, as a file of its own)"},
        RefusedRow{"an_appearance_block", "appearance { +edge }\n4OFF\n",
                   "poly.off:1: an appearance block is not read: 'appearance' (give the OFF "
                   "object alone, without it)"},
        RefusedRow{"another_kind_of_object", "4VECT\n",
                   "poly.off:1: '4VECT' is geomview's VECT, "
                   "not an OFF file"},
        RefusedRow{"nOFF_of_5_dimensions", "nOFF\n5\n",
                   "poly.off:2: dimension '5' after 'nOFF': only 4-dimensional OFF files are "
                   "read"},
        RefusedRow{"4nOFF_of_3_dimensions", "4nOFF 3\n",
                   "poly.off:1: dimension '3' after '4nOFF': only 4-dimensional OFF files are "
                   "read"},
        RefusedRow{"a_dimension_that_is_no_number", "nOFF four\n",
                   "poly.off:1: the dimension 'four' is not a whole number"},
        RefusedRow{"a_count_that_is_no_number", "4OFF\n4 x 0\n",
                   "poly.off:2: the face count 'x' is not a whole number"},
        RefusedRow{"a_cell_of_three_faces",
                   "4OFF\n3 1 3 1\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 2\n3 0 0 0\n",
                   "poly.off:7: cell 0's face count '3' is below 4 (a cell needs at least 4 "
                   "faces)"},
        RefusedRow{"a_cell_face_past_the_faces",
                   "4OFF\n3 1 3 1\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 2\n4 0 0 0 1\n",
                   "poly.off:7: cell 0 face 3 of 4 '1' is not below the face count 1"},
        RefusedRow{"cells_cut_short",
                   "4OFF\n3 1 3 2\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 2\n4 0 0 0 0\n",
                   "poly.off:7: the file ended where cell 1's face count should be (the counts "
                   "line says 2 cells)"},
        RefusedRow{"more_after_the_cells",
                   "4OFF\n3 1 3 1\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 2\n4 0 0 0 0\n5\n",
                   "poly.off:8: '5' after the last cell (the counts line says 1 cell)"},
        RefusedRow{"a_count_past_64_bits", "4OFF\n18446744073709551616 0 0\n",
                   "poly.off:2: the vertex count '18446744073709551616' is not a whole number"},
        RefusedRow{"a_face_count_past_64_bits", "4OFF\n1 99999999999999999999 0\n",
                   "poly.off:2: the face count '99999999999999999999' is not a whole number"},
        RefusedRow{"a_cell_count_that_is_no_number", "4OFF\n4 1 4 x\n",
                   "poly.off:2: the cell count 'x' is not a whole number (a fourth number ending "
                   "the counts line is the cell count)"},
        // The vertex numbers are 32-bit: 4294967295 vertices are allowed, one more is not.
        RefusedRow{"the_most_vertices", "4OFF\n4294967295 0 0\n",
                   "poly.off:2: the file ended where vertex 0 x should be (the counts line says "
                   "4294967295 vertices)"},
        RefusedRow{"one_vertex_too_many", "4OFF\n4294967296 0 0\n",
                   "poly.off:2: the vertex count '4294967296' is more than 4294967295"},
        RefusedRow{"a_bad_coordinate", "4OFF\n1 0 0\n1 2 O 4\n",
                   "poly.off:3: vertex 0 z 'O' is not a decimal number"},
        RefusedRow{"a_coordinate_beyond_float", "4OFF\n1 0 0\n1 2 3\n1e39\n",
                   "poly.off:4: vertex 0 q '1e39' is beyond the range of a float"},
        RefusedRow{"too_few_vertices", "4OFF\n2 0 0\n1 2 3 4\n",
                   "poly.off:3: the file ended where vertex 1 x should be (the counts line says "
                   "2 vertices)"},
        RefusedRow{"a_vertex_colour_cut_short", "C4OFF\n1 0 0\n1 2 3 4 1 0 0\n# end\n",
                   "poly.off:4: the file ended where vertex 0 colour a should be (the counts "
                   "line says 1 vertex)"},
        RefusedRow{"a_bad_normal", "N4OFF\n1 0 0\n1 2 3 4 0 x 0\n",
                   "poly.off:3: vertex 0 normal ny 'x' is not a decimal number"},
        RefusedRow{"a_bad_divisor", "4nOFF 4\n1 0 0\n- 1 2 3 4\n",
                   "poly.off:3: vertex 0 divisor '-' is not a decimal number"},
        RefusedRow{"a_divisor_of_0", "4nOFF 4\n1 0 0\n0 1 2 3 4\n",
                   "poly.off:3: vertex 0 divisor '0' is 0: a point at infinity has no place in "
                   "4-space"},
        RefusedRow{"a_quotient_beyond_float", "4nOFF 4\n2 0 0\n1 0 0 0 0\n1e-30 1e30 0 0 0\n",
                   "poly.off:4: vertex 1 x '1e30' over the divisor '1e-30' is beyond the range "
                   "of a float"},
        RefusedRow{"a_vertex_number_past_the_end",
                   "4OFF\n3 1 0\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 3\n",
                   "poly.off:6: face 0 vertex 2 of 3 '3' is not below the vertex count 3"},
        RefusedRow{"a_vertex_number_that_is_no_number",
                   "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 -1 2\n",
                   "poly.off:4: face 0 vertex 1 of 3 '-1' is not a whole number"},
        RefusedRow{"a_face_of_two", "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n2 0 1\n",
                   "poly.off:4: face 0's vertex count '2' is below 3 (a face needs at least 3 "
                   "vertices)"},
        RefusedRow{"a_face_cut_short", "4OFF\n3 2 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1 2\n4 0 1\n",
                   "poly.off:5: the file ended where face 1 vertex 2 of 4 should be (the counts "
                   "line says 2 faces)"},
        RefusedRow{"a_face_missing", kSquare.substr(0, kSquare.size() - 10),
                   "poly.off:6: the file ended where face 0's vertex count should be (the counts "
                   "line says 1 face)"},
        RefusedRow{"a_colour_of_five_numbers",
                   "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1 2 1 1 1 1 1\n",
                   "poly.off:4: face 0: '1' after its vertices and a colour of four numbers"},
        RefusedRow{"a_bad_colour", "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1 2 red\n",
                   "poly.off:4: face 0's colour 'red' is not a decimal number"},
        RefusedRow{"more_than_the_counts_say", kSquare + "3 0 1 2\n",
                   "poly.off:8: '3' after the last face (the counts line says 1 face)"},
        RefusedRow{"lines_counted_over_CR_and_CRLF_alike", "4OFF\r1 0 0\r\n\n\r1 2 3 x\n",
                   "poly.off:5: vertex 0 q 'x' is not a decimal number"},
        RefusedRow{"a_word_longer_than_any_number",
                   "4OFF\n1 0 0\n" + std::string(128, '1') + " 0 0 0\n",
                   "poly.off:3: vertex 0 x '" + std::string(40, '1') +
                       "...' is longer than 127 bytes, which no number is"},
        // Longer than any word, though the number reads: refused wherever it lies.
        RefusedRow{"a_number_longer_than_any_word",
                   "4OFF\n1 0 0\n1." + std::string(126, '0') + " 0 0 0\n",
                   "poly.off:3: vertex 0 x '1." + std::string(38, '0') +
                       "...' is longer than 127 bytes, which no number is"},
        RefusedRow{"a_vertex_number_longer_than_any_word",
                   "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 " + std::string(127, '0') + "1 2\n",
                   "poly.off:4: face 0 vertex 1 of 3 '" + std::string(40, '0') +
                       "...' is longer than 127 bytes, which no number is"},
        // The bytes either side of the digits, '/' and ':', are no digits, with eight bytes or
        // fewer left to read.
        RefusedRow{"a_vertex_number_and_a_colon",
                   "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1: 2 0.5 0.5 0.5\n",
                   "poly.off:4: face 0 vertex 1 of 3 '1:' is not a whole number"},
        RefusedRow{"a_vertex_number_and_a_slash", "4OFF\n3 1 0\n0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1 2/",
                   "poly.off:4: face 0 vertex 2 of 3 '2/' is not a whole number"},
        RefusedRow{"escaped_bytes", "4OFF\n1 0 0\n1 2 3 \x1b[2J\n",
                   "poly.off:3: vertex 0 q '\\x1b[2J' is not a decimal number"}),
    [](const testing::TestParamInfo<RefusedRow>& info) { return rowName(info.param.name); });

// Files read with the edge between the reader's first two reads before each byte of one line:
// a comment before the file, of the length that puts the edge there, and the same vertices,
// faces or message whatever the edge breaks (a word, the blanks after the counts' fourth word,
// a CR from its LF). `line` is the line of interest; `before`, what the file holds ahead of it.
struct EdgeFile {
    const char* name;
    std::string before, line, after;
    std::vector<Point4> vertices; // for a file that reads
    Faces faces;
    std::string message; // for one that is refused ("" if it reads), its lines counted from the
                         // comment
};

const EdgeFile kEdgeFiles[] = {
    // Vertex data that starts on the counts line, after blanks: the fourth word is vertex 0's x.
    {"vertex_data_on_the_counts_line",
     "4OFF\n",
     "3 1 0 1.5      2 3 4\n",
     "5 6 7 8 9 10 11 12\n3 0 1 2\n",
     {p4(1.5f, 2, 3, 4), p4(5, 6, 7, 8), p4(9, 10, 11, 12)},
     {{0, 1, 2}},
     ""},
    // A fourth number ending the counts line is the cell count.
    {"a_cell_count",
     "4OFF\n",
     "3 1 0 12      \r\n",
     "0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1 2\n",
     {p4(0, 0, 0, 0), p4(1, 0, 0, 0), p4(0, 1, 0, 0)},
     {{0, 1, 2}},
     ""},
    {"a_cell_count_that_is_no_number",
     "4OFF\n",
     "3 1 0 x12      \n",
     "0 0 0 0 1 0 0 0 0 1 0 0\n3 0 1 2\n",
     {},
     {},
     "poly.off:3: the cell count 'x12' is not a whole number (a fourth number ending the counts "
     "line is the cell count)"},
    // A face with a colour, and a CRLF line end.
    {"a_face_line",
     "4OFF\n4 2 5\n0 0 0 0 1 0 0 0\n1 1 0 0\n0 1 0 1.5\n",
     "4 0 1 2 3   0.25 0.5 1 1\r\n",
     "3 2 1 0\r\n",
     {p4(0, 0, 0, 0), p4(1, 0, 0, 0), p4(1, 1, 0, 0), p4(0, 1, 0, 1.5f)},
     {{0, 1, 2, 3}, {2, 1, 0}},
     ""},
    // A CR LF broken by the edge ends one line, as the next line's number shows.
    {"a_line_ending_in_CR_LF",
     "4OFF\n2 0 0\n",
     "1 2 3 4     \r\n",
     "5 6 7 y\n",
     {},
     {},
     "poly.off:5: vertex 1 q 'y' is not a decimal number"},
    {"a_face_line_with_a_vertex_past_the_end",
     "4OFF\n3 1 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n",
     "3 0 1 1234567890123   \r\n",
     "",
     {},
     {},
     "poly.off:7: face 0 vertex 2 of 3 '1234567890123' is not below the vertex count 3"},
};

struct EdgeRow {
    const EdgeFile* file;
    std::size_t at; // the edge falls before this byte of the line
};

void PrintTo(const EdgeRow& row, std::ostream* out) {
    *out << row.file->name << " at " << row.at;
}

std::vector<EdgeRow> edgeRows() {
    std::vector<EdgeRow> rows;
    for (const EdgeFile& file : kEdgeFiles) {
        for (std::size_t at = 0; at < file.line.size(); ++at) {
            rows.push_back(EdgeRow{&file, at});
        }
    }
    return rows;
}

class OffBlockEdges : public testing::TestWithParam<EdgeRow> {};

TEST_P(OffBlockEdges, ReadAsIfWhole) {
    const EdgeFile& f = *GetParam().file;
    // "#", the filler, "\n": the comment ends where the file's own first byte is. A comment
    // after the file fills the second read, so that nothing of the first is left where it was.
    const std::size_t comment = kOffFirstRead - GetParam().at - f.before.size();
    const std::string text = "#" + std::string(comment - 2, '-') + "\n" + f.before + f.line +
                             f.after + "#" + std::string(kOffFirstRead, '-') + "\n";
    ASSERT_EQ(text.substr(kOffFirstRead - GetParam().at, f.line.size()), f.line);
    PointSet set;
    const PointsResult result = readText(text, set);
    if (!f.message.empty()) {
        EXPECT_EQ(result.outcome, PointsOutcome::BadLine);
        EXPECT_EQ(pointsProblemMessage("poly.off", result, "the OFF file"), f.message);
        return;
    }
    ASSERT_EQ(result.outcome, PointsOutcome::Complete) << result.line << ": " << result.what;
    EXPECT_TRUE(sameBits(set.points, f.vertices)) << set.points.size() << " vertices";
    EXPECT_EQ(facesOf(set), f.faces);
}

INSTANTIATE_TEST_SUITE_P(Rows, OffBlockEdges, testing::ValuesIn(edgeRows()),
                         [](const testing::TestParamInfo<EdgeRow>& info) {
                             return std::string(info.param.file->name) + "_at_" +
                                    std::to_string(info.param.at);
                         });

// The 4-D polytopes of Debian's geomview, read where the package puts them. The counts are the
// polytopes' own: a regular polytope's vertices, 2-faces and edges as any table of them gives
// (the 24-cell 24, 96, 96; the 120-cell 600, 720, 1200; the 600-cell 120, 1200, 720), the edges
// found from the faces; geomview's first hypercube lists 12 of the 24 squares, which still hold
// all 32 edges, and the trapezoid is a hexahedron of 6 quadrilaterals.
struct PolytopeRow {
    const char* name;
    // Relative to geomview's geom directory, which the test puts in front.
    const char* path;
    // One faceSize serves the whole file, because all faces of each polytope here have the same
    // number of vertices.
    std::size_t vertices, faces, edges, faceSize;
};

// A row shows as its name, not as its bytes.
void PrintTo(const PolytopeRow& row, std::ostream* out) {
    *out << row.name;
}

class GeomviewPolytopes : public testing::TestWithParam<PolytopeRow> {};

// Reads by path through readOffFile, where the other tests hand readOff an open stream. The
// package has to be installed: nothing here skips, so a file that cannot be read fails its row.
TEST_P(GeomviewPolytopes, Read) {
    const PolytopeRow& r = GetParam();
    PointSet set;
    const std::string path = std::string("/usr/share/geomview/geom/") + r.path;
    const PointsResult result = readOffFile(path.c_str(), set);
    ASSERT_EQ(result.outcome, PointsOutcome::Complete)
        << pointsProblemMessage(path, result, "the OFF file");
    EXPECT_EQ(set.points.size(), r.vertices);
    EXPECT_EQ(set.faceCount(), r.faces);
    // The edges are worked out from the faces, so an edge shared by several faces must count once.
    // The tesseract's 24 squares have 96 sides, and with three squares meeting at each edge that
    // leaves 32. A wrong vertex number in a face would usually upset this count even when the face
    // count is right.
    EXPECT_EQ(faceEdges(set).size(), r.edges);
    for (std::size_t f = 0; f < set.faceCount(); ++f) {
        EXPECT_EQ(set.faceEnds[f] - set.faceBegin(f), r.faceSize) << "face " << f;
    }
}

// Two of the files are called hypercube.off, in different directories; the row names hypercube and
// tesseract keep them apart.
INSTANTIATE_TEST_SUITE_P(
    Rows, GeomviewPolytopes,
    testing::Values(PolytopeRow{"hypercube", "hypercube.off", 16, 12, 32, 4},
                    PolytopeRow{"trapezoid", "trapezoid.4d.off", 8, 6, 12, 4},
                    PolytopeRow{"tesseract", "spherical/hypercube.off", 16, 24, 32, 4},
                    PolytopeRow{"simplex", "spherical/simplex.off", 5, 10, 10, 3},
                    PolytopeRow{"orthoplex", "spherical/orthoplex.off", 8, 32, 24, 3},
                    PolytopeRow{"cell24", "spherical/octaplex.off", 24, 96, 96, 3},
                    PolytopeRow{"cell120", "spherical/dodecaplex.off", 600, 720, 1200, 5},
                    PolytopeRow{"cell600", "spherical/tetraplex.off", 120, 1200, 720, 3}),
    [](const testing::TestParamInfo<PolytopeRow>& info) { return rowName(info.param.name); });

// The writer's 4OFF of a 2000-gon, its face on one line of about 10 KB, read back: the same
// vertices to the bit and the same face.
TEST(OffRoundTrip, AFaceOf2000VerticesOnOneLine) {
    PointSet set;
    std::vector<std::uint32_t> face;
    for (std::uint32_t i = 0; i < 2000; ++i) {
        // The product is a double before the division, so i / 2000 is never taken as a
        // whole-number division, which would give 0 for every vertex.
        const double angle = 2 * 3.141592653589793 * i / 2000;
        // Sines, cosines and multiples of 0.1 mostly have no short decimal form, so they come back
        // to the same bits only if the writer prints enough digits and the reader rounds
        // correctly.
        set.points.push_back(p4(static_cast<float>(std::cos(angle)),
                                static_cast<float>(std::sin(angle)), 0.1f * (i % 7), -0.5f));
        // Runs from 1999 down to 0, so a face that was merely numbered in vertex order, on either
        // side, would not match.
        face.push_back(1999 - i);
    }
    // Ends are one past the last entry, here 2000 for both the group and the face. They are set by
    // hand because no reader filled this set.
    set.groupEnds.push_back(set.points.size());
    set.faceVertices = face;
    set.faceEnds.push_back(face.size());
    set.polytope = true;

    CliOptions options;
    options.shape.format = OutputFormat::Off;
    options.quiet = true;
    AffineCollection identity;
    // The cleared collection has to leave the points as they are; any change to them would show in
    // the comparison by bits at the end.
    identity.clear();
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        // The sink writes through the descriptor beneath the stream, and the block ends its life
        // before the file is read back through that stream.
        OutputSink sink(fileno(out));
        ASSERT_EQ(writeSteps(sink, options, set, identity).outcome, StepsOutcome::Written);
    }
    // The descriptor and the stream share one file position, which the writing left at the end;
    // without this readOff would find nothing to read.
    std::rewind(out);
    PointSet back;
    const PointsResult result = readOff(out, back);
    // The size is taken after the reading, because seeking to the end moves the position readOff
    // starts from.
    std::fseek(out, 0, SEEK_END);
    const long size = std::ftell(out);
    // Closed before the ASSERT below, which would return from the test on failure and leave the
    // file open.
    std::fclose(out);
    ASSERT_EQ(result.outcome, PointsOutcome::Complete) << result.line << ": " << result.what;
    EXPECT_GT(size, 2000 * 5) << "the face line alone is longer than the lines once allowed";
    EXPECT_TRUE(sameBits(back.points, set.points));
    // Exactly one face is expected, with its 2000 numbers in the order they were given.
    EXPECT_EQ(facesOf(back), Faces{face});
}

} // namespace
