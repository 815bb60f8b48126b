// The page's ways to choose the polytope (the web build's only): a name or a diagram typed on the
// page, and an OFF file picked or dropped there, which the page hands over as its bytes. Each
// shows the polytope in the window as the command line would have, or says why not.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "hypermeridian-polytope/polytope_window.h"
#include "hypermeridian-polytope/shown_polytope.h"

namespace {

// The last message, which the page reads before it calls again.
std::string message;

const char* shown(const std::string& problem, ShownPolytope& polytope) {
    message = problem;
    if (message.empty()) {
        showPolytope(std::move(polytope));
    }
    return message.c_str();
}

} // namespace

extern "C" {

// "" once the polytope of this name or diagram is shown; otherwise why not.
EMSCRIPTEN_KEEPALIVE const char* hmPolytopeByName(const char* text) {
    ShownPolytope polytope;
    return shown(openPolytope(text, "", nullptr, polytope), polytope);
}

// The same for an OFF file's `length` bytes, shown under its name.
EMSCRIPTEN_KEEPALIVE const char* hmPolytopeFromOff(char* bytes, int length, const char* name) {
    ShownPolytope polytope;
    std::FILE* file =
        length > 0 ? fmemopen(bytes, static_cast<std::size_t>(length), "r") : std::tmpfile();
    if (file == nullptr) {
        message = std::string(name) + ": cannot read the file";
        return message.c_str();
    }
    const std::string problem = openPolytope("", name, file, polytope);
    std::fclose(file);
    return shown(problem, polytope);
}

} // extern "C"
