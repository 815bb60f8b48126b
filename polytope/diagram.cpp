// The inline diagram read into chains, checked for what makes no convex uniform polytope, and
// made: each part by Wythoff's construction (or its alternation), the parts multiplied, the
// grand antiprism cut from the 600-cell.
#include "polytope/diagram.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "common/escape.h"
#include "polytope/complex.h"
#include "polytope/wythoff.h"

namespace {

// A part of the diagram as written, with the character (from 1) of each node and branch.
struct Part {
    // Branch i joins nodes i and i + 1, so a part has one branch fewer than nodes.
    Chain chain;
    // Positions in the whole text, not in the part: in "x x4o3o" the second part has nodes at 3, 5
    // and 7 and branches at 4 and 6. They stay with their nodes when a part is cut, so that
    // messages still point into the text.
    std::vector<std::size_t> nodeAt, branchAt;
};

std::string at(std::size_t character) {
    return "at character " + std::to_string(character);
}

// The byte (or UTF-8 character) at text[i], escaped, in quotes.
std::string shownCharacter(const std::string& text, std::size_t i) {
    std::size_t n = 1;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (bytes[i] >= 0x80) {
        // At least one byte is shown, even if no length is found for a broken sequence.
        n = std::max<std::size_t>(1, escape_detail::utf8Length(bytes, i, text.size()));
    }
    return "'" + escapedText(text.data() + i, n) + "'";
}

// Lower case only: makePolytope folds case for names, but passes a diagram on as typed.
bool isNode(char c) {
    return c == 'x' || c == 'o' || c == 's';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What stands where a node should, as a problem.
std::string notANode(const std::string& text, std::size_t i) {
    // Reached when a part begins with a number, as in "3x".
    if (isDigit(text[i])) {
        return "the branch " + at(i + 1) + " has no node before it";
    }
    if (text[i] == '*') {
        return "'*' " + at(i + 1) + ": only linear diagrams (a chain of nodes) are made";
    }
    return shownCharacter(text, i) + " " + at(i + 1) +
           " is not a node (x ringed, o unringed, s alternated)";
}

// A branch's number at text[i] (a digit), or the problem with it; i moves past it.
std::string readBranch(const std::string& text, std::size_t& i, int& value) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    const std::string digits = text.substr(start, i - start);
    if (i < text.size() && text[i] == '/') {
        // The digits after the slash are gathered just so that the message can show the whole
        // fraction, such as 5/2.
        std::size_t end = i + 1;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        return "the branch " + text.substr(start, end - start) + " " + at(start + 1) +
               " makes a star polytope, which is not convex";
    }
    // Checked before stoi, which throws on a number too big for int; seven digits reach at most
    // 9999999, which fits.
    if (digits.size() > 7) {
        return "the branch " + digits + " " + at(start + 1) + " is too large";
    }
    value = std::stoi(digits);
    if (value < 2) {
        return "the branch " + digits + " " + at(start + 1) +
               " is below 2 (a branch is a whole number from 2; 2 for nodes not joined)";
    }
    if (i == text.size() || text[i] == ' ') {
        return "the branch " + digits + " " + at(start + 1) + " has no node after it";
    }
    // The next character is looked at but not consumed, so after "" the loop in readParts finds a
    // node at i.
    return isNode(text[i]) ? "" : notANode(text, i);
}

// The parts of the text, split at spaces; "" or the first problem.
std::string readParts(const std::string& text, std::vector<Part>& parts) {
    std::size_t i = 0;
    while (true) {
        // Runs of spaces count as one, and those at either end of the text are ignored.
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        Part part;
        while (true) {
            if (!isNode(text[i])) {
                return notANode(text, i);
            }
            part.chain.nodes += text[i];
            part.nodeAt.push_back(i + 1);
            ++i;
            if (i == text.size() || text[i] == ' ') {
                break;
            }
            if (isNode(text[i])) {
                // Here i is the index from 0 of the second node, which is also the position from 1
                // of the first: for "xx3o" i is 1 and the message names characters 1 and 2.
                return "no branch between the nodes " + at(i) + " and " + std::to_string(i + 1);
            }
            if (!isDigit(text[i])) {
                return shownCharacter(text, i) + " " + at(i + 1) +
                       " is neither a branch nor a space between parts";
            }
            // Taken before readBranch, which moves i past the number.
            part.branchAt.push_back(i + 1);
            int branch = 0;
            const std::string problem = readBranch(text, i, branch);
            if (!problem.empty()) {
                return problem;
            }
            part.chain.branches.push_back(branch);
        }
        parts.push_back(part);
    }
    return parts.empty() ? "the diagram is empty" : "";
}

// Writes the part again from its chain, nodes and branches in turn; it needs at least one node.
std::string partText(const Part& p) {
    std::string text(1, p.chain.nodes[0]);
    for (std::size_t i = 0; i < p.chain.branches.size(); ++i) {
        text += std::to_string(p.chain.branches[i]) + p.chain.nodes[i + 1];
    }
    return "the part " + text + " " + at(p.nodeAt[0]);
}

// A part of ringed and unringed nodes cut at its branches of 2, which join nothing.
std::vector<Part> piecesAtTwos(const Part& part) {
    // A piece ends at each 2, and the 2 itself is dropped. "x5o2x6o" becomes x5o, with nodes at 1
    // and 3, and x6o, with nodes at 5 and 7: the same product as "x5o x6o".
    std::vector<Part> pieces(1);
    for (std::size_t i = 0; i < part.chain.nodes.size(); ++i) {
        if (i > 0 && part.chain.branches[i - 1] == 2) {
            pieces.emplace_back();
        } else if (i > 0) {
            pieces.back().chain.branches.push_back(part.chain.branches[i - 1]);
            pieces.back().branchAt.push_back(part.branchAt[i - 1]);
        }
        pieces.back().chain.nodes += part.chain.nodes[i];
        pieces.back().nodeAt.push_back(part.nodeAt[i]);
    }
    return pieces;
}

// The group of each piece of the part between branches of 2 finite; "" or the one that is not.
std::string finiteGroups(const Part& part) {
    const std::vector<int>& b = part.chain.branches;
    std::size_t start = 0;
    // Runs one step past the last branch, so that the last piece is closed as if a 2 followed. For
    // s2s8o the branches are 2 and 8: i = 0 closes a lone node with no branches, and i = 2 closes
    // [8].
    for (std::size_t i = 0; i <= b.size(); ++i) {
        if (i < b.size() && b[i] != 2) {
            continue;
        }
        const std::vector<int> piece(b.begin() + static_cast<std::ptrdiff_t>(start),
                                     b.begin() + static_cast<std::ptrdiff_t>(i));
        // An order of 0 stands for a group that is not finite.
        if (chainGroupOrder(piece) == 0) {
            std::string group;
            for (const int m : piece) {
                group += (group.empty() ? "[" : ",") + std::to_string(m);
            }
            // The piece's branches, start to i - 1, join the nodes start to i, so these two are
            // its ends.
            return "the nodes from character " + std::to_string(part.nodeAt[start]) + " to " +
                   std::to_string(part.nodeAt[i]) + " make the group " + group +
                   "], which is not finite: no polytope (the finite ones are [m], [3,3], [4,3], "
                   "[5,3], [3,3,3], [4,3,3], [3,4,3], [5,3,3] and these backwards)";
        }
        start = i + 1;
    }
    return "";
}

// What keeps a part from making a convex uniform polytope, or "".
std::string partProblem(const Part& part) {
    const std::string& nodes = part.chain.nodes;
    const bool ringed = nodes.find('x') != std::string::npos;
    const bool alternated = nodes.find('s') != std::string::npos;
    // Applied to pieces already cut at 2, this refuses x4o3o2o: the piece x4o3o passes, but the
    // lone o has no ring.
    if (!ringed && !alternated) {
        return partText(part) + " has no ringed node, so makes no polytope";
    }
    if (ringed && alternated) {
        return partText(part) + " mixes ringed (x) and alternated (s) nodes";
    }
    for (std::size_t i = 0; alternated && i + 1 < nodes.size(); ++i) {
        // Only a branch between an s and a node that is not s has to be even. s3s4o3o passes, its
        // 4 being the one such branch; s3o4o3o stops at its first 3.
        if ((nodes[i] == 's') != (nodes[i + 1] == 's') && part.chain.branches[i] % 2 == 1) {
            return "the branch " + std::to_string(part.chain.branches[i]) + " " +
                   at(part.branchAt[i]) +
                   " joins an alternated node to an unringed one: an alternation needs an even "
                   "branch there";
        }
    }
    return finiteGroups(part);
}

// The parts checked, those of ringed nodes cut at their branches of 2; "" or the problem.
std::string checkedParts(const std::string& text, std::vector<Part>& parts) {
    // Reads, counts the nodes, then cuts and checks the pieces in the order written. The count
    // comes before the cutting, so x5o2x6o and x5o x6o both have 4 nodes.
    std::vector<Part> written;
    std::string problem = readParts(text, written);
    std::size_t nodes = 0;
    for (const Part& part : written) {
        nodes += part.chain.nodes.size();
    }
    // After a reading problem the parts are incomplete, so their count would mislead; the first
    // problem is kept instead.
    if (problem.empty() && nodes != 4) {
        return "the diagram has " + std::to_string(nodes) + (nodes == 1 ? " node" : " nodes") +
               "; a polychoron's has 4 in all (x4o3o3o, x x4o3o, x5o x6o)";
    }
    for (const Part& part : written) {
        if (!problem.empty()) {
            break;
        }
        const bool alternated = part.chain.nodes.find('s') != std::string::npos;
        // An alternated part stays whole, as alternating across a branch of 2 is not the product
        // of two alternations: s2s8o is one antiprism.
        for (const Part& piece : alternated ? std::vector<Part>{part} : piecesAtTwos(part)) {
            problem = partProblem(piece);
            if (!problem.empty()) {
                break;
            }
            parts.push_back(piece);
        }
    }
    if (!problem.empty()) {
        return problem;
    }
    // Multiplied as a double, which cannot wrap as an integer could, and done before any vertex is
    // made. Two polygons x2000o give 2000 * 2000 = 4000000, over the limit; exactly kMostVertices
    // is still allowed.
    double vertices = 1;
    for (const Part& part : parts) {
        vertices *= chainVertexCount(part.chain);
    }
    if (vertices > kMostVertices) {
        char count[32];
        std::snprintf(count, sizeof count, "%.0f", vertices);
        return std::string("it has ") + count + " vertices, more than the " +
               std::to_string(static_cast<long>(kMostVertices)) + " a polytope is made with";
    }
    return "";
}

// The 600-cell's vertices less those on two great circles of ten completely orthogonal to each
// other: one through (1, 0, 0, 0) and (phi, 1, 1/phi, 0) / 2, and the one in the plane at right
// angles to it.
Complex grandAntiprism() {
    // Of the 120 vertices 20 are dropped, which leaves 100. The two circles are fixed by
    // coordinates, so this relies on the orientation wythoffComplex gives the 600-cell.
    const Complex cell600 = wythoffComplex(Chain{"ooox", {5, 3, 3}});
    const double phi = (1 + std::sqrt(5.0)) / 2;
    const double a[4] = {1, 0, 0, 0};
    // b is (phi, 1, 1/phi, 0) / 2 less its part along a, at length 1.
    const double length = std::sqrt(1 + 1 / (phi * phi));
    // With 1 / phi about 0.618, length is about 1.176 and b about (0, 0.851, 0.526, 0), a unit
    // vector at right angles to a.
    const double b[4] = {0, 1 / length, 1 / (phi * length), 0};
    std::vector<double> kept;
    for (std::size_t v = 0; v < cell600.vertexCount(); ++v) {
        const double* p = &cell600.points[v * 4];
        // Dividing by the vertex's own length makes the tests below independent of the scale of
        // the complex.
        const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3]);
        const double alongA = p[0] * a[0] / r, alongB = (p[1] * b[1] + p[2] * b[2]) / r;
        // The squared length of the unit vertex's shadow on the plane of a and b: 1 on the first
        // circle, 0 on the second, in between for the vertices kept.
        const double inPlane = alongA * alongA + alongB * alongB;
        if (std::fabs(inPlane - 1) > 1e-9 && inPlane > 1e-9) {
            kept.insert(kept.end(), p, p + 4);
        }
    }
    Complex out;
    if (!hullComplex(kept, 4, out)) {
        // A failed hull leaves its points behind; emptying the complex is what makes polytopeOf
        // report it.
        out = Complex(); // polytopeOf says so
    }
    return out;
}

