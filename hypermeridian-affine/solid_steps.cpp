// Solids, from what a step makes: the figure's images, or a section in its hyperplane's frame.
#include "hypermeridian-affine/solid_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// Turns a step's points into solid parts and solid parts into file bytes. Figures and sections
// take separate ways to the same list of parts, which writeSolid checks and sends to the sink.
// Nothing is kept between calls, and refusals are reported through the result.
std::vector<SolidPart> figureSolid(const Point3* images, const PointSet& set,
                                   const SolidStyle& style) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    if (set.polytope) {
        edges = faceEdges(set);
    } else {
        for (std::size_t g = 0; g < set.groupCount(); ++g) {
            // Testing i + 1 leaves a group of one point without edges; a group holding points 3 to
            // 5 ends at 6 and gives 3-4 and 4-5.
            for (std::size_t i = set.groupBegin(g); i + 1 < set.groupEnds[g]; ++i) {
                edges.emplace_back(static_cast<std::uint32_t>(i),
                                   static_cast<std::uint32_t>(i + 1));
            }
        }
    }
    return frameParts(images, set.points.size(), edges.data(), edges.size(), style);
}

bool sectionSolid(const Section& section, const OutputShape& shape, std::vector<SolidPart>& parts) {
    return sectionParts(section.vertices.data(), section.vertices.size(), section.edges.data(),
                        section.edges.size(), section.faces, shape.edges, shape.solid, parts);
}

void writeSolid(OutputSink& sink, const OutputShape& shape, const std::vector<SolidPart>& parts,
                StepsResult& result) {
    // The file is complete in memory before the sink gets a byte, so an empty or faulty solid
    // writes nothing here.
    const CheckedSolidFile file = checkedSolidFile(parts, shape.format == OutputFormat::Stl);
    if (file.empty) {
        result.outcome = StepsOutcome::EmptySolid;
        return;
    }
    result.fault = file.fault;
    result.part = file.part;
    if (result.fault != MeshFault::None) {
        result.outcome = StepsOutcome::SolidFault;
        return;
    }
    const std::string& bytes = file.bytes;
    // No request exceeds kRoomLimit; the last piece is whatever remains.
    for (std::size_t at = 0; at < bytes.size(); at += OutputSink::kRoomLimit) {
        const std::size_t n = std::min(OutputSink::kRoomLimit, bytes.size() - at);
        char* room = sink.room(n);
        std::memcpy(room, bytes.data() + at, n);
        sink.commit(room + n);
    }
    // The loop never tests for failure, so flush decides the outcome.
    result.outcome = sink.flush() ? StepsOutcome::Written : StepsOutcome::WriteFailed;
}
