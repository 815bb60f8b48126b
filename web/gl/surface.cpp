// The GL state machine of the programs' drawing calls, turned into draws a WebGL target can
// carry out. Draws of one kind queue up until something a draw depends on changes, so a frame of
// many small batches reaches the target as a few large ones, in GL's order.
#include "web/gl/surface.h"

#include <GL/gl.h>

#include <cmath>

#include "web/gl/bitmap_text.h"

namespace webgl {
namespace {

// Vertices are transformed on the CPU as they arrive, kept in batch_ from begin to end, and then
// cut by end into segments and triangles that queue appends to pending_. Flush hands pending_ to
// the target; it also runs when the primitive kind changes and before a clear or a viewport,
// depth-test or pixel-scale change. Matrix, colour and line-width changes need no flush, because
// queued vertices already carry their results. Between begin and end, colour still takes effect,
// while matrix, viewport, clear and raster calls are ignored.
constexpr std::size_t kStackLimit = 32; // the depth of Mesa's matrix stacks

} // namespace

// Halves round up: 0.5 becomes floor(128.0) = 128, and 1 becomes floor(255.5) = 255. Clamping
// first keeps the result within a byte.
std::uint8_t colourByte(double component) {
    const double clamped = component < 0 ? 0 : component > 1 ? 1 : component;
    return static_cast<std::uint8_t>(std::floor(clamped * 255 + 0.5));
}

Surface::Surface(DrawTarget& target) : target_(target), matrixMode_(GL_MODELVIEW) {}

void Surface::attach(int width, int height) {
    viewport_ = {0, 0, width, height};
    target_.viewport(bufferViewport());
}

void Surface::pixelScale(double across, double up) {
    // Written as negated comparisons so that NaN is refused along with zero and negative scales.
    // An unchanged scale returns early, so repeated calls do not split the queued draws.
    if (inBatch_ || !(across > 0) || !(up > 0) || (across == scaleX_ && up == scaleY_)) {
        return;
    }
    // Queued wide lines and glyph squares were sized for the old scale, so they must be drawn
    // under the old viewport.
    changeState();
    scaleX_ = across;
    scaleY_ = up;
    target_.viewport(bufferViewport());
}

bool Surface::unitScale() const {
    return scaleX_ == 1 && scaleY_ == 1;
}

Viewport Surface::bufferViewport() const {
    const auto scaled = [](int v, double scale) {
        // Each field is scaled and rounded on its own, halves away from zero: a width of 101 at
        // 1.5 is 151.5 and becomes 152.
        return static_cast<int>(std::lround(v * scale));
    };
    return {scaled(viewport_.x, scaleX_), scaled(viewport_.y, scaleY_),
            scaled(viewport_.width, scaleX_), scaled(viewport_.height, scaleY_)};
}

std::vector<Matrix4>& Surface::stack() {
    return matrixMode_ == GL_PROJECTION ? projection_ : modelView_;
}

const Matrix4& Surface::modelView() const {
    return modelView_.back();
}

const Matrix4& Surface::matrix(unsigned mode) const {
    return mode == GL_PROJECTION ? projection_.back() : modelView_.back();
}

// Counts the pushes still in force: 0 when a stack holds just its initial matrix.
int Surface::depth(unsigned mode) const {
    return static_cast<int>((mode == GL_PROJECTION ? projection_ : modelView_).size()) - 1;
}

// Model-view first, then projection. The result is not divided by w, which leaves clipping and
// perspective interpolation to the target.
ClipPoint Surface::toClip(double x, double y, double z) const {
    const Vector4 eye = glmath::apply(modelView(), {x, y, z, 1});
    const Vector4 clip = glmath::apply(projection_.back(), eye);
    return {clip[0], clip[1], clip[2], clip[3]};
}

void Surface::changeState() {
    flush();
}

void Surface::flush() {
    if (!pending_.empty()) {
        target_.draw(pendingPrimitive_, pending_);
        pending_.clear();
    }
}

void Surface::queue(Primitive primitive, const ClipPoint& p, const double colour[3]) {
    // One draw call carries one kind of primitive, so a change of kind sends the earlier vertices
    // first and keeps the drawing order.
    if (!pending_.empty() && primitive != pendingPrimitive_) {
        flush();
    }
    pendingPrimitive_ = primitive;
    DrawVertex v;
    v.position[0] = static_cast<float>(p.x);
    v.position[1] = static_cast<float>(p.y);
    v.position[2] = static_cast<float>(p.z);
    v.position[3] = static_cast<float>(p.w);
    v.colour[0] = colourByte(colour[0]);
    v.colour[1] = colourByte(colour[1]);
    v.colour[2] = colourByte(colour[2]);
    v.colour[3] = 255;
    pending_.push_back(v);
}

void Surface::queue(Primitive primitive, const Vertex& v) {
    queue(primitive, v.clip, v.colour);
}

void Surface::begin(unsigned mode) {
    if (inBatch_) {
        return; // GL refuses a batch inside a batch
    }
    inBatch_ = true;
    batchMode_ = mode;
    // Fixed here for the whole batch, since lineWidth is ignored until end.
    batchWidth_ = rasterLineWidth(lineWidth_);
    batch_.clear();
}

void Surface::vertex(double x, double y, double z) {
    if (!inBatch_) {
        return;
    }
    // The colour is copied into the vertex, so a colour call between two vertices gives a blend
    // along the edge.
    batch_.push_back({toClip(x, y, z), {colour_[0], colour_[1], colour_[2]}});
}

void Surface::segment(const Vertex& a, const Vertex& b) {
    // Only a one-pixel line at unit scale goes out as a line primitive, because WebGL
    // implementations commonly draw no wider ones. The others become two triangles.
    if (batchWidth_ == 1 && unitScale()) {
        queue(Primitive::Lines, a);
        queue(Primitive::Lines, b);
        return;
    }
    ClipPoint from = a.clip, to = b.clip;
    double ta = 0, tb = 1;
    // Moves the ends to the kept part of the line, with ta and tb as their positions from a to b.
    // With ta = 0.25, a red running from 0 to 1 starts at 0.25 instead of 0.
    if (!clipToNearPlane(from, to, ta, tb)) {
        return;
    }
    // The colour runs along the line as GL interpolates it; across the line it is constant.
    double colourFrom[3], colourTo[3];
    for (int i = 0; i < 3; ++i) {
        colourFrom[i] = a.colour[i] + ta * (b.colour[i] - a.colour[i]);
        colourTo[i] = a.colour[i] + tb * (b.colour[i] - a.colour[i]);
    }
    // The width in the drawing buffer's pixels: a whole number of them, as GL's lines are.
    const int width = rasterLineWidth(batchWidth_ * (scaleX_ + scaleY_) / 2);
    const std::array<ClipPoint, 4> c = wideLineCorners(from, to, width, bufferViewport());
    // Corners 0 and 1 belong to the from end, 2 and 3 to the to end. The two triangles share the
    // diagonal from 0 to 3.
    queue(Primitive::Triangles, c[0], colourFrom);
    queue(Primitive::Triangles, c[1], colourFrom);
    queue(Primitive::Triangles, c[3], colourTo);
    queue(Primitive::Triangles, c[0], colourFrom);
    queue(Primitive::Triangles, c[3], colourTo);
    queue(Primitive::Triangles, c[2], colourTo);
}

void Surface::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    queue(Primitive::Triangles, a);
    queue(Primitive::Triangles, b);
    queue(Primitive::Triangles, c);
}

