// Solids, from what a step makes: the figure's images, or a section in its hyperplane's frame.
#include "hypermeridian-affine/solid_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Tubes on the edges and balls at the points.
void addFrame(const Point3* points, std::size_t count, const std::vector<Pair>& edges,
              const SolidStyle& style, std::vector<SolidPart>& parts) {
    SolidPart tubes{"edges", {}}, balls{"vertices", {}};
    addTubes(points, edges.data(), edges.size(), style, tubes.mesh);
    addBalls(points, count, style, balls.mesh);
    parts.push_back(std::move(tubes));
    parts.push_back(std::move(balls));
}

} // namespace

std::vector<SolidPart> figureSolid(const Point3* images, const PointSet& set,
                                   const SolidStyle& style) {
    std::vector<Pair> edges;
    if (set.polytope) {
        edges = faceEdges(set);
    } else {
        for (std::size_t g = 0; g < set.groupCount(); ++g) {
            for (std::size_t i = set.groupBegin(g); i + 1 < set.groupEnds[g]; ++i) {
                edges.emplace_back(static_cast<std::uint32_t>(i),
                                   static_cast<std::uint32_t>(i + 1));
            }
        }
    }
    std::vector<SolidPart> parts;
    addFrame(images, set.points.size(), edges, style, parts);
    return parts;
}

bool sectionSolid(const Section& section, const OutputShape& shape, std::vector<SolidPart>& parts) {
    parts.clear();
    // Fewer than four faces bound nothing: a flat section is one face.
    if (section.faces.size() >= 4 && !shape.edges) {
        SolidPart shell{"section", {}};
        addShell(section.vertices.data(), section.vertices.size(), section.faces, shell.mesh);
        parts.push_back(std::move(shell));
        return true;
    }
    if (section.vertices.empty()) {
        return true;
    }
    if (!(shape.solid.tube > 0)) {
        return false;
    }
    addFrame(section.vertices.data(), section.vertices.size(), section.edges, shape.solid, parts);
    return true;
}

void writeSolid(OutputSink& sink, const OutputShape& shape, const std::vector<SolidPart>& parts,
                StepsResult& result) {
    Mesh all;
    for (const SolidPart& part : parts) {
        const MeshFault fault = meshFault(part.mesh);
        if (fault != MeshFault::None) {
            result.outcome = StepsOutcome::SolidFault;
            result.fault = fault;
            result.part = part.name;
            return;
        }
        const std::uint32_t base = static_cast<std::uint32_t>(all.vertices.size());
        all.vertices.insert(all.vertices.end(), part.mesh.vertices.begin(),
                            part.mesh.vertices.end());
        for (const std::uint32_t v : part.mesh.triangles) {
            all.triangles.push_back(base + v);
        }
    }
    if (all.triangles.empty()) {
        result.outcome = StepsOutcome::EmptySolid;
        return;
    }
    const MeshFault together = meshFault(all);
    if (together != MeshFault::None) {
        result.outcome = StepsOutcome::SolidFault;
        result.fault = together;
        result.part.clear();
        return;
    }
    const std::string bytes = shape.format == OutputFormat::Stl ? stlFile(parts) : glbFile(parts);
    for (std::size_t at = 0; at < bytes.size(); at += OutputSink::kRoomLimit) {
        const std::size_t n = std::min(OutputSink::kRoomLimit, bytes.size() - at);
        char* room = sink.room(n);
        std::memcpy(room, bytes.data() + at, n);
        sink.commit(room + n);
    }
    result.outcome = sink.flush() ? StepsOutcome::Written : StepsOutcome::WriteFailed;
}
