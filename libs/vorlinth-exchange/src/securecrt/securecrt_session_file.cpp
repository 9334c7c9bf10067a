/*
 * Parses the bytes of one SecureCRT session file into a SecureCrtSession. The text is checked as
 * UTF-8 and against the line limit before any line is parsed, then each trimmed line goes to
 * read_line, which fills the one session object. Lines it does not understand are passed over, so
 * what fails the read is bad encoding or too many lines, not odd content. Required fields and the
 * port range are left for the caller to check.
 */
#include <algorithm>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/securecrt_sessions.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

// The patterns are lower case and matched exactly, so the name has to be normalized first, as
// read_line does.
bool holds_authentication(std::string_view name) {
    return name.find("password") != std::string_view::npos || name.find("passphrase") != std::string_view::npos ||
           name.find("credential") != std::string_view::npos || name.starts_with("logonactions") ||
           name.starts_with("expectsend");
}

// A blank value clears the setting, so later code sees "not set" instead of an empty string. When
// a name occurs twice, the last line wins, even a blank one.
void read_text(std::optional<std::string>& setting, std::string_view value) {
    const std::string_view trimmed = trim_ws(value);
    setting = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

void read_line(std::string_view line, SecureCrtSession& session) {
    // The size test comes first because line[0] and line[1] are read right after it.
    if (line.size() < 2 || (line[0] != 'S' && line[0] != 'D') || line[1] != ':') return;
    const bool is_text = line[0] == 'S';
    const auto quoted = parse_quoted_registry_value(line.substr(2));
    if (!quoted || !quoted->second.starts_with('=')) return;
    const std::string name = normalize_field_name(quoted->first);
    const std::string_view value = quoted->second.substr(1);
    // Tested before the type split, so both S and D lines are caught. Only the fact that a value
    // was present is kept; the value itself is never stored in the session.
    if (holds_authentication(name)) {
        if (!value.empty()) session.has_saved_authentication = true;
        return;
    }
    if (is_text) {
        if (name == "hostname") read_text(session.hostname, value);
        if (name == "username") read_text(session.username, value);
        if (name == "protocolname") read_text(session.protocol, value);
        if (name == "identityfilenamev2") read_text(session.identity_file, value);
    } else if (name == "ssh2port") {
        // A value that does not parse leaves the port as it was. Zero and values above 65535 are
        // still accepted here.
        if (const auto port = parse_eight_hex_digits(value)) session.port = *port;
    }
}

}  // namespace

ExchangeResult<SecureCrtSession> read_securecrt_session(std::string_view bytes) {
    if (!is_valid_utf8(bytes)) return std::unexpected(ExchangeError::Kind::InvalidUtf8);
    // A last line without a line end counts as well.
    const auto breaks = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // For example "a\nb" has one break and counts as two lines, "a\n" counts as one, and empty
    // input as none.
    if (breaks + (bytes.empty() || bytes.ends_with('\n') ? 0 : 1) > kExchangeLineLimit) {
        return std::unexpected(ExchangeError::Kind::TooManyLines);
    }
    // The mark would otherwise stand before the first line's type letter, and read_line would drop
    // that line.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    SecureCrtSession session;
    // When no break is left, find gives npos and min turns it into the size. The next start is
    // then size + 1, which ends the loop; "a\nb" is cut at 0 to 1 and 2 to 3.
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        read_line(trim_ws(bytes.substr(start, end - start)), session);
        start = end + 1;
    }
    return session;
}

}  // namespace vorlinth_exchange
