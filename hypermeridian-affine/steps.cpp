// The step loop. The input is held once; each step maps it a piece at a time into one buffer
// that lives for the whole run, so memory follows the input and not the number of steps. A
// figure larger than a piece is mapped twice a step (once to check, once to write), which costs
// far less than formatting it and keeps the whole-or-nothing promise without a second copy.
#include "hypermeridian-affine/steps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "affine/point_map.h"
#include "hyper/projection.h"
#include "polytope/sphere.h"

namespace {

// Points mapped at a time: 64 KB, which stays in the cache between mapping and formatting.
constexpr std::size_t kPiece = 4096;

bool isFinite(Point4 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.q);
}

// The first point of the piece (numbered from `first` in the set) that cannot be written.
bool findProblem(const Point4* mapped, std::size_t count, std::size_t first,
                 const OutputShape& shape, const PointSet& set, StepsResult& result,
                 bool unitSphere) {
    for (std::size_t i = 0; i < count; ++i) {
        const bool finite = isFinite(mapped[i]);
        const Point4 p = mapped[i];
        // Scaled onto the sphere, only a point at the origin has length 0.
        const bool atOrigin = unitSphere && p.x == 0 && p.y == 0 && p.z == 0 && p.q == 0;
        Point3 image;
        if (finite && !atOrigin && (!shape.projected() || projectPoint(shape, p, image))) {
            continue;
        }
        const std::size_t index = first + i;
        const auto end = std::upper_bound(set.groupEnds.begin(), set.groupEnds.end(), index);
        result.outcome = finite && atOrigin ? StepsOutcome::AtOrigin : StepsOutcome::NoImage;
        result.group = static_cast<std::size_t>(end - set.groupEnds.begin());
        result.point = index - set.groupBegin(result.group);
        result.mapped = mapped[i];
        result.mappedFinite = finite;
        return true;
    }
    return false;
}

} // namespace

bool findStepProblem(const Point4* mapped, std::size_t count, const OutputShape& shape,
                     const PointSet& set, bool unitSphere, StepsResult& result) {
    return findProblem(mapped, count, 0, shape, set, result, unitSphere);
}

void hypermeridianFigure(Figure& figure) {
    const HypermeridianSampler sampler;
    figure.groupCount = kStripCount;
    for (int i = 0; i < kStripCount; ++i) {
        PointGroup& group = figure.groups[i];
        group.pointCount = kRowCount;
        for (int k = 0; k < kRowCount; ++k) {
            group.points[k] = sampler.sample(i, k);
        }
    }
}

void hypermeridianSet(PointSet& set) {
    const HypermeridianSampler sampler;
    set.clear();
    for (int i = 0; i < kStripCount; ++i) {
        for (int k = 0; k < kRowCount; ++k) {
            set.points.push_back(sampler.sample(i, k));
        }
        set.groupEnds.push_back(set.points.size());
    }
}

void figurePoints(const Figure& figure, Point4* out) {
    for (int g = 0; g < figure.groupCount; ++g) {
        const PointGroup& group = figure.groups[g];
        out = std::copy(group.points, group.points + group.pointCount, out);
    }
}

StepsResult writeSteps(OutputSink& sink, const CliOptions& options, const PointSet& set,
                       const AffineCollection& collection) {
    StepsResult result;
    StepWriter writer(sink, options.shape, set);
    const std::size_t n = set.points.size();
    // The hypermeridian's figure, on the heap (130 KB); its image at each step is mapped whole
    // by transformFigure and copied into the buffer, so its piece is the whole figure.
    std::unique_ptr<Figure> figure;
    if (options.hypermeridian) {
        figure.reset(new Figure);
        hypermeridianFigure(*figure);
    }
    const std::size_t piece = figure ? n : std::min(n, kPiece);
    std::vector<Point4> buffer(piece);
    for (int s = 0; s < options.stepCount && !sink.failed(); ++s) {
        const float step = stepValue(options.stepFrom, options.stepTo, options.stepCount, s);
        PointMap map(Matrix5{});
        if (figure) {
            // Initialised from the returned value, so the image is made on the heap and not in
            // a temporary on the stack.
            const std::unique_ptr<Figure> mapped(
                new Figure(transformFigure(*figure, collection, step)));
            figurePoints(*mapped, buffer.data());
        } else {
            const AffineTransform t = composeCollection(collection, step);
            if (!options.quiet) {
                t.total.print("Matrix of Affine");
            }
            map = PointMap(t.total);
        }
        // A figure of one piece stays in the buffer from the check to the writing; a larger one
        // is mapped again, a piece at a time, as it is written.
        const bool resident = n <= piece;
        // The kernel tells a piece whose images are all finite as it maps it; only a piece it
        // does not, or one that is scaled or projected after it, is looked at point by point.
        const bool kernelChecks = !figure && !options.unitSphere && !options.shape.projected();
        const auto eachPiece = [&](bool mapAgain, const auto& visit) {
            for (std::size_t first = 0; first < n; first += piece) {
                const std::size_t count = std::min(piece, n - first);
                bool finite = false;
                if (!figure && mapAgain) {
                    finite = map.mapPointsFinite(set.points.data() + first, buffer.data(),
                                                 static_cast<int>(count));
                }
                if (mapAgain && options.unitSphere) {
                    scaleToUnitSphere(buffer.data(), buffer.data(), count);
                }
                if (!visit(first, count, kernelChecks && finite)) {
                    return false;
                }
            }
            return true;
        };
        const bool checked =
            eachPiece(true, [&](std::size_t first, std::size_t count, bool writable) {
                return writable || !findProblem(buffer.data(), count, first, options.shape, set,
                                                result, options.unitSphere);
            });
        if (!checked) {
            result.step = s;
            result.stepValue = step;
            sink.flush();
            return result;
        }
        if (s == 0) {
            writer.header();
        }
        writer.beginStep(s, step);
        eachPiece(!resident, [&](std::size_t, std::size_t count, bool) {
            writer.points(buffer.data(), count);
            return true;
        });
        writer.endStep();
    }
    if (!sink.flush()) {
        result.outcome = StepsOutcome::WriteFailed;
    }
    return result;
}
