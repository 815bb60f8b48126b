// Output formatting and buffering. Numbers go straight into the sink's buffer with
// std::to_chars; the sink writes with write(2) so that a failure has its errno and no stdio
// buffer is left holding data at exit.
#include "hypermeridian-affine/output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "figure_input/off_writer.h"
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

bool projectPoint(const OutputShape& shape, Point4 p, Point3& image) {
    switch (shape.projection) {
    case Projection::Along:
        return projectAlongChecked(p, shape.vector, image);
    case Projection::Perspective:
        return projectPerspective(p, shape.eyeQ, image);
    case Projection::Stereographic:
        return projectStereographic(p, image);
    case Projection::None:
        break;
    }
    return false;
}

namespace {

// A point's numbers as both formats write them: the projected x, y, z, or x, y, z, q, with the
// format's separator between them. The step was checked whole before it is written, so every
// projection here has its image.
char* appendCoordinates(char* at, const OutputShape& shape, Point4 p, char separator) {
    float values[4] = {p.x, p.y, p.z, p.q};
    int count = 4;
    if (shape.projected()) {
        Point3 v;
        projectPoint(shape, p, v);
        values[0] = v.x;
        values[1] = v.y;
        values[2] = v.z;
        count = 3;
    }
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            *at++ = separator;
        }
        at = appendFloat(at, values[i]);
    }
    return at;
}

} // namespace

StepWriter::StepWriter(OutputSink& sink, const OutputShape& shape, const PointSet& set)
    : sink_(sink), shape_(shape), set_(set) {
    if (shape.format == OutputFormat::Off || (shape.format == OutputFormat::Obj && shape.edges)) {
        edges_ = faceEdges(set);
    }
}

void StepWriter::header() {
    switch (shape_.format) {
    case OutputFormat::Obj:
        sink_.text(!set_.polytope ? "# hypermeridian-affine: one object per step, one "
                                    "polyline per group\n"
                   : set_.faceCount() == 0
                       ? "# hypermeridian-affine: one object per step, its vertices as points\n"
                   : shape_.edges ? "# hypermeridian-affine: one object per step, the edges of "
                                    "its faces\n"
                   : shape_.cells ? "# hypermeridian-affine: one object per step, a group of "
                                    "faces for each cell\n"
                                  : "# hypermeridian-affine: one object per step, its faces\n");
        break;
    case OutputFormat::Off:
        break; // the header is the step's own: an OFF file holds one object
    case OutputFormat::Stl:
    case OutputFormat::Glb:
        break; // solids are written by solid_steps.h, never step by step
    case OutputFormat::Csv:
        sink_.text(shape_.projected() ? "step,group,point,x,y,z\n" : "step,group,point,x,y,z,q\n");
        break;
    }
}

void StepWriter::beginStep(int stepIndex, float stepValue) {
    // The step's text is the same on every row of the step: formed once.
    stepLength_ = static_cast<std::size_t>(appendFloat(step_, stepValue) - step_);
    group_ = 0;
    inGroup_ = 0;
    next_ = 0;
    char* at = sink_.room(kRowBytes);
    if (shape_.format == OutputFormat::Obj) {
        std::memcpy(at, "o step_", 7);
        at = appendInt(at + 7, stepIndex);
        std::memcpy(at, "\n# step ", 8);
        at = appendFloat(at + 8, stepValue);
        *at++ = '\n';
    }
    sink_.commit(at);
    offCoordinates_.clear(); // OFF is written whole at the step's end
}

void StepWriter::csvRow(Point4 p) {
    while (next_ >= set_.groupEnds[group_]) {
        ++group_;
        inGroup_ = 0;
    }
    char* at = sink_.room(kRowBytes);
    // The whole of step_ (a copy of a fixed size costs two moves, a call to memcpy twenty
    // instructions on every row), of which the rest is written over.
    std::memcpy(at, step_, sizeof step_);
    at += stepLength_;
    *at++ = ',';
    at = appendInt(at, static_cast<long long>(group_));
    *at++ = ',';
    at = appendInt(at, static_cast<long long>(inGroup_));
    *at++ = ',';
    at = appendCoordinates(at, shape_, p, ',');
    *at++ = '\n';
    sink_.commit(at);
    ++inGroup_;
    ++next_;
}

void StepWriter::vertexRow(Point4 p) {
    char* at = sink_.room(kRowBytes);
    if (shape_.format == OutputFormat::Obj) {
        *at++ = 'v';
        *at++ = ' ';
    }
    at = appendCoordinates(at, shape_, p, ' ');
    *at++ = '\n';
    sink_.commit(at);
}

