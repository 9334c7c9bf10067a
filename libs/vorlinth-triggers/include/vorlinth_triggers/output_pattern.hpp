#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace re2 {
class RE2;
}

namespace vorlinth_triggers {

// The matcher of an output condition, built once per rule and edit.
struct CompiledPattern {
    // Plain text: the needle is the pattern itself when case sensitive, else
    // its Unicode lower-case form, which is found in the line's.
    struct Plain {
        std::string needle;
        bool case_sensitive;
    };
    // A regular expression, found anywhere in a line.
    struct Regex {
        std::shared_ptr<const re2::RE2> expression;
    };
    // Never matches; the message is what the rule editor shows.
    struct Error {
        std::string message;
    };
    std::variant<Plain, Regex, Error> value;

    const Error* error() const { return std::get_if<Error>(&value); }
};

// The compiled size limit of a regular expression.
inline constexpr long long kPatternMaxCompiledBytes = 1 << 20;

// A blank pattern is the error "empty". With `regex` the whole pattern
// (untrimmed) is a regular expression of RE2's syntax, letter case ignored
// unless `case_sensitive`; bad syntax or a compiled size over 1 MiB gives
// RE2's own error text. Without it the untrimmed pattern is plain text.
CompiledPattern compile_output_pattern(std::string_view pattern, bool regex, bool case_sensitive);

// One line, without its line ending, against the pattern. `lowered` is the
// line's Unicode lower-case form, needed only by a case-insensitive plain
// pattern: it is asked for at most once, so that many rules share it.
template <class LowerLine>
bool output_pattern_matches(const CompiledPattern& pattern, std::string_view line, LowerLine&& lowered);

bool regex_finds(const re2::RE2& expression, std::string_view line);
bool plain_finds(std::string_view needle, std::string_view line);

template <class LowerLine>
bool output_pattern_matches(const CompiledPattern& pattern, std::string_view line, LowerLine&& lowered) {
    if (const auto* plain = std::get_if<CompiledPattern::Plain>(&pattern.value)) {
        if (plain->case_sensitive) return plain_finds(plain->needle, line);
        return plain_finds(plain->needle, lowered());
    }
    if (const auto* regex = std::get_if<CompiledPattern::Regex>(&pattern.value))
        return regex_finds(*regex->expression, line);
    return false;
}

}  // namespace vorlinth_triggers
