// Text from outside (file names, tokens) as a terminal may be shown it: no byte of it can end a
// line, move the cursor or start a terminal command.
#pragma once

#include <cstddef>

// Hands sink, in order, the pieces of text with C0 control bytes, DEL and a backslash written
// as escapes (\x0a, \x7f, \\) and the two-byte UTF-8 forms of the C1 controls (U+0080 to
// U+009F, which terminals take as commands) as two escapes (\xc2\x9b); every other byte passes
// as it is, so a UTF-8 name reads as it is written. Each piece is a NUL-terminated string.
template <typename Sink> void forEachEscaped(const char* text, std::size_t length, Sink sink) {
    static const char kHex[] = "0123456789abcdef";
    auto escape = [&](unsigned char byte) {
        const char piece[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15], '\0'};
        sink(piece);
    };
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < length ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == '\\') {
            sink("\\\\");
        } else if (byte < 0x20 || byte == 0x7f) {
            escape(byte);
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escape(byte);
            escape(next);
            ++i;
        } else {
            const char piece[] = {text[i], '\0'};
            sink(piece);
        }
    }
}
