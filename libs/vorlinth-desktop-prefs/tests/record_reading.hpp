#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/json/document.hpp"

// A table of texts read as one record, from JSON text and from a parsed
// value: each either reads (and both readings agree) or fails with a message
// (the text's with its place; the value's is the same without it unless the
// case gives its own).
namespace prefs_tests {

// What a parsed value makes of text that the text reader refuses for a key
// given twice: it holds the key once (its last value) and reads.
inline constexpr std::string_view kHeldOnce = "<a parsed value holds the key once>";
// Text that is no JSON at all has no parsed value; only the text is read.
inline constexpr std::string_view kNoValue = "<the text is no JSON>";

template <class R>
struct ReadCase {
    std::string text;
    std::function<void(const R&)> check;  // unset: the read must fail
    std::string error = {};
    std::string value_error = {};  // or kHeldOnce
};

// The check of a case whose text reads as the default record.
template <class R>
std::function<void(const R&)> reads_default() {
    return [](const R& record) { EXPECT_EQ(record, R{}); };
}

// The keys of a written object, in the order they were written.
inline std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

inline std::string without_place(const std::string& message) {
    return message.substr(0, message.find(" at line "));
}

template <class R>
void expect_reads(const ReadCase<R>& c) {
    SCOPED_TRACE(c.text);
    auto from_text = vorlinth_domain::json::read_document<R>(c.text);
    const auto tree = nlohmann::json::parse(c.text, nullptr, false);
    if (c.value_error == kNoValue) {
        EXPECT_TRUE(tree.is_discarded()) << "the text is JSON: give the value's outcome";
        ASSERT_FALSE(from_text);
        EXPECT_EQ(from_text.error().message(), c.error);
        return;
    }
    ASSERT_FALSE(tree.is_discarded());
    auto from_value = vorlinth_domain::json::from_value<R>(tree);
    if (c.check) {
        ASSERT_TRUE(from_text) << from_text.error().message();
        ASSERT_TRUE(from_value) << from_value.error().message();
        c.check(*from_text);
        EXPECT_EQ(*from_text, *from_value);
        return;
    }
    ASSERT_FALSE(from_text);
    EXPECT_EQ(from_text.error().message(), c.error);
    if (c.value_error == kHeldOnce) {
        EXPECT_TRUE(from_value) << from_value.error().message();
        return;
    }
    ASSERT_FALSE(from_value);
    EXPECT_EQ(from_value.error().message(), c.value_error.empty() ? without_place(c.error) : c.value_error);
}

// Writes pretty JSON, reads it back equal and writes the same text again.
template <class R>
std::string expect_round_trip(const R& record) {
    auto text = vorlinth_domain::json::to_text(record, vorlinth_domain::json::Layout::Pretty);
    EXPECT_TRUE(text);
    if (!text) return {};
    auto back = vorlinth_domain::json::read_document<R>(*text);
    EXPECT_TRUE(back) << back.error().message();
    if (!back) return *text;
    EXPECT_EQ(*back, record);
    EXPECT_EQ(vorlinth_domain::json::to_text(*back, vorlinth_domain::json::Layout::Pretty).value_or(""), *text);
    return *text;
}

}  // namespace prefs_tests
