#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// Checks shared by the tests of every library's error type: the rules that
// hold for every case, and the exact texts of a few representative ones.
namespace test_support {

// One case with its display text and debug forms. `alternate` is the
// multi-line debug form, checked when given.
template <typename Error>
struct ErrorTexts {
    Error error;
    std::string message;
    std::string debug;
    std::string alternate = {};
};

template <typename Error>
void expect_error_texts(const std::vector<ErrorTexts<Error>>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.debug);
        EXPECT_EQ(row.error.message(), row.message);
        EXPECT_EQ(row.error.debug(), row.debug);
        if (!row.alternate.empty()) {
            EXPECT_EQ(row.error.debug(true), row.alternate);
        }
    }
}

// `one_of_each` holds a value of every case: each has an English text without
// a final full stop and a debug form, and together they cover all
// `case_count` kinds.
template <typename Error>
void expect_every_case_has_a_text(const std::vector<Error>& one_of_each, std::size_t case_count) {
    std::set<int> kinds;
    for (const Error& error : one_of_each) {
        const std::string message = error.message();
        SCOPED_TRACE(error.debug());
        if constexpr (requires { error.kind(); }) {
            kinds.insert(static_cast<int>(error.kind()));
        } else {
            kinds.insert(static_cast<int>(error.kind));
        }
        ASSERT_FALSE(message.empty());
        EXPECT_NE(message.back(), '.');
        EXPECT_FALSE(error.debug().empty());
    }
    EXPECT_EQ(kinds.size(), case_count) << "every case has a value";
}

}  // namespace test_support
