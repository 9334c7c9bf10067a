#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The fixed texts of the JSON reader's errors, in one place so that every
// reader (JSON text, parsed value trees, settings files) words them alike.
namespace vorlinth_domain::json {

// A value met where another was expected, as the error texts describe it.
struct Found {
    enum class Kind : std::uint8_t { Null, Boolean, Unsigned, Negative, Float, String, Sequence, Map, UnitVariant };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0;
    std::string text;

    static Found null() { return {}; }
    static Found of_bool(bool b) {
        Found f = with(Kind::Boolean);
        f.boolean = b;
        return f;
    }
    static Found of_unsigned(std::uint64_t v) {
        Found f = with(Kind::Unsigned);
        f.unsigned_value = v;
        return f;
    }
    static Found of_negative(std::int64_t v) {
        Found f = with(Kind::Negative);
        f.negative_value = v;
        return f;
    }
    static Found of_float(double v) {
        Found f = with(Kind::Float);
        f.float_value = v;
        return f;
    }
    static Found of_string(std::string s) {
        Found f = with(Kind::String);
        f.text = std::move(s);
        return f;
    }
    static Found sequence() { return with(Kind::Sequence); }
    static Found map() { return with(Kind::Map); }
    static Found unit_variant() { return with(Kind::UnitVariant); }

private:
    static Found with(Kind kind) {
        Found f;
        f.kind = kind;
        return f;
    }
};

// "null", "boolean `true`", "integer `3`", "floating point `1.5`",
// "string \"x\"", "sequence", "map", "unit variant".
std::string describe(const Found& found);

// Shortest digits that read back to the same double, in positional notation
// (never an exponent), with ".0" added to whole values: 22.0, 1000.0, -0.0.
std::string format_float(double value);

// The text in double quotes with \" \\ \n \r \t \0 escaped and other control
// characters as \u{hex}.
std::string debug_quote(std::string_view text);

// "`a` or `b`" for two names, "one of `a`, `b`, `c`" for more, "`a`" for one.
std::string expected_names(std::span<const std::string_view> names);

namespace messages {

inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view recursion_limit_exceeded = "recursion limit exceeded";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";

std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
// "invalid length 4, expected struct AppData with 12 elements" and the like;
// `expected` is the whole expectation text.
std::string invalid_length(std::uint64_t length, std::string_view expected);
// "struct Host with 32 elements", "struct variant IdentityKind::PrivateKey with 1 element".
std::string with_elements(std::string_view expecting, std::size_t count);
// "2 elements in sequence", "1 element in sequence".
std::string elements_in_sequence(std::size_t count);
std::string invalid_type(const Found& found, std::string_view expected);
std::string invalid_value(const Found& found, std::string_view expected);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);
std::string uuid_parsing_failed(std::string_view detail);

}  // namespace messages
}  // namespace vorlinth_domain::json
