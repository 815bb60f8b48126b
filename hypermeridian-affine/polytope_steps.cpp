// Arcs, sections and solids, step by step. The figure is mapped whole at each step (the arcs, the
// section of a polytope and a solid need every vertex at once); what is made of it is written by
// the writers of output.h for the arcs, which are polylines like any other, by solid_steps.h for
// solids, and here for sections.
#include "hypermeridian-affine/polytope_steps.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "affine/figure.h"
#include "affine/point_map.h"
#include "figure_input/off_writer.h"
#include "hypermeridian-affine/solid_steps.h"
#include "polytope/section.h"
#include "polytope/sphere.h"

namespace {

// Room asked of the sink for one row or line. The append functions are given no bound, so whatever
// is written between room() and commit() must fit: a step text from a 32-byte buffer, two integers
// of at most 20 characters and three floats do.
constexpr std::size_t kRowBytes = 256;

// The mapped figure itself checked: finite, and with --unit-sphere off the origin. No
// projection: what is projected is made from it.
bool mappedProblem(const std::vector<Point4>& mapped, const CliOptions& options,
                   const PointSet& set, StepsResult& result) {
    // With projection off, findStepProblem looks only for values that are not finite and, with
    // --unit-sphere, for points left at the origin. The projection is checked later, on the arc
    // points.
    OutputShape unprojected = options.shape;
    unprojected.projection = Projection::None;
    return findStepProblem(mapped.data(), mapped.size(), unprojected, set, options.unitSphere,
                           result);
}

// The figure mapped at one step into `mapped`, with the step's "Matrix of Affine" print; the
// hypermeridian through transformFigure, as the plain step loop maps it.
class StepMapper {
  public:
    // The options, set and collection are held by reference and must outlive the mapper. The
    // buffer is sized once from the set, so for the hypermeridian the set must hold as many points
    // as its Figure, since figurePoints copies without a bound.
    StepMapper(const CliOptions& options, const PointSet& set, const AffineCollection& collection)
        : options_(options), set_(set), collection_(collection), mapped_(set.points.size()) {
        if (options.hypermeridian) {
            figure_.reset(new Figure);
            hypermeridianFigure(*figure_);
            result_.reset(new Figure);
        }
    }

    // Returns the one buffer that each call overwrites, so a caller must be done with one step
    // before asking for the next.
    const std::vector<Point4>& map(float step) {
        // The image is built straight into the heap storage of result_, which keeps a large Figure
        // off the stack. The previous image is replaced without its destructor being run, so
        // Figure must not come to own resources.
        if (figure_) {
            ::new (static_cast<void*>(result_.get()))
                Figure(transformFigure(*figure_, collection_, step));
            figurePoints(*result_, mapped_.data());
        } else {
            const AffineTransform t = composeCollection(collection_, step);
            if (!options_.quiet) {
                t.total.print("Matrix of Affine");
            }
            PointMap(t.total).mapPoints(set_.points.data(), mapped_.data(),
                                        static_cast<int>(mapped_.size()));
        }
        // Scaled in place, after the mapping and before the check in step(), which recognises a
        // point that could not be scaled by its still being at the origin.
        if (options_.unitSphere) {
            scaleToUnitSphere(mapped_.data(), mapped_.data(), mapped_.size());
        }
        return mapped_;
    }

    // Step `s` of the options mapped, with its number and value in `result`; null, with the
    // problem in `result`, when the mapped figure cannot be sliced or joined.
    const std::vector<Point4>* step(int s, StepsResult& result) {
        // Set before the mapping, so that a problem found here or later in the same step by the
        // caller is reported with the right step.
        result.step = s;
        result.stepValue = stepValue(options_.stepFrom, options_.stepTo, options_.stepCount, s);
        const std::vector<Point4>& mapped = map(result.stepValue);
        return mappedProblem(mapped, options_, set_, result) ? nullptr : &mapped;
    }

