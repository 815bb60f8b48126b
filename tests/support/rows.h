// Named rows of the table tests: each row of a TEST_P table is a test of its own, listed and run
// by name, so that a failing row never hides the rows after it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

// A row's words as a test name, which may hold only letters, digits and underscores: "spaces,
// tabs and commas" becomes spaces_tabs_and_commas. Two rows whose names differ only in what is
// dropped here get the same name, which GoogleTest refuses at the start of the run.
inline std::string rowTestName(const std::string& words) {
    std::string name;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name.empty() ? std::string("row") : name;
}

// A text spelt out as a test name, for rows named by the text they hold: letters and digits as
// they are, signs and points as words, any other byte by its number (an empty text is "empty").
// "-1.5" becomes minus1point5, " 1" _x20_1.
inline std::string spelledTestName(const std::string& text) {
    std::string name;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            name += c;
        } else if (c == '-') {
            name += "minus";
        } else if (c == '+') {
            name += "plus";
        } else if (c == '.') {
            name += "point";
        } else {
            static const char kHex[] = "0123456789abcdef";
            name += std::string("_x") + kHex[u >> 4] + kHex[u & 15] + "_";
        }
    }
    if (name.empty()) {
        return "empty";
    }
    // A long text keeps its start and gets the hash of the whole (FNV-1a), so that its test's
    // name stays short and still its own.
    constexpr std::size_t kLongest = 24;
    if (name.size() > kLongest) {
        std::uint32_t hash = 2166136261u;
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        char tail[16];
        std::snprintf(tail, sizeof tail, "_%08x", static_cast<unsigned>(hash));
        name = name.substr(0, kLongest) + tail;
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `name` field.
struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return rowTestName(info.param.name);
    }
};

// Declares that a row type prints as its name, in the test list and in failures. Without it
// GoogleTest prints the bytes of the struct, padding and all, which nothing has set (memcheck
// says so). Written after the row's struct, in its namespace.
#define HM_ROW_PRINTS_ITS_NAME(Row)                                                                \
    [[maybe_unused]] void PrintTo(const Row& row, std::ostream* os) {                              \
        *os << row.name;                                                                           \
    }
