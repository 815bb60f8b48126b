// Console trace writer. Every line is flushed because stdout into a pipe or file is fully
// buffered and the people (and harnesses) reading the trace need it as the frame happens.
#include "common/trace.h"

std::FILE* traceStream = stdout;

void traceText(const char* text) {
    std::fputs(text, traceStream);
}

void traceFloat(float value) {
    std::fprintf(traceStream, "%g", static_cast<double>(value));
}

void traceInt(int value) {
    std::fprintf(traceStream, "%d", value);
}

void traceEnd() {
    std::fputc('\n', traceStream);
    std::fflush(traceStream);
}

void traceLine(const char* text) {
    traceText(text);
    traceEnd();
}
