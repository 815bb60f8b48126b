// The WebGL side of the browser's drawing layer. The GL, GLU and GLUT drawing calls feed the
// surface, which computes everything; what it hands over is uploaded and drawn here. The WebGL
// calls go by their emscripten_gl names because the gl names are ours.
#include "web/gl/web_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <webgl/webgl1.h>

#include <cstddef>
#include <cstdio>

#include "common/gl_matrix.h"
#include "web/gl/shapes.h"
#include "web/gl/surface.h"

namespace {

// Drawing calls go to one shared Surface, which passes its finished vertex lists to one shared
// WebGlTarget. Matrix helpers multiply the current matrix, and shapes are built as meshes before
// being queued. Positions arrive already in clip space, so the vertex shader just passes them on.
// The target stores the clear colour and depth test until webGlAttach supplies the context, but
// drops draws, clears and viewports that come earlier. Queued draws leave at glFlush, glFinish or
// webGlEndFrame, or when the surface has to flush for itself.
const char* const kVertexShader = "attribute vec4 position;\n"
                                  "attribute vec4 colour;\n"
                                  "varying vec4 shade;\n"
                                  "void main() {\n"
                                  "    gl_Position = position;\n"
                                  "    gl_PointSize = 1.0;\n"
                                  "    shade = colour;\n"
                                  "}\n";
// Fragment shaders in WebGL 1 have no default float precision, so without the first line this one
// would not compile.
const char* const kFragmentShader = "precision mediump float;\n"
                                    "varying vec4 shade;\n"
                                    "void main() {\n"
                                    "    gl_FragColor = shade;\n"
                                    "}\n";

// A failure is reported on stderr and the shader is returned all the same; linking then fails too
// and is reported by attach.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = emscripten_glCreateShader(kind);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        // Starts as an empty string, so it can be printed even if no log is written. Longer logs
        // are cut to fit, terminator included.
        char log[512] = "";
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "web_gl: shader does not compile: %s\n", log);
    }
    return shader;
}

// Carries out the surface's draws on the current WebGL context. Until the windowing side attaches
// a context, state is only kept, so calls made before the window exists are not lost.
class WebGlTarget : public webgl::DrawTarget {
  public:
    void attach() {
        const GLuint program = emscripten_glCreateProgram();
        emscripten_glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
        emscripten_glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
        // Locations take effect at linking, so both must be bound before glLinkProgram for
        // kPosition and kColour to hold.
        emscripten_glBindAttribLocation(program, kPosition, "position");
        emscripten_glBindAttribLocation(program, kColour, "colour");
        emscripten_glLinkProgram(program);
        GLint linked = 0;
        emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            std::fprintf(stderr, "web_gl: shader program does not link\n");
        }
        // The program, the buffer and the enabled arrays stay bound from here on; draw relies on
        // that and does not bind them again.
        emscripten_glUseProgram(program);
        emscripten_glGenBuffers(1, &buffer_);
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        emscripten_glEnableVertexAttribArray(kPosition);
        emscripten_glEnableVertexAttribArray(kColour);
        attached_ = true;
        // What was set before the context existed.
        emscripten_glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
        // A new context starts with the depth test off, so only the enabled state has to be passed
        // on.
        if (depthTest_) {
            emscripten_glEnable(GL_DEPTH_TEST);
        }
    }

    void clearColour(float red, float green, float blue, float alpha) override {
        clear_[0] = red;
        clear_[1] = green;
        clear_[2] = blue;
        clear_[3] = alpha;
        // The value is kept above in either case; before attachment, that copy is what attach
        // later applies.
        if (attached_) {
            emscripten_glClearColor(red, green, blue, alpha);
        }
    }
    void clear(unsigned mask) override {
        // A clear before attachment has no buffer to act on and is dropped, not replayed.
        if (attached_) {
            emscripten_glClear(mask);
        }
    }
    void depthTest(bool on) override {
        depthTest_ = on;
        if (attached_) {
            on ? emscripten_glEnable(GL_DEPTH_TEST) : emscripten_glDisable(GL_DEPTH_TEST);
        }
    }
    void viewport(const webgl::Viewport& v) override {
        // Not stored when detached: webGlAttach has the surface send its viewport once the context
        // is set up.
        if (attached_) {
            emscripten_glViewport(v.x, v.y, v.width, v.height);
        }
    }
    void draw(webgl::Primitive primitive, const std::vector<webgl::DrawVertex>& vertices) override {
        if (!attached_ || vertices.empty()) {
            return;
        }
        // Replaces the buffer's whole contents at each draw. The stream hint fits data that is
        // uploaded once and drawn once.
        emscripten_glBufferData(GL_ARRAY_BUFFER,
                                static_cast<GLsizeiptr>(vertices.size() * sizeof vertices[0]),
                                vertices.data(), GL_STREAM_DRAW);
        // The last argument is a byte offset into the bound buffer, not an address. Position and
        // colour are interleaved: four floats take 16 bytes, so colour starts at 16 and the stride
        // is 20.
        emscripten_glVertexAttribPointer(
            kPosition, 4, GL_FLOAT, GL_FALSE, sizeof(webgl::DrawVertex),
            reinterpret_cast<const void*>(offsetof(webgl::DrawVertex, position)));
        // GL_TRUE scales the bytes to the range 0 to 1 for the shader: 255 arrives as 1.0 and 128
        // as about 0.502.
        emscripten_glVertexAttribPointer(
            kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(webgl::DrawVertex),
            reinterpret_cast<const void*>(offsetof(webgl::DrawVertex, colour)));
        // Points cover one pixel because the vertex shader sets gl_PointSize; WebGL has no call
        // for the point size.
        const GLenum mode = primitive == webgl::Primitive::Points  ? GL_POINTS
                            : primitive == webgl::Primitive::Lines ? GL_LINES
                                                                   : GL_TRIANGLES;
        emscripten_glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
    }

  private:
    static constexpr GLuint kPosition = 0;
    static constexpr GLuint kColour = 1;
    bool attached_ = false;
    GLuint buffer_ = 0;
    // These defaults match GL's own initial state: a clear colour of all zeros and no depth test.
    float clear_[4] = {0, 0, 0, 0};
    bool depthTest_ = false;
};

