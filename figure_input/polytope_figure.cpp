// The polytope library's record and the figure record side by side: a made polytope copied into
// the figure, a read figure's vertices and faces into a record whose cells are found.
#include "figure_input/polytope_figure.h"

#include "polytope/cells.h"
#include "polytope/diagram.h"

std::string makeFigure(const std::string& diagram, PointSet& set) {
    set.clear();
    Polytope made;
    const std::string problem = makePolytope(diagram, made);
    if (!problem.empty()) {
        return problem;
    }
    set.polytope = true;
    set.points = made.vertices;
    set.groupEnds = {set.points.size()};
    set.faceVertices = made.faceVertices;
    set.faceEnds = made.faceEnds;
    set.cellFaces = made.cellFaces;
    set.cellEnds = made.cellEnds;
    return "";
}

std::string completeFigure(PointSet& set) {
    Polytope whole;
    whole.vertices = set.points;
    whole.faceVertices = set.faceVertices;
    whole.faceEnds = set.faceEnds;
    const std::string problem = findCells(whole, kCellTolerance);
    set.cellFaces = std::move(whole.cellFaces);
    set.cellEnds = std::move(whole.cellEnds);
    set.noCells = problem;
    return problem;
}