  private:
    const CliOptions& options_;
    const PointSet& set_;
    const AffineCollection& collection_;
    std::vector<Point4> mapped_;
    // Both stay null unless the hypermeridian is drawn; map() chooses its way by figure_.
    std::unique_ptr<Figure> figure_, result_;
};

// The steps of the options mapped one after another, as the loops over the steps walk them:
// next() is the next step's mapped figure (its number and value in the result), or null once the
// steps are done, the sink has failed or the mapped figure cannot be used (its problem in the
// result); end() flushes what was written and gives the result, Written or WriteFailed when the
// steps ran out.
class MappedSteps {
  public:
    MappedSteps(OutputSink& sink, const CliOptions& options, StepMapper& mapper,
                StepsResult& result)
        : sink_(sink), count_(options.stepCount), mapper_(mapper), result_(result) {}

    const std::vector<Point4>* next() {
        if (next_ >= count_ || sink_.failed()) {
            ranOut_ = true;
            return nullptr;
        }
        return mapper_.step(next_++, result_);
    }

    StepsResult end() {
        const bool flushed = sink_.flush();
        if (ranOut_) {
            result_.outcome = flushed ? StepsOutcome::Written : StepsOutcome::WriteFailed;
        }
        return result_;
    }

  private:
    OutputSink& sink_;
    const int count_;
    StepMapper& mapper_;
    StepsResult& result_;
    int next_ = 0;
    bool ranOut_ = false;
};

// Writes one CSV row at `at` and returns the position after its newline, for commit(). The step
// comes as ready text because it is the same for a whole step and need be formatted only once.
char* appendRow(char* at, const char* step, std::size_t stepLength, std::size_t group,
                std::size_t point, Point3 p) {
    std::memcpy(at, step, stepLength);
    at += stepLength;
    *at++ = ',';
    at = appendInt(at, static_cast<long long>(group));
    *at++ = ',';
    at = appendInt(at, static_cast<long long>(point));
    for (float v : {p.x, p.y, p.z}) {
        *at++ = ',';
        at = appendFloat(at, v);
    }
    *at++ = '\n';
    return at;
}

void writeVertexLines(OutputSink& sink, const std::vector<Point3>& vertices) {
    for (const Point3& p : vertices) {
        char* at = sink.room(kRowBytes);
        *at++ = 'v';
        *at++ = ' ';
        at = appendFloat(at, p.x);
        *at++ = ' ';
        at = appendFloat(at, p.y);
        *at++ = ' ';
        at = appendFloat(at, p.z);
        *at++ = '\n';
        sink.commit(at);
    }
}

// One element line: its letter and vertex numbers from base.
template <typename Numbers>
void writeElement(OutputSink& sink, char letter, const Numbers& numbers, long long base) {
    char* at = sink.room(kRowBytes);
    *at++ = letter;
    sink.commit(at);
    for (const auto n : numbers) {
        at = sink.room(kRowBytes);
        *at++ = ' ';
        at = appendInt(at, base + static_cast<long long>(n));
        sink.commit(at);
    }
    at = sink.room(1);
    *at++ = '\n';
    sink.commit(at);
}

// The section as an OFF file: its vertices and faces as a polytope figure's in 3-space, with the
// count of its faces' edges.
std::string sectionOffText(const Section& s) {
    PointSet piece;
    piece.polytope = true;
    std::vector<float> coordinates;
    for (const Point3& p : s.vertices) {
        piece.points.push_back(Point4{p.x, p.y, p.z, 0});
        coordinates.insert(coordinates.end(), {p.x, p.y, p.z});
    }
    for (const auto& face : s.faces) {
        piece.faceVertices.insert(piece.faceVertices.end(), face.begin(), face.end());
        piece.faceEnds.push_back(piece.faceVertices.size());
    }
    std::string text;
    appendOffText(piece, coordinates.data(), 3, faceEdges(piece).size(), false, text);
    return text;
}

// The section of a polytope at one step in the shape's format.
class SectionWriter {
  public:
    SectionWriter(OutputSink& sink, const OutputShape& shape) : sink_(sink), shape_(shape) {}

    // Called once, before the first step. OFF gets nothing here, since step() begins every section
    // with its own "OFF" line.
    void header() {
        if (shape_.format == OutputFormat::Csv) {
            sink_.text("step,group,point,x,y,z\n");
        } else if (shape_.format == OutputFormat::Obj) {
            sink_.text(shape_.edges
                           ? "# hypermeridian-affine: one object per step, the edges of its "
                             "section\n"
                           : "# hypermeridian-affine: one object per step, the faces of its "
                             "section\n");
        }
    }

