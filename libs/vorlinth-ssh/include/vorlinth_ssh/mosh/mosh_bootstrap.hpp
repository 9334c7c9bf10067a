#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// The most output mosh-server may print while it starts.
inline constexpr std::size_t kMoshBootstrapOutputLimit = 16384;

// The UDP port and session key that mosh-server announced. The key reaches
// the client only through its environment; it is never shown or logged.
struct MoshBootstrap {
    std::uint16_t port = 0;  // never 0
    SecretString key;        // 22 characters: 16 bytes in unpadded standard Base64
};

// Reads the one "MOSH CONNECT <port> <key>" line among mosh-server's banner
// and warnings. Over kMoshBootstrapOutputLimit bytes: MoshBootstrapOutputLimit;
// invalid UTF-8, no or a second startup line, another word count, a port
// outside 1 ..= 65535 or a key that is not strict Base64 of 16 bytes:
// InvalidMoshBootstrap.
std::expected<MoshBootstrap, SshError> parse_mosh_bootstrap(std::string_view output);

// "mosh-server new -s -c 256 -l LANG=<lang>", with " -p <port>" when asked.
std::string mosh_server_command(std::string_view lang, std::optional<std::uint16_t> udp_port);

// The locale that mosh-server is asked for first.
inline constexpr std::string_view kMoshServerLocale = "en_US.UTF-8";

// True when mosh-server's output says that the locale it was asked for is
// missing on the host (it then exits with status 1).
bool mosh_locale_unavailable(std::string_view output);

// This process's own UTF-8 locale (LC_ALL, then LC_CTYPE, then LANG, the
// first one set), for a second start on a host without kMoshServerLocale;
// "C.UTF-8" when that is unset, not UTF-8, or holds anything but letters,
// digits and "_.@-" (the name goes into a remote command line).
std::string client_utf8_locale();

}  // namespace vorlinth_ssh