// Names are in lower case, to match the lowered text. A null diagram marks the shape that is cut
// from another instead of made from a chain.
struct Named {
    const char* name;
    const char* diagram;
};

const Named kNames[] = {
    {"5-cell", "x3o3o3o"},   {"tesseract", "x4o3o3o"},    {"8-cell", "x4o3o3o"},
    {"16-cell", "x3o3o4o"},  {"24-cell", "x3o4o3o"},      {"120-cell", "x5o3o3o"},
    {"600-cell", "x3o3o5o"}, {"snub 24-cell", "s3s4o3o"}, {"grand antiprism", nullptr}};

std::string lowered(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // tolower is undefined for negative values other than EOF, which a plain char may hold for
        // bytes from 0x80, hence the cast.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

// A known name is replaced by its diagram, the diagram is checked in full, and only then is each
// part built and multiplied in.
std::string makePolytope(const std::string& text, Polytope& polytope) {
    polytope = Polytope();
    std::string diagram = text;
    for (const Named& named : kNames) {
        // The whole text has to match, so a name with an extra space is read as a diagram.
        if (lowered(text) == named.name) {
            if (named.diagram == nullptr) {
                return polytopeOf(grandAntiprism(), polytope);
            }
            diagram = named.diagram;
        }
    }
    std::vector<Part> parts;
    const std::string problem = checkedParts(diagram, parts);
    if (!problem.empty()) {
        return problem;
    }
    Complex whole;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Complex piece;
        if (parts[i].chain.nodes.find('s') == std::string::npos) {
            piece = wythoffComplex(parts[i].chain);
        } else {
            const std::string snub = snubComplex(parts[i].chain, piece);
            if (!snub.empty()) {
                return partText(parts[i]) + ": " + snub + ", so makes no uniform polytope";
            }
        }
        // Done for each part before multiplying: an edge of a product is an edge of one factor at
        // a vertex of the other and keeps its length, so the factors must agree for all edges to
        // be equal.
        scaleToUnitEdge(piece);
        // The product so far goes first, which gives the parts their coordinates in the order
        // written.
        whole = i == 0 ? piece : productOf(whole, piece);
    }
    return polytopeOf(whole, polytope);
}
