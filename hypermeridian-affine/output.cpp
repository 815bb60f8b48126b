// Output formatting and buffering. Numbers go straight into the sink's buffer with
// std::to_chars; the sink writes with write(2) so that a failure has its errno and no stdio
// buffer is left holding data at exit.
#include "hypermeridian-affine/output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "hyper/projection.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 18;

// The longest row of either format: three numbers of the key and four floats, each at most
// about 20 characters, with separators.
constexpr std::size_t kRowBytes = 256;

} // namespace

OutputSink::OutputSink(int fd) : fd_(fd), capacity_(kBufferBytes), buffer_(kBufferBytes) {}

void OutputSink::drain() {
    std::size_t done = 0;
    while (error_ == 0 && done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
        } else if (n == 0) {
            error_ = EIO; // no progress and no error: stop instead of spinning
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    used_ = 0; // after a failure nothing more is kept
}

void OutputSink::text(const char* s) {
    std::size_t length = std::strlen(s);
    while (length > 0) {
        const std::size_t piece = length < kRoomLimit ? length : kRoomLimit;
        char* at = room(piece);
        std::memcpy(at, s, piece);
        commit(at + piece);
        s += piece;
        length -= piece;
    }
}

bool OutputSink::flush() {
    drain();
    return error_ == 0;
}

char* appendFloat(char* at, float value) {
    return std::to_chars(at, at + 32, value).ptr;
}

char* appendInt(char* at, long long value) {
    return std::to_chars(at, at + 24, value).ptr;
}

void writeHeader(OutputSink& sink, const OutputShape& shape) {
    if (shape.format == OutputFormat::Obj) {
        sink.text("# hypermeridian-affine: one object per step, one polyline per group\n");
    } else if (shape.project) {
        sink.text("step,group,point,x,y,z\n");
    } else {
        sink.text("step,group,point,x,y,z,q\n");
    }
}

namespace {

void writeCsvStep(OutputSink& sink, const OutputShape& shape, const Figure& mapped,
                  float stepValue) {
    // The step's text is the same on every row of the step: formed once.
    char step[32];
    const std::size_t stepLength = static_cast<std::size_t>(appendFloat(step, stepValue) - step);
    for (int g = 0; g < mapped.groupCount; ++g) {
        const PointGroup& group = mapped.groups[g];
        for (int i = 0; i < group.pointCount; ++i) {
            const Point4& p = group.points[i];
            char* at = sink.room(kRowBytes);
            std::memcpy(at, step, stepLength);
            at += stepLength;
            *at++ = ',';
            at = appendInt(at, g);
            *at++ = ',';
            at = appendInt(at, i);
            *at++ = ',';
            if (shape.project) {
                const Point3 v = projectAlong(p, shape.vector);
                at = appendFloat(at, v.x);
                *at++ = ',';
                at = appendFloat(at, v.y);
                *at++ = ',';
                at = appendFloat(at, v.z);
            } else {
                at = appendFloat(at, p.x);
                *at++ = ',';
                at = appendFloat(at, p.y);
                *at++ = ',';
                at = appendFloat(at, p.z);
                *at++ = ',';
                at = appendFloat(at, p.q);
            }
            *at++ = '\n';
            sink.commit(at);
        }
    }
}

void writeObjStep(OutputSink& sink, const OutputShape& shape, const Figure& mapped, int stepIndex,
                  float stepValue, long long& verticesBefore) {
    char* at = sink.room(kRowBytes);
    std::memcpy(at, "o step_", 7);
    at = appendInt(at + 7, stepIndex);
    std::memcpy(at, "\n# step ", 8);
    at = appendFloat(at + 8, stepValue);
    *at++ = '\n';
    sink.commit(at);
    for (int g = 0; g < mapped.groupCount; ++g) {
        const PointGroup& group = mapped.groups[g];
        for (int i = 0; i < group.pointCount; ++i) {
            const Point3 v = projectAlong(group.points[i], shape.vector);
            at = sink.room(kRowBytes);
            *at++ = 'v';
            *at++ = ' ';
            at = appendFloat(at, v.x);
            *at++ = ' ';
            at = appendFloat(at, v.y);
            *at++ = ' ';
            at = appendFloat(at, v.z);
            *at++ = '\n';
            sink.commit(at);
        }
    }
    for (int g = 0; g < mapped.groupCount; ++g) {
        const int count = mapped.groups[g].pointCount;
        if (count <= 0) {
            continue;
        }
        // A polyline needs two vertices; a lone point is written as a point element.
        at = sink.room(kRowBytes);
        *at++ = count == 1 ? 'p' : 'l';
        sink.commit(at);
        for (int i = 0; i < count; ++i) {
            at = sink.room(kRowBytes);
            *at++ = ' ';
            at = appendInt(at, verticesBefore + i + 1);
            sink.commit(at);
        }
        at = sink.room(1);
        *at++ = '\n';
        sink.commit(at);
        verticesBefore += count;
    }
}

} // namespace

void writeStep(OutputSink& sink, const OutputShape& shape, const Figure& mapped, int stepIndex,
               float stepValue, long long& verticesBefore) {
    if (shape.format == OutputFormat::Obj) {
        writeObjStep(sink, shape, mapped, stepIndex, stepValue, verticesBefore);
    } else {
        writeCsvStep(sink, shape, mapped, stepValue);
    }
}
