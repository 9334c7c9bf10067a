#include "vorlinth_triggers/output_pattern.hpp"

#include <re2/re2.h>
#include <string.h>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_triggers {

CompiledPattern compile_output_pattern(std::string_view pattern, bool regex, bool case_sensitive) {
    if (vorlinth_domain::trim_ws(pattern).empty()) return {CompiledPattern::Error{"empty"}};
    if (!regex) {
        return {CompiledPattern::Plain{
            .needle = case_sensitive ? std::string(pattern) : vorlinth_domain::unicode_lower(pattern),
            .case_sensitive = case_sensitive}};
    }
    // RE2 rather than a backtracking engine: matching time is linear in the
    // line, so no pattern can stall the frame on a long line, and the size
    // limit makes a pathological pattern fail here instead of growing.
    // Beware that RE2's \b, \w and \d are ASCII-only: a word boundary sits
    // between any non-ASCII letter and an ASCII one ("오류error" has one
    // before "error"). The built-in error-output rule relies on \b only
    // around ASCII words.
    RE2::Options options;
    options.set_max_mem(kPatternMaxCompiledBytes);
    options.set_log_errors(false);
    options.set_case_sensitive(case_sensitive);
    auto expression = std::make_shared<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (!expression->ok()) return {CompiledPattern::Error{expression->error()}};
    return {CompiledPattern::Regex{std::move(expression)}};
}

bool regex_finds(const re2::RE2& expression, std::string_view line) {
    return RE2::PartialMatch(re2::StringPiece(line.data(), line.size()), expression);
}

bool plain_finds(std::string_view needle, std::string_view line) {
    // glibc's memmem searches several times faster than a first-character
    // scan on text where the needle's letters are common: 100 rules against
    // a full frame of lines is 40 MB of searching.
    if (needle.empty()) return true;
    return ::memmem(line.data(), line.size(), needle.data(), needle.size()) != nullptr;
}

}  // namespace vorlinth_triggers
