// The frame trace and the status line, from the state, the polytope and the section's counts.
#include "hypermeridian-polytope/polytope_trace.h"

#include <cstdio>

#include "common/trace.h"

namespace {

// A coordinate list "(a , b , c)" of floats, -0 written as 0.
void traceFloats(const double* values, int count) {
    traceText("(");
    for (int i = 0; i < count; ++i) {
        // The cast comes before the addition, so a tiny negative double that narrows to -0 is
        // caught too: in floating point -0 + 0 gives +0.
        traceFloat(static_cast<float>(values[i]) + 0.0f);
        // The last pass writes the closing parenthesis, so count must be at least 1; a count of 0
        // would leave the list open.
        traceText(i + 1 < count ? " , " : ")");
    }
}

// `what` carries its own separator. The buffer just holds a 20-digit count, a space, the ten
// characters of "vertices, " and the terminator, 32 in all; a longer word could be cut short.
void traceCount(std::size_t count, const char* what) {
    char text[32];
    std::snprintf(text, sizeof text, "%zu %s", count, what);
    traceText(text);
}

void traceProjection(Projection projection) {
    traceText("Projection ");
    traceText(projectionName(projection));
    if (projection == Projection::Parallel) {
        const double v[4] = {kParallelVector.x, kParallelVector.y, kParallelVector.z,
                             kParallelVector.q};
        traceText(" along ");
        traceFloats(v, 4);
    } else {
        // Both remaining projections look from a point on the fourth axis: q = 2 for the
        // perspective's eye, q = 1 for the stereographic pole.
        const double eye[4] = {0, 0, 0,
                               projection == Projection::Perspective ? kPerspectiveEyeQ : 1};
        traceText(" from ");
        traceFloats(eye, 4);
    }
    traceEnd();
}

} // namespace

// `counts` must come from a scene computed for this same state, since nothing is recomputed here.
// They are written even while the section is hidden.
void writeFrameTrace(const PolytopeState& state, const ShownPolytope& shown,
                     const SectionCounts& counts) {
    traceFrameStart();
    const Polytope& p = shown.polytope;
    traceText("Polytope ");
    traceText(shown.name.c_str());
    traceText(": ");
    traceCount(p.vertices.size(), "vertices, ");
    traceCount(p.edges.size(), "edges, ");
    // The comma after "faces" depends on whether a cell count follows.
    traceCount(p.faceCount(), p.hasCells() ? "faces, " : "faces");
    if (p.hasCells()) {
        traceCount(p.cellCount(), "cells");
    }
    traceEnd();
    for (int row = 0; row < 4; ++row) {
        traceText("Rotation row ");
        traceInt(row + 1);
        traceText(" (x,y,z,q) ");
        traceFloats(state.rotation.m[row], 4);
        traceEnd();
    }
    traceProjection(state.projection);
    traceText("Section q = ");
    traceFloat(state.h + 0.0f);
    traceText(state.showSection == 1 ? " shown: " : " hidden: ");
    traceCount(counts.vertices, "vertices, ");
    traceCount(counts.edges, "edges, ");
    traceCount(counts.faces, "faces");
    traceEnd();
    traceText("Motion steady turn ");
    // The plane and sign are written even when the turn is off, as they are what the next steady
    // turn would use.
    traceText(state.turning == 1 ? "on (" : "off (");
    traceText(planeName(state.lastPlane));
    traceText(state.lastSign > 0 ? " +), sweep " : " -), sweep ");
    traceText(state.sweeping == 1 ? (state.sweepSign > 0 ? "rising" : "falling") : "off");
    traceEnd();
    const double eye[3] = {state.view.eye.x, state.view.eye.y, state.view.eye.z};
    traceText("Eye (x,y,z) ");
    traceFloats(eye, 3);
    traceEnd();
    traceFrameEnd();
}

void statusLine(const PolytopeState& state, const ShownPolytope& shown, char* text,
                std::size_t size) {
    // Stays empty while the section is hidden, so the final format needs no separate case; with h
    // = 0.25 it becomes ", section q = 0.25".
    char section[48] = "";
    if (state.showSection == 1) {
        std::snprintf(section, sizeof section, ", section q = %g",
                      static_cast<double>(state.h + 0.0f));
    }
    const char* motion = state.turning == 1 && state.sweeping == 1 ? ", turning, sweeping"
                         : state.turning == 1                      ? ", turning"
                         : state.sweeping == 1                     ? ", sweeping"
                                                                   : "";
    // snprintf ends the text within `size`, so a long name pushes out the motion first, then the
    // section.
    std::snprintf(text, size, "%s: %s%s%s", shown.name.c_str(), projectionName(state.projection),
                  section, motion);
}