// Built at the first call, so a drawing call made during static initialisation still finds it
// ready.
WebGlTarget& target() {
    static WebGlTarget instance;
    return instance;
}

webgl::Surface& surface() {
    // Calling target() here builds the target before the surface that holds a reference to it, and
    // so destroys it after.
    static webgl::Surface instance(target());
    return instance;
}

} // namespace

// GLUT names its fonts by the addresses of these objects; only the 8x13 one is drawn.
void* glutStrokeRoman;
void* glutStrokeMonoRoman;
void* glutBitmap9By15;
// The font check compares addresses, so the null pointer stored in this object does not matter.
void* glutBitmap8By13;
void* glutBitmapTimesRoman10;
void* glutBitmapTimesRoman24;
void* glutBitmapHelvetica10;
void* glutBitmapHelvetica12;
void* glutBitmapHelvetica18;

extern "C" {

void webGlAttach(int width, int height) {
    // The target comes first: it ignores viewports until attached, and the next call sends the
    // initial one.
    target().attach();
    surface().attach(width, height);
}

void webGlPixelScale(double across, double up) {
    surface().pixelScale(across, up);
}

void webGlEndFrame() {
    // Without this, the last batches would wait in the queue until some later call flushed them.
    surface().flush();
}

void glBegin(GLenum mode) {
    surface().begin(mode);
}
void glEnd() {
    surface().end();
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    surface().vertex(x, y, z);
}
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    surface().colour(red, green, blue);
}
void glLineWidth(GLfloat width) {
    surface().lineWidth(width);
}

void glMatrixMode(GLenum mode) {
    surface().matrixMode(mode);
}
void glLoadIdentity() {
    surface().loadIdentity();
}
void glPushMatrix() {
    surface().pushMatrix();
}
void glPopMatrix() {
    surface().popMatrix();
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    // Like the other matrix calls below, this acts on the stack chosen by glMatrixMode and has no
    // effect between glBegin and glEnd.
    surface().multiply(glmath::translation(x, y, z));
}
void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
    surface().multiply(glmath::rotation(angle, x, y, z));
}
void glScaled(GLdouble x, GLdouble y, GLdouble z) {
    surface().multiply(glmath::scaling(x, y, z));
}
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar) {
    surface().multiply(glmath::ortho(left, right, bottom, top, zNear, zFar));
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // Multiplies onto the current matrix instead of replacing it, so a program that wants just
    // this projection calls glLoadIdentity first.
    surface().multiply(glmath::perspective(fovy, aspect, zNear, zFar));
}
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    surface().multiply(glmath::lookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ));
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    surface().clearColour(red, green, blue, alpha);
}
void glClear(GLbitfield mask) {
    surface().clear(mask);
}
void glEnable(GLenum capability) {
    // The surface acts on GL_DEPTH_TEST alone; other capabilities are ignored.
    surface().enable(capability, true);
}
void glDisable(GLenum capability) {
    surface().enable(capability, false);
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    surface().viewport(x, y, width, height);
}
void glFlush() {
    // The surface's queue has to be emptied first, or WebGL would be flushed without the draws
    // still waiting there.
    surface().flush();
    emscripten_glFlush();
}
void glFinish() {
    surface().flush();
    emscripten_glFinish();
}

void glRasterPos2i(GLint x, GLint y) {
    // The point goes through the current matrices at z = 0, so the coordinates are window pixels
    // only if the matrices make them so.
    surface().rasterPos(x, y, 0);
}
void glutBitmapCharacter(void* font, int character) {
    if (font == GLUT_BITMAP_8_BY_13) {
        // The cast keeps the low eight bits: 321 is drawn as character 65. With another font
        // nothing is drawn and the raster position stays put.
        surface().bitmapCharacter(static_cast<unsigned char>(character));
    }
}
void glutBitmapString(void* font, const unsigned char* text) {
    if (font == GLUT_BITMAP_8_BY_13) {
        surface().bitmapString(text);
    }
}

void glutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks) {
    // The mesh is temporary: its vertices are transformed and queued before this call returns, so
    // later matrix changes do not move the shape.
    surface().solidMesh(webgl::solidCone(base, height, slices, stacks));
}
void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
    surface().solidMesh(webgl::solidSphere(radius, slices, stacks));
}
void glutWireSphere(GLdouble radius, GLint slices, GLint stacks) {
    // Edges take the current line width, so a wide setting turns each segment into two triangles.
    surface().wireMesh(webgl::wireSphere(radius, slices, stacks));
}

} // extern "C"
