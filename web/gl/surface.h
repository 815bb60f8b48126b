// The GL state the programs' drawing calls change, and what those calls come to: draws of
// clip-space points, lines and triangles with a colour at every vertex, which a target (WebGL in
// the page, a recording in the tests) carries out in order. Everything GL would compute on the
// way (matrices, wide lines, shapes, bitmap text) is computed here.
#pragma once

#include <cstdint>
#include <vector>

#include "common/gl_matrix.h"
#include "web/gl/shapes.h"
#include "web/gl/wide_lines.h"

namespace webgl {

using glmath::Matrix4;
using glmath::Vector4;

struct DrawVertex {
    float position[4];      // clip coordinates
    std::uint8_t colour[4]; // as the colour buffer keeps it
};

enum class Primitive { Points, Lines, Triangles };

class DrawTarget {
  public:
    virtual ~DrawTarget() = default;
    virtual void clearColour(float red, float green, float blue, float alpha) = 0;
    virtual void clear(unsigned mask) = 0;
    virtual void depthTest(bool on) = 0;
    virtual void viewport(const Viewport& viewport) = 0;
    virtual void draw(Primitive primitive, const std::vector<DrawVertex>& vertices) = 0;
};

// A colour component as an 8-bit colour buffer stores it: clamped, times 255, rounded.
std::uint8_t colourByte(double component);

class Surface {
  public:
    explicit Surface(DrawTarget& target);

    // The window's size; the viewport starts as the whole window.
    void attach(int width, int height);
    // The drawing buffer's pixels to one window pixel, across and up: 1 while the canvas's
    // backing store is the window's size; more on a high-DPI screen, less where the canvas is
    // shown smaller than the window. The program's viewports, lines and text are in window
    // pixels and are drawn at the buffer's resolution: a 3-pixel line at 2 is 6 buffer pixels
    // across, and each pixel of a glyph a 2x2 square.
    void pixelScale(double across, double up);

    void begin(unsigned mode);
    void vertex(double x, double y, double z);
    void end();
    void colour(float red, float green, float blue);
    void lineWidth(float width);

    void matrixMode(unsigned mode);
    void loadIdentity();
    void pushMatrix();
    void popMatrix();
    void multiply(const Matrix4& m); // onto the current matrix, on the right

    void clearColour(float red, float green, float blue, float alpha);
    void clear(unsigned mask);
    void enable(unsigned capability, bool on);
    void viewport(int x, int y, int width, int height);

    // The shapes in the current model-view matrix and colour; wire ones in the line width.
    void solidMesh(const Mesh& mesh);
    void wireMesh(const Mesh& mesh);

    void rasterPos(double x, double y, double z);
    void bitmapCharacter(unsigned char code);
    void bitmapString(const unsigned char* text);

    // Hands everything queued to the target.
    void flush();

    // For the tests.
    const Matrix4& matrix(unsigned mode) const;
    int depth(unsigned mode) const;

  private:
    struct Vertex {
        ClipPoint clip;
        double colour[3];
    };
    struct Raster {
        bool valid = true;
        double x = 0, y = 0, z = 0; // window coordinates
        double colour[3] = {1, 1, 1};
    };

    std::vector<Matrix4>& stack();
    const Matrix4& modelView() const;
    ClipPoint toClip(double x, double y, double z) const;
    // A shape's vertices in clip space, in the current colour.
    std::vector<Vertex> placed(const Mesh& mesh) const;
    void segment(const Vertex& a, const Vertex& b);
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void queue(Primitive primitive, const Vertex& v);
    void queue(Primitive primitive, const ClipPoint& p, const double colour[3]);
    void changeState(); // a state change the queued draws must not see
    bool unitScale() const;
    Viewport bufferViewport() const; // the viewport in the drawing buffer's pixels

    DrawTarget& target_;
    Viewport viewport_{0, 0, 1, 1}; // in window pixels, as the program gave it
    double scaleX_ = 1, scaleY_ = 1;
    std::vector<Matrix4> modelView_{glmath::identity()};
    std::vector<Matrix4> projection_{glmath::identity()};
    unsigned matrixMode_;
    double colour_[3] = {1, 1, 1};
    double lineWidth_ = 1;
    bool depthTest_ = false;
    bool inBatch_ = false;
    unsigned batchMode_ = 0;
    int batchWidth_ = 1;
    std::vector<Vertex> batch_;
    Raster raster_;

    Primitive pendingPrimitive_ = Primitive::Lines;
    std::vector<DrawVertex> pending_;
};

} // namespace webgl
