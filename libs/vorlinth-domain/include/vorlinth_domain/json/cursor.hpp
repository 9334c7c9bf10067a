#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_domain/json/messages.hpp"
#include "vorlinth_domain/json/result.hpp"

namespace vorlinth_domain::json {

enum class ValueKind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

// A JSON number as read: integers stay integers (unsigned, or negative when
// they fit 64 bits), everything with a fraction or an exponent is a float.
struct Number {
    enum class Kind : std::uint8_t { Unsigned, Negative, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0;

    Found found() const;
};

// Line and column (1-based) of a place in JSON text; 0 when there is none.
struct Position {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

namespace detail {

template <class Word>
Word load_word(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Keys and names are short: compared in line, a word at a time (the last
// word overlapping the one before), rather than through a call to memcmp,
// once per key of every record.
inline bool same_key(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load_word<std::uint64_t>(x + i) != load_word<std::uint64_t>(y + i)) return false;
        return load_word<std::uint64_t>(x + n - 8) == load_word<std::uint64_t>(y + n - 8);
    }
    if (n >= 4) {
        return load_word<std::uint32_t>(x) == load_word<std::uint32_t>(y) &&
               load_word<std::uint32_t>(x + n - 4) == load_word<std::uint32_t>(y + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

}  // namespace detail

// Deepest nesting a reader opens: the root is level 1, level 128 fails.
inline constexpr std::uint32_t kMaxDepth = 128;

// A pull reader over one JSON value and everything inside it. The record
// readers are written once against this interface and run over JSON text
// (TextCursor) and over already parsed values (ValueCursor, NodeCursor).
//
// Protocol: peek() tells the kind of the next value; then exactly one of the
// read_*/begin_* calls, or skip_value(), consumes it. Inside an object,
// next_key() is followed by one value; inside an array, next_element() is.
class Cursor {
public:
    virtual ~Cursor() = default;

    // True when reading JSON text: a few cases are worded differently there
    // than when reading a value that was parsed before (enum forms, arrays
    // longer than their record).
    virtual bool reads_text() const = 0;

    virtual Result<ValueKind> peek() = 0;
    virtual Result<void> read_null() = 0;
    virtual Result<bool> read_bool() = 0;
    virtual Result<Number> read_number() = 0;
    // Replaces `out` with the string's text, escapes resolved.
    virtual Result<void> read_string(std::string& out) = 0;
    // The string's text, escapes resolved: a view of the input where it
    // holds the text as it is, else of `scratch`. Valid until the next call.
    virtual Result<std::string_view> read_string_view(std::string& scratch) {
        VL_JSON_CHECK(read_string(scratch));
        return std::string_view(scratch);
    }
    // When the next value is an object whose one member is `key` with one of
    // `values` as a plain string, consumes it and gives that value's index;
    // otherwise consumes nothing. A shortcut past buffering a tagged value
    // that could only have read the same.
    virtual std::optional<std::size_t> take_lone_member(std::string_view key,
                                                        std::span<const std::string_view> values) {
        (void)key;
        (void)values;
        return std::nullopt;
    }

    virtual Result<void> begin_object() = 0;
    // The next key of the open object (valid until the next call on the
    // cursor), or false once the object has closed.
    virtual Result<bool> next_key(std::string_view& key) = 0;
    virtual Result<void> begin_array() = 0;
    // True when another element follows, false once the array has closed.
    virtual Result<bool> next_element() = 0;
    // Consumes the next value, whatever it is, without counting its nesting.
    virtual Result<void> skip_value() = 0;

    // Members or elements of the container about to be read, when known in
    // advance (parsed values only).
    virtual std::optional<std::size_t> peek_size() const = 0;
    // The bytes of text not read yet (text only).
    virtual std::optional<std::size_t> bytes_left() const { return std::nullopt; }
    // The open object must end here: its closing brace is consumed. Anything
    // else fails with "expected value".
    virtual Result<void> end_object_here() = 0;

    // Where the current value, key or closing bracket starts.
    virtual Position position() const = 0;

    JsonError error(std::string_view description) const {
        Position p = position();
        return JsonError{std::string(description), p.line, p.column};
    }

    // Describes the next value for a type error; scalars are consumed.
    Result<Found> found();
    // "invalid type: {found}, expected {expected}" at the next value.
    JsonError invalid_type(std::string_view expected);
};

}  // namespace vorlinth_domain::json
