// The polytope window's frame: batches of what the scene computed, each point in its own colour,
// and the overlay drawn last over it (view/overlay), the legend as two bands whose corners hold
// the scale's three colours, which GL's shading between them reproduces exactly.
#include "hypermeridian-polytope/polytope_frame.h"

#include <GL/freeglut.h>

#include "shell/windows.h"
#include "view/overlay.h"
#include "view/scene_view.h"

namespace {

constexpr int kLegendWidth = 16;
constexpr int kLegendHeight = 200;
// Below the status lines at the top right.
constexpr int kLegendTopGap = 60;
// The title's baseline above the bar's top.
constexpr int kLegendTitleGap = 10;
// The h marker reaches this far left of the bar.
constexpr int kMarkerReach = 8;

void colour(Colour3 c) {
    glColor3f(c.r, c.g, c.b);
}

void emit(GLenum mode, const std::vector<ScenePoint>& points) {
    if (points.empty()) {
        return;
    }
    glBegin(mode);
    for (const ScenePoint& p : points) {
        colour(p.colour);
        glVertex3d(p.at.x, p.at.y, p.at.z);
    }
    glEnd();
}

void drawLegend(int showSection, float h) {
    const LegendLayout bar = legendLayout();
    const int middle = legendRow(bar, 0);
    glBegin(GL_QUADS);
    const int rows[3] = {bar.bottom, middle, bar.top};
    const Colour3 colours[3] = {kColdColour, kMiddleColour, kWarmColour};
    for (int band = 0; band < 2; ++band) {
        colour(colours[band]);
        glVertex3d(bar.left, rows[band], 0);
        glVertex3d(bar.right + 1, rows[band], 0);
        colour(colours[band + 1]);
        glVertex3d(bar.right + 1, rows[band + 1] + 1, 0);
        glVertex3d(bar.left, rows[band + 1] + 1, 0);
    }
    glEnd();
    const char* const values[3] = {"-1", "0", "+1"};
    const int labelRight = bar.left - kMarkerReach - kTextBoxPadding - 2;
    for (int k = 0; k < 3; ++k) {
        // Each value's glyphs centred on its row of the bar.
        const int baseline = rows[k] - (kGlyphAscent - kGlyphDescent) / 2;
        drawTextLines(labelRight - textWidth(values[k]), baseline, &values[k], 1);
    }
    drawTextLines(bar.right + 1 - textWidth(kLegendTitle), bar.top + kLegendTitleGap, &kLegendTitle,
                  1);
    if (showSection == 1) {
        const int at = legendRow(bar, h);
        glLineWidth(2);
        colour(kMiddleColour);
        glBegin(GL_LINES);
        glVertex3d(bar.left - kMarkerReach, at, 0);
        glVertex3d(bar.right + 1, at, 0);
        glEnd();
        glLineWidth(1);
    }
}

} // namespace

const char* const kLegendTitle = "colour: q after the turn";

LegendLayout legendLayout() {
    LegendLayout legend;
    legend.right = kPolytopeWindow.width - kTextMargin - 1;
    legend.left = legend.right - kLegendWidth + 1;
    legend.top = kPolytopeWindow.height - kLegendTopGap;
    legend.bottom = legend.top - kLegendHeight;
    return legend;
}

int legendRow(const LegendLayout& legend, float q) {
    const float held = q < -1 ? -1 : (q > 1 ? 1 : q);
    return legend.bottom + static_cast<int>((held + 1) / 2 * (legend.top - legend.bottom) + 0.5f);
}

void setUpPolytopeGl() {
    glClearColor(kBackgroundColour.r, kBackgroundColour.g, kBackgroundColour.b, 1);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kPolytopeWindow.fovy, kPolytopeWindow.aspect(), kPolytopeWindow.zNear,
                   kPolytopeWindow.zFar);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, kPolytopeWindow.width, kPolytopeWindow.height);
}

void drawPolytopeScene(const Scene& scene, int faded) {
    glLineWidth(faded == 1 ? kFadedEdgeWidth : kEdgeWidth);
    emit(GL_LINES, scene.edges);
    emit(GL_TRIANGLES, scene.faces);
    emit(GL_TRIANGLES, scene.cutFaces);
    glLineWidth(kEdgeWidth);
    emit(GL_LINES, scene.cutEdges);
    glLineWidth(1);
}

void drawPolytopeOverlay(const char* status, int showHelp, int showSection, float h) {
    const int width = kPolytopeWindow.width, height = kPolytopeWindow.height;
    beginOverlay(width, height);
    drawStatusAndKeys(height, status, showHelp, kHelpLines, kHelpLineCount);
    drawLegend(showSection, h);
    endOverlay();
}

void drawPolytopeFrame(const PolytopeState& state, const Scene& scene, const char* status) {
    beginFrame();
    state.view.look();
    drawPolytopeScene(scene, state.showSection);
    drawPolytopeOverlay(status, state.showHelp, state.showSection, state.h);
}
