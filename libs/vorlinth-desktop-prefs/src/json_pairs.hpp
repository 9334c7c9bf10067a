/*
 * Reads and writes two-number arrays on top of the JSON cursor and writer. Pair picks the element
 * reader by type and passes it twice to read_two, which enforces the length; OptionalPair adds
 * null in front of that. Errors travel back as results, and a target is assigned only after both
 * elements have been read.
 */
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/messages.hpp"

// Values stored as an array of exactly two numbers (a size, a point, a pair
// of boundaries), with or without null for none.
namespace vorlinth_desktop_prefs::codecs {

namespace json = vorlinth_domain::json;

// A whole number in the signed 32-bit range ("i32" in messages).
inline json::Result<void> read_i32(json::Cursor& c, std::int32_t& out) {
    static constexpr std::string_view kI32 = "i32";
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Number) return std::unexpected(c.invalid_type(kI32));
    // Captured before the number is consumed, so a rejection below carries the position from
    // before the read; only its description is filled in later.
    vorlinth_domain::JsonError at = c.error("");
    const json::Number n = VL_JSON_TRY(c.read_number());
    using Limits = std::numeric_limits<std::int32_t>;
    // A number the cursor classes as a float is a type error, whatever its value; an integer out
    // of range is a value error instead.
    if (n.kind == json::Number::Kind::Float) {
        at.description = json::messages::invalid_type(n.found(), kI32);
    } else if (n.kind == json::Number::Kind::Unsigned && n.unsigned_value <= std::uint64_t{Limits::max()}) {
        out = static_cast<std::int32_t>(n.unsigned_value);
        return {};
    } else if (n.kind == json::Number::Kind::Negative && n.negative_value >= Limits::min()) {
        out = static_cast<std::int32_t>(n.negative_value);
        return {};
    } else {
        at.description = json::messages::invalid_value(n.found(), kI32);
    }
    return std::unexpected(at);
}

// An array of exactly two values, the first read by `first`, the second by
// `second`; `expecting` names the form in messages.
template <class ReadFirst, class ReadSecond>
json::Result<void> read_two(json::Cursor& c, std::string_view expecting, ReadFirst&& first, ReadSecond&& second) {
    // Peeking leaves the value unread, so a wrong kind is reported before anything is consumed.
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Array) return std::unexpected(c.invalid_type(expecting));
    VL_JSON_CHECK(c.begin_array());
    if (!VL_JSON_TRY(c.next_element())) return std::unexpected(c.error(json::messages::invalid_length(0, expecting)));
    VL_JSON_CHECK(first(c));
    if (!VL_JSON_TRY(c.next_element())) return std::unexpected(c.error(json::messages::invalid_length(1, expecting)));
    VL_JSON_CHECK(second(c));
    if (VL_JSON_TRY(c.next_element())) {
        // A text cursor stops at the third element. Other cursors go on to count the rest, so that
        // the message can give the real length.
        if (c.reads_text()) return std::unexpected(c.error(json::messages::trailing_characters));
        std::size_t length = 2;
        // The third element has already been announced by next_element, hence a loop that skips
        // first and asks afterwards: for [1,2,3,4] length goes from 2 to 3 to 4.
        do {
            VL_JSON_CHECK(c.skip_value());
            ++length;
        } while (VL_JSON_TRY(c.next_element()));
        return std::unexpected(c.error(json::messages::invalid_length(length, "fewer elements in array")));
    }
    return {};
}

// Exactly [a, b] of floats or of i32 values.
template <class T>
struct Pair {
    // The readers and writers below treat whatever is not float as a 32-bit integer, so another
    // type must not get through.
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, std::int32_t>);
    static constexpr std::string_view kPair = "an array of length 2";

    static json::Result<void> read_element(json::Cursor& c, T& out) {
        if constexpr (std::is_same_v<T, float>)
            return json::Codec<float>::read(c, out);
        else
            return read_i32(c, out);
    }

    static json::Result<void> read(json::Cursor& c, std::array<T, 2>& out) {
        // Filled apart from `out`, which therefore keeps its old value when the second element
        // fails after the first was read.
        std::array<T, 2> pair{};
        VL_JSON_CHECK(read_two(
            c, kPair, [&](json::Cursor& e) { return read_element(e, pair[0]); },
            [&](json::Cursor& e) { return read_element(e, pair[1]); }));
        out = pair;
        return {};
    }

    static void write(json::Writer& w, const std::array<T, 2>& value) {
        w.begin_array();
        for (const T& v : value) {
            if constexpr (std::is_same_v<T, float>)
                w.f32(v);
            else
                w.integer(v);
        }
        w.end_array();
    }
};

// A pair, or null for none.
template <class T>
struct OptionalPair {
    static json::Result<void> read(json::Cursor& c, std::optional<std::array<T, 2>>& out) {
        // Null has to be caught here, since Pair refuses anything but an array.
        if (VL_JSON_TRY(c.peek()) == json::ValueKind::Null) {
            VL_JSON_CHECK(c.read_null());
            out.reset();
            return {};
        }
        std::array<T, 2> pair{};
        VL_JSON_CHECK(Pair<T>::read(c, pair));
        out = pair;
        return {};
    }
    static void write(json::Writer& w, const std::optional<std::array<T, 2>>& value) {
        if (value)
            Pair<T>::write(w, *value);
        else
            w.null();
    }
};

}  // namespace vorlinth_desktop_prefs::codecs
