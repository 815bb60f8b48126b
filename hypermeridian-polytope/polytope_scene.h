// What one frame of the polytope window draws, computed without GL from the state and the
// polytope: the turned vertices, their images in 3-space by the chosen projection, the colour
// of each point by its q, the lit faces and the section. The frame (polytope_frame.h) only emits
// what this holds.
#pragma once

#include <cstddef>
#include <vector>

#include "common/geometry.h"
#include "hypermeridian-polytope/polytope_state.h"
#include "hypermeridian-polytope/shown_polytope.h"
#include "polytope/section.h"

// A point of the picture: where it is drawn and in which colour.
struct ScenePoint {
    Point3 at;
    Colour3 colour;
};

// The colours: the background, and the colour of a point at q (after the turn), running from
// kColdColour at q = -1 through kMiddleColour at 0 to kWarmColour at +1, q outside held at the
// ends. The legend on screen gives the same scale.
constexpr Colour3 kBackgroundColour{0.1f, 0.1f, 0.12f};
constexpr Colour3 kColdColour{0.15f, 0.45f, 1};
constexpr Colour3 kMiddleColour{0.9f, 0.9f, 0.9f};
constexpr Colour3 kWarmColour{1, 0.35f, 0.1f};
Colour3 colourAlongQ(float q);
// c moved `share` of the way to the background: the polytope fades so its section stands out.
Colour3 faded(Colour3 c, float share);
constexpr float kFadeShare = 0.7f;
// The section's edges outline its lit faces in a near black.
constexpr Colour3 kSectionEdgeColour{0.05f, 0.05f, 0.05f};

// A face is lit from behind the camera: its colour times kAmbient + kDiffuse |cos| of the angle
// between its normal and the camera's line of sight `toEye` (from the point looked at to the
// eye), so a face seen edge-on is darker than one facing the camera, whichever side is seen.
constexpr float kAmbient = 0.35f;
constexpr float kDiffuse = 0.65f;
Colour3 lit(Colour3 c, Point3 a, Point3 b, Point3 c3, Point3 toEye);

// Each edge's arc in the stereographic projection is cut into kArcPieces pieces of equal angle,
// and so is each side of a face's triangles; points farther than kFarReach from the origin
// (near the pole, whose image is at infinity) are left out with the pieces that reach them.
constexpr int kArcPieces = 12;
constexpr int kFacePieces = 4;
constexpr float kFarReach = 100;

// The image of a turned point by a projection, and whether it has one (false for the
// perspective's eye and the stereographic pole, for an image not finite, and for one beyond
// kFarReach).
bool projectTurned(Projection projection, Point4 p, Point3& image);

struct Scene {
    std::vector<Point4> turned;        // the polytope's vertices, turned
    std::vector<ScenePoint> edges;     // pairs, for GL_LINES
    std::vector<ScenePoint> faces;     // triangles, when the faces are shown
    Section section;                   // at q = h (PolytopeCutter::cut)
    std::vector<Point4> sectionTurned; // its vertices, turned
    SectionCounts counts;              // of that section
    std::vector<ScenePoint> cutFaces;  // its faces as triangles, when the section is shown
    std::vector<ScenePoint> cutEdges;  // its edges as pairs, when the section is shown
    QRange range;                      // the lowest and highest q of the turned vertices
};

// Fills the scene for the state; the scene's vectors keep their room from frame to frame.
void computeScene(const PolytopeState& state, const ShownPolytope& shown, PolytopeCutter& cutter,
                  Scene& scene);
