// Reads a 4-dimensional polytope from an OFF file, the format 4-D polytope tools trade: a 4OFF
// header (or nOFF and the dimension 4), the counts of vertices, faces and edges, the vertices
// as four numbers each, then each face as its vertex count and vertex numbers.
#pragma once

#include <cstddef>
#include <cstdio>

#include "affine/token_reader.h" // kTokenCapacity, the longest word
#include "figure_input/figure_input.h"
#include "figure_input/line_reader.h" // kBlockBytes
#include "figure_input/point_set.h"

// The reader takes the file a block at a time, its first read this many bytes: the readers'
// block and room for a word that goes on past it. Where a file crosses from one read to the
// next is no matter to what it reads; tests put that edge anywhere in a file by it.
constexpr std::size_t kOffFirstRead = kBlockBytes + kTokenCapacity + 1;

// Fills the set with the vertices, as one group, and the faces. The file is free in form, as
// OFF is: words separated by white space or line ends, '#' to the end of a line a comment. A
// face has at least 3 vertices, each a number below the vertex count; up to four numbers after
// them on the face's last line are its colour, read and dropped. The edge count is read and not
// checked (the faces define the edges). Nothing but comments may follow the last face. On any
// problem the set is left empty and the result names the line and the word.
PointsResult readOff(std::FILE* file, PointSet& set);

// The same from a named file (readNamedInput, a FIFO's writer waited for as `fifo` says).
PointsResult readOffFile(const char* fileName, PointSet& set,
                         FifoReading fifo = FifoReading::WaitingForWriter);
