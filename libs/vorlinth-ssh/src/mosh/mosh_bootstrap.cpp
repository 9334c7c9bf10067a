/*
 * Builds the mosh-server command line and turns what the server prints into a port and a session
 * key. The parser goes through the output line by line and accepts exactly one well-formed MOSH
 * CONNECT line; a second one, or one that fails the port or key check, rejects the whole output.
 * The locale functions recognise the server's complaint about a missing locale and pick a UTF-8
 * locale from the client's environment.
 */
#include "vorlinth_ssh/mosh/mosh_bootstrap.hpp"

#include <cstdlib>
#include <vector>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_ssh {
namespace {

constexpr std::size_t kKeyLength = 22;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ASCII white space splits words; other Unicode spaces never occur in
// mosh-server's output and stay part of a word, which then fails its check.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && is_blank(line[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && !is_blank(line[pos]))
            ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

// Takes one optional leading plus, then digits only, for a value from 1 to 65535. Leading zeros
// pass: "+0022" gives 22.
std::optional<std::uint16_t> parse_port(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : word) {
        if (!vorlinth_domain::is_ascii_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so the 32-bit value cannot wrap on a long word: "655360"
        // already stops at 65536.
        if (value > 65535) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// 22 Base64 characters carry 132 bits; the 4 that hold no data must be
// zero, which leaves A, Q, g or w as the last character.
bool valid_key(std::string_view word) {
    if (word.size() != kKeyLength) return false;
    for (const char c : word)
        if (!vorlinth_domain::is_ascii_alphanumeric(c) && c != '+' && c != '/') return false;
    const char last = word.back();
    return last == 'A' || last == 'Q' || last == 'g' || last == 'w';
}

SshError invalid() {
    return SshError::of(SshErrorKind::InvalidMoshBootstrap);
}

}  // namespace

std::expected<MoshBootstrap, SshError> parse_mosh_bootstrap(std::string_view output) {
    if (output.size() > kMoshBootstrapOutputLimit)
        return std::unexpected(SshError::of(SshErrorKind::MoshBootstrapOutputLimit));
    if (!vorlinth_domain::is_valid_utf8(output)) return std::unexpected(invalid());
    std::optional<MoshBootstrap> found;
    std::size_t start = 0;
    // Output ending in a line feed yields one last empty line, which has too few words to match;
    // `start` then passes the size and ends the loop.
    while (start <= output.size()) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        std::string_view line = output.substr(start, end - start);
        if (end < output.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        const auto words = words_of(line);
        if (words.size() < 2 || words[0] != "MOSH" || words[1] != "CONNECT") continue;
        // Even an identical second CONNECT line is an error, as is one with extra words; the
        // parser never chooses between candidates.
        if (found || words.size() != 4) return std::unexpected(invalid());
        const auto port = parse_port(words[2]);
        if (!port || !valid_key(words[3])) return std::unexpected(invalid());
        found = MoshBootstrap{*port, SecretString(std::string(words[3]))};
    }
    if (!found) return std::unexpected(invalid());
    return std::move(*found);
}

// `lang` goes into the command unquoted, so it must hold no character that a shell treats
// specially. "C.UTF-8" with port 60001 ends in "LANG=C.UTF-8 -p 60001".
std::string mosh_server_command(std::string_view lang, std::optional<std::uint16_t> udp_port) {
    std::string command = "mosh-server new -s -c 256 -l LANG=";
    command += lang;
    if (udp_port) command += " -p " + std::to_string(*udp_port);
    return command;
}

bool mosh_locale_unavailable(std::string_view output) {
    return output.find("isn't available here") != std::string_view::npos ||
           output.find("needs a UTF-8 native locale") != std::string_view::npos;
}

// The first non-empty variable decides, in the C library's order of precedence, and an unsuitable
// one is not skipped: LC_ALL=C with LANG=en_US.UTF-8 gives C.UTF-8.
std::string client_utf8_locale() {
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        value = std::getenv(name);
        if (value != nullptr && *value != '\0') break;
        value = nullptr;
    }
    if (value == nullptr) return "C.UTF-8";
    const std::string_view locale(value);
    for (const char c : locale)
        if (!vorlinth_domain::is_ascii_alphanumeric(c) && c != '_' && c != '.' && c != '@' && c != '-')
            return "C.UTF-8";
    const std::string lower = vorlinth_domain::ascii_lower(locale);
    if (lower.find("utf-8") == std::string::npos && lower.find("utf8") == std::string::npos) return "C.UTF-8";
    return std::string(locale);
}

}  // namespace vorlinth_ssh
