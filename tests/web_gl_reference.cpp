// The browser drawing layer against the real GLUT, in a real GL context (run under Xvfb by
// tests/e2e/web_gl_reference.py): the cone and spheres GLUT emits, caught in GL's feedback mode,
// are the triangles and segments web/gl builds, and the 8x13 text GLUT draws, read back from the
// window, is web/gl's text pixel for pixel. One line per comparison, PASS or FAIL first, the
// differing pixels under a failed text; exits 1 if any fails.
#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "web/gl/bitmap_text.h"
#include "web/gl/shapes.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
// Shapes are drawn scaled up in an orthographic view, so a window coordinate that differs by
// a thousandth of a pixel is a different vertex.
constexpr double kScale = 4;

using Point = std::array<long, 3>; // window coordinates in thousandths of a pixel
using Shape = std::vector<Point>;  // a triangle or a segment, its corners sorted

long thousandths(double v) {
    return std::lround(v * 1000);
}

// Where GL puts an object point with the projection below: ortho(-1, 1, -1, 1, -10, 10) over
// the whole window (deep enough for the tallest cone), the model-view a scale by kScale.
Point windowOf(const std::array<float, 3>& v) {
    const double x = v[0] * kScale, y = v[1] * kScale, z = v[2] * kScale;
    return {thousandths((x + 1) * kWidth / 2), thousandths((y + 1) * kHeight / 2),
            thousandths((1 - z / 10) / 2 * 1000)};
}

bool degenerate(const Shape& s) {
    if (s.size() == 2) {
        return s[0] == s[1];
    }
    // No area in the window's plane and none in depth: covers no pixel.
    const double ax = s[1][0] - s[0][0], ay = s[1][1] - s[0][1], az = s[1][2] - s[0][2];
    const double bx = s[2][0] - s[0][0], by = s[2][1] - s[0][1], bz = s[2][2] - s[0][2];
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    return std::sqrt(cx * cx + cy * cy + cz * cz) < 1e3; // under a thousandth of a pixel squared
}

std::map<Shape, int> counted(const std::vector<Shape>& shapes) {
    std::map<Shape, int> result;
    for (Shape s : shapes) {
        std::sort(s.begin(), s.end());
        if (!degenerate(s)) {
            ++result[s];
        }
    }
    return result;
}

std::vector<Shape> meshShapes(const webgl::Mesh& mesh) {
    std::vector<Shape> shapes;
    for (const auto& t : mesh.triangles) {
        shapes.push_back({windowOf(mesh.vertices[t[0]]), windowOf(mesh.vertices[t[1]]),
                          windowOf(mesh.vertices[t[2]])});
    }
    for (const auto& s : mesh.segments) {
        shapes.push_back({windowOf(mesh.vertices[s[0]]), windowOf(mesh.vertices[s[1]])});
    }
    return shapes;
}

// What GLUT emits for a shape, from GL's feedback buffer (window x, y, z per vertex).
template <typename Draw> std::vector<Shape> feedbackShapes(Draw draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScaled(kScale, kScale, kScale);
    draw();
    const int used = glRenderMode(GL_RENDER);
    std::vector<Shape> shapes;
    const auto vertexAt = [&](int i) {
        return Point{thousandths(buffer[i]), thousandths(buffer[i + 1]),
                     thousandths(buffer[i + 2] * 1000)};
    };
    for (int i = 0; i < used;) {
        const int token = static_cast<int>(buffer[i]);
        if (token == GL_POLYGON_TOKEN) {
            const int n = static_cast<int>(buffer[i + 1]);
            // A polygon of n corners is a fan; GLUT's shapes give triangles.
            for (int k = 1; k + 1 < n; ++k) {
                shapes.push_back(
                    {vertexAt(i + 2), vertexAt(i + 2 + 3 * k), vertexAt(i + 2 + 3 * (k + 1))});
            }
            i += 2 + 3 * n;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            shapes.push_back({vertexAt(i + 1), vertexAt(i + 4)});
            i += 7;
        } else if (token == GL_POINT_TOKEN) {
            i += 4;
        } else {
            ++i; // pass-through and bitmap tokens carry no shape
        }
    }
    return shapes;
}

