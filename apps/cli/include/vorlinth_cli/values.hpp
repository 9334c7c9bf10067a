#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records.hpp"

// The value types of the command line that the data model does not have, the
// words each value list accepts, and the parsers that turn one argument's text
// into a value. Every parser gives the reason of a refusal as English text; the
// command tree puts the argument's name in front of it.
namespace vorlinth_cli {

using vorlinth_domain::EnvironmentVariable;
using vorlinth_domain::ForwardRuleKind;
using vorlinth_domain::HostColor;
using vorlinth_domain::HostIcon;
using vorlinth_domain::HostTerminalProtocol;
using vorlinth_domain::HostTerminalTheme;
using vorlinth_domain::ProxyKind;
using vorlinth_domain::SshAgentBackend;
using vorlinth_domain::Uuid;
using vorlinth_domain::WorkspaceStartupShell;

// How a connecting command authenticates; "saved" uses what the host stores.
enum class CliAuthMethod : std::uint8_t { Saved, Password, KeyboardInteractive, Key, Certificate, Agent, Fido2 };
// The method that `host-auth` stores on a host.
enum class CliHostAuthKind : std::uint8_t { Password, KeyboardInteractive, Agent, Fido2, Identity };
enum class KeyAlgorithm : std::uint8_t { Ed25519, Rsa4096 };
enum class CliMoshPrediction : std::uint8_t { Adaptive, Always, Never, Experimental };
enum class CliDataBits : std::uint8_t { Five, Six, Seven, Eight };
enum class CliParity : std::uint8_t { None, Odd, Even };
enum class CliStopBits : std::uint8_t { One, Two };
enum class CliFlowControl : std::uint8_t { None, Software, Hardware };
enum class CliLocalShell : std::uint8_t { PowerShell, CommandPrompt, Posix };

// The command-line words of a value list, in the enumeration's declaration
// order: help and errors list them so, and the first exact match wins.
template <typename E>
struct CliWords;

template <typename E>
concept CliEnum = requires {
    { CliWords<E>::words[0] } -> std::convertible_to<std::string_view>;
};

#define VORLINTH_CLI_WORDS(Type, ...)                                                 \
    template <>                                                                       \
    struct CliWords<Type> {                                                           \
        static constexpr auto words = std::to_array<std::string_view>({__VA_ARGS__}); \
    }

VORLINTH_CLI_WORDS(CliAuthMethod, "saved", "password", "keyboard-interactive", "key", "certificate", "agent", "fido2");
VORLINTH_CLI_WORDS(CliHostAuthKind, "password", "keyboard-interactive", "agent", "fido2", "identity");
VORLINTH_CLI_WORDS(KeyAlgorithm, "ed25519", "rsa4096");
VORLINTH_CLI_WORDS(CliMoshPrediction, "adaptive", "always", "never", "experimental");
VORLINTH_CLI_WORDS(CliDataBits, "five", "six", "seven", "eight");
VORLINTH_CLI_WORDS(CliParity, "none", "odd", "even");
VORLINTH_CLI_WORDS(CliStopBits, "one", "two");
VORLINTH_CLI_WORDS(CliFlowControl, "none", "software", "hardware");
VORLINTH_CLI_WORDS(CliLocalShell, "power-shell", "command-prompt", "posix");
// The data model's enumerations, written in kebab-case on the command line.
VORLINTH_CLI_WORDS(SshAgentBackend, "auto", "open-ssh", "pageant");
VORLINTH_CLI_WORDS(ForwardRuleKind, "local", "remote", "dynamic");
VORLINTH_CLI_WORDS(ProxyKind, "http-connect", "socks5");
VORLINTH_CLI_WORDS(WorkspaceStartupShell, "posix", "power-shell");
VORLINTH_CLI_WORDS(HostTerminalProtocol, "ssh", "mosh", "telnet");
VORLINTH_CLI_WORDS(HostTerminalTheme, "workspace", "midnight", "light", "high-contrast", "system");
VORLINTH_CLI_WORDS(HostIcon, "server", "terminal", "cloud", "database", "router");
VORLINTH_CLI_WORDS(HostColor, "green", "blue", "violet", "amber", "rose", "slate");

#undef VORLINTH_CLI_WORDS

template <CliEnum E>
constexpr std::span<const std::string_view> cli_words() {
    return CliWords<E>::words;
}

template <CliEnum E>
constexpr std::string_view cli_word(E value) {
    return CliWords<E>::words[static_cast<std::size_t>(value)];
}

// The entry whose word equals `text` exactly, letter case included.
template <CliEnum E>
constexpr std::optional<E> parse_cli_word(std::string_view text) {
    const auto& words = CliWords<E>::words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
}

// "name=value" of `snippets render --var`; neither part is trimmed.
struct SnippetAssignment {
    std::string name;
    std::string value;
    friend bool operator==(const SnippetAssignment&, const SnippetAssignment&) = default;
};

// "name=option1,option2" of `--choice-variable`: one or more options.
struct ChoiceVariable {
    std::string name;
    std::vector<std::string> options;
    friend bool operator==(const ChoiceVariable&, const ChoiceVariable&) = default;
};

// Remote permission bits, at most 07777.
struct PermissionMode {
    std::uint32_t bits = 0;
    friend bool operator==(const PermissionMode&, const PermissionMode&) = default;
};

// A decimal whole number of the type's width: digits with at most one leading
// "+". No other sign, base prefix, blank or empty text; overflow is refused
// rather than clamped, and leading zeros do not switch to octal.
template <std::unsigned_integral T>
std::expected<T, std::string> parse_decimal(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::unexpected(std::string("a whole number needs at least one digit"));
    for (char c : digits) {
        if (c < '0' || c > '9') return std::unexpected(std::string("invalid digit found in the number"));
    }
    T value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range || end != digits.data() + digits.size()) {
        return std::unexpected("the number is larger than " +
                               std::to_string(static_cast<std::uint64_t>(std::numeric_limits<T>::max())));
    }
    return value;
}

std::expected<PermissionMode, std::string> parse_permission_mode(std::string_view text);
std::expected<SnippetAssignment, std::string> parse_snippet_assignment(std::string_view text);
std::expected<EnvironmentVariable, std::string> parse_environment_assignment(std::string_view text);
std::expected<ChoiceVariable, std::string> parse_choice_variable(std::string_view text);

}  // namespace vorlinth_cli