void Surface::end() {
    if (!inBatch_) {
        return;
    }
    inBatch_ = false;
    const std::size_t n = batch_.size();
    switch (batchMode_) {
    case GL_LINES:
        // Incomplete groups are dropped, here and for triangles and quads: five vertices give
        // segments 0-1 and 2-3, and vertex 4 draws nothing.
        for (std::size_t i = 1; i < n; i += 2) {
            segment(batch_[i - 1], batch_[i]);
        }
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (std::size_t i = 1; i < n; ++i) {
            segment(batch_[i - 1], batch_[i]);
        }
        if (batchMode_ == GL_LINE_LOOP && n > 1) {
            segment(batch_[n - 1], batch_[0]);
        }
        break;
    case GL_TRIANGLES:
        for (std::size_t i = 2; i < n; i += 3) {
            triangle(batch_[i - 2], batch_[i - 1], batch_[i]);
        }
        break;
    case GL_QUADS:
        for (std::size_t i = 3; i < n; i += 4) {
            // The quad is split along the diagonal from its first to its third vertex: 0-1-2 and
            // 0-2-3.
            triangle(batch_[i - 3], batch_[i - 2], batch_[i - 1]);
            triangle(batch_[i - 3], batch_[i - 1], batch_[i]);
        }
        break;
    default:
        break; // a mode the programs do not use draws nothing, as GL draws nothing for a bad one
    }
    batch_.clear();
}