    void step(int index, float value, const Section& s) {
        char text[32];
        const std::size_t length = static_cast<std::size_t>(appendFloat(text, value) - text);
        if (shape_.format == OutputFormat::Csv) {
            for (std::size_t i = 0; i < s.vertices.size(); ++i) {
                sink_.commit(appendRow(sink_.room(kRowBytes), text, length, 0, i, s.vertices[i]));
            }
            return;
        }
        if (shape_.format == OutputFormat::Off) {
            sink_.text(sectionOffText(s).c_str());
            return;
        }
        char* at = sink_.room(kRowBytes);
        std::memcpy(at, "o step_", 7);
        at = appendInt(at + 7, index);
        std::memcpy(at, "\n# step ", 8);
        at = appendFloat(at + 8, value);
        *at++ = '\n';
        sink_.commit(at);
        writeVertexLines(sink_, s.vertices);
        const long long base = verticesBefore_ + 1;
        if (!shape_.edges && !s.faces.empty()) {
            for (const auto& face : s.faces) {
                writeElement(sink_, 'f', face, base);
            }
        } else if (!s.edges.empty()) {
            // With --edges, or a section with no faces (a segment): its edges as lines.
            for (const Edge& e : s.edges) {
                writeElement(sink_, 'l', std::vector<std::uint32_t>{e.first, e.second}, base);
            }
        } else if (!s.vertices.empty()) {
            std::vector<std::uint32_t> all(s.vertices.size());
            for (std::size_t i = 0; i < all.size(); ++i) {
                all[i] = static_cast<std::uint32_t>(i);
            }
            writeElement(sink_, 'p', all, base);
        }
        verticesBefore_ += static_cast<long long>(s.vertices.size());
    }

  private:
    OutputSink& sink_;
    const OutputShape& shape_;
    long long verticesBefore_ = 0;
};

// The hyperplane's frame at step `step`.
SectionFrame frameOf(const CliOptions& options, int step) {
    const double normal[4] = {options.sliceNormal[0], options.sliceNormal[1],
                              options.sliceNormal[2], options.sliceNormal[3]};
    return sectionFrame(normal, sliceOffsetAt(options, step));
}

// What of a section is written: CSV its vertices alone, --edges its edges, OFF, OBJ and the
// solids its faces.
PolytopeSlicer::Parts partsWritten(const OutputShape& shape) {
    return shape.format == OutputFormat::Csv ? PolytopeSlicer::Vertices
           : shape.edges                     ? PolytopeSlicer::Edges
                                             : PolytopeSlicer::Faces;
}

FaceList facesOf(const PointSet& set) {
    return {set.faceVertices.data(), set.faceEnds.data(), set.faceCount()};
}

StepsResult writeArcs(OutputSink& sink, const CliOptions& options, const PointSet& set,
                      const AffineCollection& collection) {
    StepsResult result;
    StepMapper mapper(options, set, collection);
    const std::vector<Edge> edges = polytopeEdges(facesOf(set));
    const std::size_t perArc = static_cast<std::size_t>(options.arcs) + 1;
    // The arcs are a figure of their own: a group per edge, written as any polyline is.
    PointSet arcSet;
    arcSet.points.resize(edges.size() * perArc);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        arcSet.groupEnds.push_back((e + 1) * perArc);
    }
    StepWriter writer(sink, options.shape, arcSet);
    MappedSteps steps(sink, options, mapper, result);
    while (const std::vector<Point4>* const at = steps.next()) {
        const int s = result.step;
        const std::vector<Point4>& mapped = *at;
        const float step = result.stepValue;
        const ArcsResult arcs =
            greatCircleArcs(mapped.data(), edges, options.arcs, arcSet.points.data());
        if (arcs.problem != ArcProblem::None) {
            result.outcome = StepsOutcome::ArcEnds;
            result.edge = arcs.edge;
            result.ends[0] = edges[arcs.edge].first;
            result.ends[1] = edges[arcs.edge].second;
            result.antipodal = arcs.problem == ArcProblem::Antipodal;
            result.offSphere = arcs.vertex;
            result.length = arcs.length;
            result.mapped = mapped[arcs.vertex];
            return steps.end();
        }
        if (findStepProblem(arcSet.points.data(), arcSet.points.size(), options.shape, arcSet,
                            false, result)) {
            return steps.end();
        }
        if (s == 0) {
            writer.header();
        }
        writer.beginStep(s, step);
        writer.points(arcSet.points.data(), arcSet.points.size());
        writer.endStep();
    }
    return steps.end();
}

