#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "vorlinth_vault_service/session_log_rules.hpp"

// Recorded terminal output made into plain text, for the export file and for
// showing a log on a terminal that must not obey what it recorded.
namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

bool is_c1_at(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

bool is_c0_or_del(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The length of the character whose first byte is `lead` (text is UTF-8).
std::size_t character_length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

// The index just past an operating-system command whose body starts at `at`:
// after its BEL or its ESC "\"; an ESC followed by anything else is skipped
// with that character.
std::size_t skip_os_command(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const char c = text[at];
        if (c == kBel) return at + 1;
        if (c == kEsc) {
            if (at + 1 >= text.size()) return text.size();
            if (text[at + 1] == '\\') return at + 2;
            at += 2;
            continue;
        }
        ++at;
    }
    return at;
}

// The index just past a control sequence whose parameters start at `at`: after
// its final byte (0x40 to 0x7E).
std::size_t skip_control_sequence(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at++]);
        if (byte >= 0x40 && byte <= 0x7E) return at;
    }
    return at;
}

std::string exit_code_text(const std::optional<std::uint32_t>& code) {
    // Exit codes are stored unsigned; a signed 32-bit value shows as such.
    return code ? fmt::format("{}", static_cast<std::int32_t>(*code)) : std::string("unknown");
}

}  // namespace

std::string strip_terminal_sequences(std::string_view output) {
    std::string clean;
    clean.reserve(output.size());
    std::size_t at = 0;
    while (at < output.size()) {
        const char c = output[at];
        if (c == kEsc) {
            if (at + 1 >= output.size()) break;
            const char next = output[at + 1];
            if (next == ']')
                at = skip_os_command(output, at + 2);
            else if (next == '[')
                at = skip_control_sequence(output, at + 2);
            else
                // The escaped character goes whole, so no stray part of it is left.
                at = std::min(output.size(), at + 1 + character_length(next));
            continue;
        }
        if (is_c1_at(output, at)) {
            at += 2;
            continue;
        }
        if (c == '\t' || c == '\n' || !is_c0_or_del(c)) clean += c;
        ++at;
    }
    return clean;
}

std::string remove_control_characters(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (is_c1_at(text, at)) {
            ++at;
            continue;
        }
        if (!is_c0_or_del(text[at])) clean += text[at];
    }
    return clean;
}

std::string render_session_log_export(const SessionLog& log) {
    std::string text = fmt::format(
        "VORLINTH session log\nHost: {}\nStarted (Unix ms): {}\nEnded (Unix ms): {}\nExit code: {}\nReason: {}\n"
        "Bookmarked: {}\nComment: {}\nTruncated: {}\n\n--- terminal output ---\n",
        remove_control_characters(log.host_name), log.started_at_ms, log.ended_at_ms, exit_code_text(log.exit_code),
        remove_control_characters(log.reason), log.bookmarked, log.comment, log.truncated);
    text += strip_terminal_sequences(log.content);
    return text;
}

}  // namespace vorlinth_vault_service