// No batch check here: GL allows colour changes between vertices.
void Surface::colour(float red, float green, float blue) {
    colour_[0] = red;
    colour_[1] = green;
    colour_[2] = blue;
}

void Surface::lineWidth(float width) {
    if (inBatch_ || !(width > 0)) {
        return;
    }
    lineWidth_ = width;
}

void Surface::matrixMode(unsigned mode) {
    if (inBatch_ || (mode != GL_MODELVIEW && mode != GL_PROJECTION)) {
        return;
    }
    matrixMode_ = mode;
}

void Surface::loadIdentity() {
    if (!inBatch_) {
        stack().back() = glmath::identity();
    }
}

void Surface::pushMatrix() {
    std::vector<Matrix4>& s = stack();
    // At the limit a push is ignored. The initial matrix counts towards it, so 31 pushes fit.
    if (!inBatch_ && s.size() < kStackLimit) {
        s.push_back(s.back());
    }
}

void Surface::popMatrix() {
    std::vector<Matrix4>& s = stack();
    // The last matrix stays, so back() on either stack is valid everywhere in this class.
    if (!inBatch_ && s.size() > 1) {
        s.pop_back();
    }
}

void Surface::multiply(const Matrix4& m) {
    if (!inBatch_) {
        // Multiplying on the right means that the transformation given last is applied to a vertex
        // first.
        stack().back() = glmath::product(stack().back(), m);
    }
}

void Surface::clearColour(float red, float green, float blue, float alpha) {
    if (inBatch_) {
        return;
    }
    changeState();
    // Given as the byte it will be stored as, so no rounding of the target's can differ.
    target_.clearColour(colourByte(red) / 255.0f, colourByte(green) / 255.0f,
                        colourByte(blue) / 255.0f, colourByte(alpha) / 255.0f);
}

void Surface::clear(unsigned mask) {
    if (inBatch_) {
        return;
    }
    // Draws queued before the clear must reach the target first, or they would appear on top of
    // the cleared buffer.
    changeState();
    target_.clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
}

void Surface::enable(unsigned capability, bool on) {
    if (inBatch_ || capability != GL_DEPTH_TEST || on == depthTest_) {
        return;
    }
    changeState();
    depthTest_ = on;
    target_.depthTest(on);
}

void Surface::viewport(int x, int y, int width, int height) {
    if (inBatch_ || width < 0 || height < 0) {
        return;
    }
    // Clip coordinates are mapped to pixels when drawn, so queued vertices need the viewport that
    // was current when they were queued.
    changeState();
    viewport_ = {x, y, width, height};
    target_.viewport(bufferViewport());
}

// Transforms each vertex once, however many triangles or segments share it; the mesh's indices
// stay valid for the result.
std::vector<Surface::Vertex> Surface::placed(const Mesh& mesh) const {
    std::vector<Vertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) {
        vertices.push_back({toClip(v[0], v[1], v[2]), {colour_[0], colour_[1], colour_[2]}});
    }
    return vertices;
}

