// Text helpers of the readers and the command: outside input as it may be shown in a message.
#pragma once

#include <cstddef>
#include <string>

#include "common/escape.h" // shownName, for file names in messages

// Control bytes and backslashes written as escapes (\x1b, \\), so that a file name or a bad token
// shown in a message can neither end the line nor drive the terminal.
std::string escaped(const std::string& text);

// A word of an input file as a message shows it: quoted, escaped, and cut short (with ...) past
// 40 bytes, so that a line of garbage makes a message of one line.
std::string shownWord(const char* word, std::size_t length);