void StepWriter::points(const Point4* mapped, std::size_t count) {
    if (shape_.format == OutputFormat::Csv) {
        for (std::size_t i = 0; i < count; ++i) {
            csvRow(mapped[i]);
        }
    } else if (shape_.format == OutputFormat::Off) {
        for (std::size_t i = 0; i < count; ++i) {
            Point3 image;
            if (shape_.projected() && projectPoint(shape_, mapped[i], image)) {
                offCoordinates_.insert(offCoordinates_.end(), {image.x, image.y, image.z});
            } else if (!shape_.projected()) {
                offCoordinates_.insert(offCoordinates_.end(),
                                       {mapped[i].x, mapped[i].y, mapped[i].z, mapped[i].q});
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            vertexRow(mapped[i]);
        }
    }
}

// Face f as OBJ's f record.
void StepWriter::faceRow(std::size_t f, long long base) {
    const std::size_t begin = set_.faceBegin(f), end = set_.faceEnds[f];
    char* at = sink_.room(kRowBytes);
    *at++ = 'f';
    sink_.commit(at);
    for (std::size_t i = begin; i < end; ++i) {
        at = sink_.room(kRowBytes);
        *at++ = ' ';
        at = appendInt(at, base + set_.faceVertices[i]);
        sink_.commit(at);
    }
    at = sink_.room(1);
    *at++ = '\n';
    sink_.commit(at);
}

// The cells, each a group of its faces.
void StepWriter::cellRows(long long base) {
    for (std::size_t c = 0; c < set_.cellCount(); ++c) {
        char* at = sink_.room(kRowBytes);
        std::memcpy(at, "g cell_", 7);
        at = appendInt(at + 7, static_cast<long long>(c));
        *at++ = '\n';
        sink_.commit(at);
        for (std::size_t i = set_.cellBegin(c); i < set_.cellEnds[c]; ++i) {
            faceRow(set_.cellFaces[i], base);
        }
    }
}

void StepWriter::endStep() {
    if (shape_.format == OutputFormat::Csv) {
        return;
    }
    if (shape_.format == OutputFormat::Off) {
        std::string text;
        appendOffText(set_, offCoordinates_.data(), shape_.projected() ? 3 : 4, edges_.size(),
                      shape_.cells, text);
        sink_.text(text.c_str());
        return;
    }
    // OBJ numbers vertices from 1 over the whole file.
    const long long base = verticesBefore_ + 1;
    char* at = nullptr;
    if (shape_.edges) {
        for (const auto& edge : edges_) {
            at = sink_.room(kRowBytes);
            *at++ = 'l';
            *at++ = ' ';
            at = appendInt(at, base + edge.first);
            *at++ = ' ';
            at = appendInt(at, base + edge.second);
            *at++ = '\n';
            sink_.commit(at);
        }
    } else if (set_.polytope && set_.faceCount() == 0) {
        // A polytope of vertices only: one point element holding them all.
        if (!set_.points.empty()) {
            at = sink_.room(1);
            *at++ = 'p';
            sink_.commit(at);
            for (std::size_t i = 0; i < set_.points.size(); ++i) {
                at = sink_.room(kRowBytes);
                *at++ = ' ';
                at = appendInt(at, base + static_cast<long long>(i));
                sink_.commit(at);
            }
            at = sink_.room(1);
            *at++ = '\n';
            sink_.commit(at);
        }
    } else if (shape_.cells) {
        cellRows(base);
    } else if (set_.faceCount() > 0) {
        for (std::size_t f = 0; f < set_.faceCount(); ++f) {
            faceRow(f, base);
        }
    } else {
        for (std::size_t g = 0; g < set_.groupCount(); ++g) {
            const std::size_t begin = set_.groupBegin(g), end = set_.groupEnds[g];
            // A polyline needs two vertices; a lone point is written as a point element.
            at = sink_.room(kRowBytes);
            *at++ = end - begin == 1 ? 'p' : 'l';
            sink_.commit(at);
            for (std::size_t i = begin; i < end; ++i) {
                at = sink_.room(kRowBytes);
                *at++ = ' ';
                at = appendInt(at, base + static_cast<long long>(i));
                sink_.commit(at);
            }
            at = sink_.room(1);
            *at++ = '\n';
            sink_.commit(at);
        }
    }
    verticesBefore_ += static_cast<long long>(set_.points.size());
}
