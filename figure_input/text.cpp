// Message escaping of outside input, for the command line program and the Python module alike.
#include "figure_input/text.h"

#include "common/escape.h"

std::string escaped(const std::string& text) {
    return escapedText(text.data(), text.size());
}

std::string shownWord(const char* word, std::size_t length) {
    constexpr std::size_t kShown = 40;
    const std::string text(word, length < kShown ? length : kShown);
    return "'" + escaped(text) + (length > kShown ? "...'" : "'");
}
