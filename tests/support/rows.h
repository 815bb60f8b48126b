// Named rows of the table tests: each row of a TEST_P table is a test of its own, listed and run
// by name, so that a failing row never hides the rows after it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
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

// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `name` field.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return rowTestName(info.param.name);
    }
};