StepsResult writeSections(OutputSink& sink, const CliOptions& options, const PointSet& set,
                          const AffineCollection& collection) {
    StepsResult result;
    std::unique_ptr<PolytopeSlicer> slicer;
    if (set.polytope) {
        slicer.reset(new PolytopeSlicer(
            set.points.size(), facesOf(set),
            CellList{set.cellFaces.data(), set.cellEnds.data(), set.cellCount()}));
        // Faces asked of a polytope whose sections have none: refused before any data.
        if (!slicer->convex() &&
            (options.shape.format == OutputFormat::Off ||
             (options.shape.format == OutputFormat::Obj && !options.shape.edges))) {
            result.outcome = StepsOutcome::NotConvex;
            result.noCells = set.noCells;
            return result;
        }
    }
    StepMapper mapper(options, set, collection);
    SectionWriter sectionWriter(sink, options.shape);
    Section section;
    std::vector<Point3> crossings;
    std::vector<std::size_t> crossingEnds;
    MappedSteps steps(sink, options, mapper, result);
    while (const std::vector<Point4>* const at = steps.next()) {
        const int s = result.step;
        const std::vector<Point4>& mapped = *at;
        const float step = result.stepValue;
        const SectionFrame frame = frameOf(options, s);
        bool empty;
        if (slicer) {
            slicer->slice(mapped.data(), frame, section, partsWritten(options.shape));
            empty = section.vertices.empty();
        } else {
            slicePolylines(mapped.data(), set.groupEnds.data(), set.groupCount(), frame, crossings,
                           crossingEnds);
            empty = crossings.empty();
        }
        if (empty) {
            result.emptySections.emplace_back(s, step);
        }
        if (slicer && options.shape.solidFile()) {
            // One step, refused whole or written whole.
            std::vector<SolidPart> parts;
            if (sectionSolid(section, options.shape, parts)) {
                writeSolid(sink, options.shape, parts, result);
            } else {
                result.outcome = StepsOutcome::NoTube;
            }
            return result;
        }
        if (s == 0) {
            if (slicer) {
                sectionWriter.header();
            } else {
                sink.text("step,group,point,x,y,z\n");
            }
        }
        if (slicer) {
            sectionWriter.step(s, step, section);
            continue;
        }
        char text[32];
        const std::size_t length = static_cast<std::size_t>(appendFloat(text, step) - text);
        for (std::size_t g = 0; g < crossingEnds.size(); ++g) {
            const std::size_t begin = g == 0 ? 0 : crossingEnds[g - 1];
            for (std::size_t i = begin; i < crossingEnds[g]; ++i) {
                sink.commit(
                    appendRow(sink.room(kRowBytes), text, length, g, i - begin, crossings[i]));
            }
        }
    }
    return steps.end();
}

// The projected figure at its one step as a solid.
StepsResult writeFigureSolid(OutputSink& sink, const CliOptions& options, const PointSet& set,
                             const AffineCollection& collection) {
    StepsResult result;
    StepMapper mapper(options, set, collection);
    const std::vector<Point4>* const mapped = mapper.step(0, result);
    if (!mapped ||
        findStepProblem(mapped->data(), mapped->size(), options.shape, set, false, result)) {
        return result;
    }
    std::vector<Point3> images(mapped->size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        projectPoint(options.shape, (*mapped)[i], images[i]);
    }
    writeSolid(sink, options.shape, figureSolid(images.data(), set, options.shape.solid), result);
    return result;
}

} // namespace

StepsResult writeDerivedSteps(OutputSink& sink, const CliOptions& options, const PointSet& set,
                              const AffineCollection& collection) {
    return options.arcs > 0 ? writeArcs(sink, options, set, collection)
           : options.slice  ? writeSections(sink, options, set, collection)
                            : writeFigureSolid(sink, options, set, collection);
}
