/*
 * Turns the decoded text of a registry export into PuTTY sessions and hands them to
 * parse_putty_session, which builds the preview. The text is cut into trimmed lines, and the first
 * non-blank one must be a known header. One RegReader then takes the remaining lines in order: a
 * key header opens a session or none, and value lines go to the open session until the next header
 * closes it.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/putty_sessions.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

// Lower case, because value_line lower-cases a name before it looks here. Well-formed settings
// outside these lists are dropped without a note.
constexpr std::array<std::string_view, 6> kTextSettings = {"hostname",  "protocol",      "username",
                                                           "proxyhost", "proxyusername", "publickeyfile"};
constexpr std::array<std::string_view, 3> kNumberSettings = {"portnumber", "proxymethod", "proxyport"};

bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string sessions_key_prefix() {
    // The closing backslash keeps out the sessions key itself and keys whose names merely begin
    // the same way.
    return fmt::format("HKEY_CURRENT_USER\\{}\\", kPuttySessionsKey);
}

bool is_registry_header(std::string_view line) {
    return line == "Windows Registry Editor Version 5.00" || ascii_iequal(line, "REGEDIT4");
}

std::optional<std::uint32_t> parse_dword(std::string_view value) {
    // `dword:00000016` gives 22.
    if (!value.starts_with("dword:")) return std::nullopt;
    return parse_eight_hex_digits(value.substr(6));
}

struct RegReader {
    std::vector<PuttySession> sessions;
    std::optional<PuttySession> current;
    std::vector<ImportNote> notes;
    std::string prefix = sessions_key_prefix();

    // Runs at each key header and once after the last line, or the final session would be lost.
    // The reset is needed because an optional stays engaged after its value is moved out.
    void close_session() {
        if (current) sessions.push_back(std::move(*current));
        current.reset();
    }

    void key_header(std::string_view path, std::uint64_t line) {
        // Comes before the prefix test, so that values under an unrelated or skipped key are not
        // added to the session before it.
        close_session();
        if (!path.starts_with(prefix)) return;
        auto name = percent_decode_session_name(path.substr(prefix.size()));
        if (!name) {
            notes.push_back({line, "PuTTY session key has invalid percent encoding and was skipped"});
            return;
        }
        current = PuttySession{std::move(*name), line, {}, {}, false};
    }

    // False when the line has not the form `"name"="text"` or `"name"=dword:XXXXXXXX`.
    bool value_line(std::string_view line) {
        auto name = parse_quoted_registry_value(line);
        // For `"PortNumber"=dword:00000016` the first part is the name and the second is
        // `=dword:00000016`.
        if (!name || !name->second.starts_with('=')) return false;
        const std::string key = ascii_lower(name->first);
        const std::string_view value = name->second.substr(1);
        if (value.starts_with('"')) {
            auto text = parse_quoted_registry_value(value);
            if (!text || !trim_ws(text->second).empty()) return false;
            // Only the fact that a secret was present is kept, not its text.
            if (is_credential_field_name(key)) {
                if (!text->first.empty()) current->has_saved_secret = true;
            } else if (is_one_of(key, kTextSettings)) {
                // A setting that appears twice keeps its last value.
                current->text.insert_or_assign(key, std::move(text->first));
            }
            return true;
        }
        const auto number = parse_dword(value);
        if (!number) return false;
        if (is_one_of(key, kNumberSettings)) current->numbers.insert_or_assign(key, *number);
        return true;
    }

    void read_line(std::string_view line, std::uint64_t number) {
        if (line.empty()) return;
        if (line.starts_with('[') && line.ends_with(']') && line.size() >= 2) {
            key_header(line.substr(1, line.size() - 2), number);
            return;
        }
        // value_line uses `current` unchecked, so this test must stay ahead of it.
        if (!current || !line.starts_with('"')) return;
        if (!value_line(line)) {
            notes.push_back(
                {number, fmt::format("PuTTY session {} contains an unsupported Registry value", current->name)});
        }
    }
};

}  // namespace

ExchangeResult<ImportPreview> parse_putty_reg(std::string_view text, const Uuid& vault_id,
                                              const std::optional<std::string>& default_username) {
    if (text.size() > kExchangeFileLimit) return std::unexpected(ExchangeError::Kind::TooLarge);
    // With the byte-order mark left in place the header comparison would fail.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(trim_ws(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (lines.size() > kExchangeLineLimit) return std::unexpected(ExchangeError::Kind::TooManyLines);
        // A line end closes its line; nothing after the last one is a line.
        if (end == std::string_view::npos || end + 1 == text.size()) break;
        start = end + 1;
    }
    const auto first = std::find_if(lines.begin(), lines.end(), [](std::string_view l) { return !l.empty(); });
    if (first == lines.end() || !is_registry_header(*first)) {
        return std::unexpected(ExchangeError::Kind::InvalidPuttyRegistry);
    }
    RegReader reader;
    for (std::size_t i = static_cast<std::size_t>(first - lines.begin()) + 1; i < lines.size(); ++i)
        reader.read_line(lines[i], i + 1);
    reader.close_session();
    return parse_putty_session(reader.sessions, vault_id, default_username, std::move(reader.notes));
}

}  // namespace vorlinth_exchange