int compareShape(const char* name, const webgl::Mesh& mesh, const std::vector<Shape>& glut) {
    const std::map<Shape, int> ours = counted(meshShapes(mesh)), theirs = counted(glut);
    int missing = 0, extra = 0, total = 0;
    for (const auto& [shape, n] : theirs) {
        total += n;
        const auto found = ours.find(shape);
        missing += std::max(0, n - (found == ours.end() ? 0 : found->second));
    }
    for (const auto& [shape, n] : ours) {
        const auto found = theirs.find(shape);
        extra += std::max(0, n - (found == theirs.end() ? 0 : found->second));
    }
    const bool same = total > 0 && missing == 0 && extra == 0;
    std::printf("%s %s: GLUT %d pieces, web/gl misses %d and adds %d\n", same ? "PASS" : "FAIL",
                name, total, missing, extra);
    return same ? 0 : 1;
}

// The text GLUT draws at a raster position against web/gl's pixels for it.
int compareText(const std::string& text, int rasterX, int rasterY) {
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glRasterPos2i(rasterX, rasterY);
    glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(text.c_str()));
    glFinish();
    std::vector<unsigned char> pixels(kWidth * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    std::set<std::pair<int, int>> glut, ours;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pixels[y * kWidth + x] != 0) {
                glut.insert({x, y});
            }
        }
    }
    double x = rasterX;
    for (unsigned char c : text) {
        const webgl::Glyph& glyph = webgl::glyph8x13(c);
        for (const webgl::Pixel& p : webgl::glyphPixels(glyph, x, rasterY)) {
            ours.insert({p.x, p.y});
        }
        x += glyph.advance;
    }
    int differ = 0;
    for (const auto& p : glut) {
        if (!ours.count(p)) {
            ++differ;
            std::printf("    (%d, %d) only in GLUT's text\n", p.first, p.second);
        }
    }
    for (const auto& p : ours) {
        if (!glut.count(p)) {
            ++differ;
            std::printf("    (%d, %d) only in web/gl's text\n", p.first, p.second);
        }
    }
    const bool same = !glut.empty() && differ == 0;
    std::printf("%s text at (%d, %d): %zu characters, GLUT %zu pixels, %d differ\n",
                same ? "PASS" : "FAIL", rasterX, rasterY, text.size(), glut.size(), differ);
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWidth, kHeight);
    glutCreateWindow("web_gl_reference");
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);

    int failures = 0;
    failures += compareShape("cone 0.1 0.5 12 9", webgl::solidCone(0.1, 0.5, 12, 9),
                             feedbackShapes([] { glutSolidCone(0.1, 0.5, 12, 9); }));
    failures += compareShape("cone 0.1 0.6 12 9", webgl::solidCone(0.1, 0.6, 12, 9),
                             feedbackShapes([] { glutSolidCone(0.1, 0.6, 12, 9); }));
    failures += compareShape("cone 0.2 0.1 5 2", webgl::solidCone(0.2, 0.1, 5, 2),
                             feedbackShapes([] { glutSolidCone(0.2, 0.1, 5, 2); }));
    failures += compareShape("solid sphere 0.1 10 10", webgl::solidSphere(0.1, 10, 10),
                             feedbackShapes([] { glutSolidSphere(0.1, 10, 10); }));
    failures += compareShape("solid sphere 0.2 7 3", webgl::solidSphere(0.2, 7, 3),
                             feedbackShapes([] { glutSolidSphere(0.2, 7, 3); }));
    failures += compareShape("wire sphere 0.1 10 10", webgl::wireSphere(0.1, 10, 10),
                             feedbackShapes([] { glutWireSphere(0.1, 10, 10); }));

    // Every printable ASCII character, and the net window's two text places (the top line and
    // the lowest), which reach the raster through its pixel projection.
    std::string printable;
    for (int c = 0x20; c < 0x7f; ++c) {
        printable += static_cast<char>(c);
    }
    failures += compareText(printable, 10, 300);
    failures += compareText("figure net, angle 180.0 degrees", 10, kHeight - 10 - 12);
    failures +=
        compareText("1 2 3  face, cube, eight-cube net (all in the net's dark red)", 10, 12);
    return failures == 0 ? 0 : 1;
}
