// Console trace writer. Every line is flushed because stdout into a pipe or file is fully
// buffered and the people (and harnesses) reading the trace need it as the frame happens.
#include "common/trace.h"

#include <charconv>
#include <cstddef>
#include <cstdio>

thread_local std::FILE* traceStream = stdout;

void traceText(const char* text) {
    std::fputs(text, traceStream);
}

void traceFloat(float value) {
    // The general format at precision 6 is defined as printf's %g in the C locale, so these are
    // the same bytes, infinities, NaN signs and -0 included, without parsing a format string on
    // every float. The float is widened to double first, as it would be passed to printf.
    char text[32];
#if defined(__cpp_lib_to_chars)
    const std::to_chars_result end = std::to_chars(
        text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6);
    std::fwrite(text, 1, static_cast<std::size_t>(end.ptr - text), traceStream);
#else
    // A C++ library without floating-point to_chars (emscripten's libc++): the definition itself.
    const int length = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    std::fwrite(text, 1, static_cast<std::size_t>(length), traceStream);
#endif
}

void traceInt(int value) {
    char text[16];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    std::fwrite(text, 1, static_cast<std::size_t>(end.ptr - text), traceStream);
}

void traceEnd() {
    std::fputc('\n', traceStream);
    std::fflush(traceStream);
}

void traceLine(const char* text) {
    traceText(text);
    traceEnd();
}

void traceFrameStart() {
    traceLine("           Start Draw           ");
}

void traceFrameEnd() {
    traceLine("-----------End Draw-----------");
    traceLine("==============================");
}
