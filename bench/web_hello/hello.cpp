// The least a WebGL page of ours does: a context on the canvas, and at the first animation frame
// the canvas cleared and one line written, as the viewer's first frame clears, draws and traces.
#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace {

EM_BOOL firstFrame(double, void*) {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::puts("hello, WebGL");
    return EM_FALSE; // one frame only
}

} // namespace

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        std::puts("hello: no WebGL");
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_request_animation_frame(firstFrame, nullptr);
    emscripten_exit_with_live_runtime();
}