void Surface::solidMesh(const Mesh& mesh) {
    if (inBatch_) {
        return;
    }
    const std::vector<Vertex> vertices = placed(mesh);
    for (const auto& t : mesh.triangles) {
        triangle(vertices[t[0]], vertices[t[1]], vertices[t[2]]);
    }
}

void Surface::wireMesh(const Mesh& mesh) {
    if (inBatch_) {
        return;
    }
    // Shapes are drawn outside begin and end, so the width that segment reads has to be set here.
    batchWidth_ = rasterLineWidth(lineWidth_);
    const std::vector<Vertex> vertices = placed(mesh);
    for (const auto& s : mesh.segments) {
        segment(vertices[s[0]], vertices[s[1]]);
    }
}

void Surface::rasterPos(double x, double y, double z) {
    if (inBatch_) {
        return;
    }
    const ClipPoint c = toClip(x, y, z);
    // A position outside the clip volume is invalid, and text is then skipped until a valid one is
    // set. The coordinates below may divide by a zero w, but they are drawn from only while valid.
    raster_.valid =
        c.w > 0 && std::fabs(c.x) <= c.w && std::fabs(c.y) <= c.w && std::fabs(c.z) <= c.w;
    // Clip to window: with viewport x 0 and width 200, a ratio of 0.5 gives 1.5 * 200 / 2 = 150.
    raster_.x = viewport_.x + (c.x / c.w + 1) * viewport_.width / 2;
    raster_.y = viewport_.y + (c.y / c.w + 1) * viewport_.height / 2;
    raster_.z = (c.z / c.w + 1) / 2;
    for (int i = 0; i < 3; ++i) {
        // Text takes the colour current at this call; later colour changes do not affect it until
        // the next rasterPos.
        raster_.colour[i] = colour_[i];
    }
}

void Surface::bitmapCharacter(unsigned char code) {
    // The viewport sizes are divisors below, so an empty viewport has to stop here.
    if (inBatch_ || !raster_.valid || viewport_.width <= 0 || viewport_.height <= 0) {
        return;
    }
    const Glyph& glyph = glyph8x13(code);
    // Undoes rasterPos's mapping with w = 1, without the matrices: 150 in a viewport of width 200
    // goes back to 0.5.
    const auto at = [&](double x, double y) {
        return ClipPoint{(x - viewport_.x) * 2 / viewport_.width - 1,
                         (y - viewport_.y) * 2 / viewport_.height - 1, raster_.z * 2 - 1, 1};
    };
    for (const Pixel& p : glyphPixels(glyph, raster_.x, raster_.y)) {
        if (unitScale()) {
            // A one-pixel point at the pixel's centre, at the raster position's depth.
            queue(Primitive::Points, at(p.x + 0.5, p.y + 0.5), raster_.colour);
            continue;
        }
        // The window pixel's square of the drawing buffer, as two triangles.
        const ClipPoint corners[4] = {at(p.x, p.y), at(p.x + 1, p.y), at(p.x, p.y + 1),
                                      at(p.x + 1, p.y + 1)};
        for (int i : {0, 1, 3, 0, 3, 2}) {
            queue(Primitive::Triangles, corners[i], raster_.colour);
        }
    }
    raster_.x += glyph.advance;
}

void Surface::bitmapString(const unsigned char* text) {
    if (text == nullptr) {
        return;
    }
    // A newline goes back to where the string began, one line down, as GLUT's does.
    double advanced = 0;
    for (; *text != 0; ++text) {
        if (*text == '\n') {
            if (!inBatch_ && raster_.valid) {
                raster_.x -= advanced;
                raster_.y -= kLineHeight8x13;
            }
            advanced = 0;
            continue;
        }
        // The advance is measured, not assumed: a character that bitmapCharacter ignores adds
        // nothing to what a newline takes back.
        const double before = raster_.x;
        bitmapCharacter(*text);
        advanced += raster_.x - before;
    }
}

} // namespace webgl
