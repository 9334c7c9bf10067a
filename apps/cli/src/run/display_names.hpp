#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "vorlinth_sftp/printable_text.hpp"

// How values of the data file are shown in text output.
namespace vorlinth_cli {

// Display names, in declaration order of their enumerations.
inline constexpr std::array<std::string_view, 3> kProtocolNames = {"Ssh", "Mosh", "Telnet"};
inline constexpr std::array<std::string_view, 5> kThemeNames = {"Workspace", "Midnight", "Light", "HighContrast",
                                                                "System"};
inline constexpr std::array<std::string_view, 2> kProxyKindNames = {"HttpConnect", "Socks5"};
inline constexpr std::array<std::string_view, 3> kAgentBackendNames = {"Auto", "OpenSsh", "Pageant"};
inline constexpr std::array<std::string_view, 5> kHostIconNames = {"Server", "Terminal", "Cloud", "Database", "Router"};
inline constexpr std::array<std::string_view, 6> kHostColorNames = {"Green", "Blue", "Violet",
                                                                    "Amber", "Rose", "Slate"};

template <std::size_t N, typename E>
std::string_view display_name(const std::array<std::string_view, N>& names, E value) {
    return names.at(static_cast<std::size_t>(value));
}

// Text from the data file or the command line, with control characters
// escaped so that a hostile name cannot drive the terminal.
inline std::string shown(std::string_view text) {
    return vorlinth_sftp::escape_controls(text);
}

}  // namespace vorlinth_cli
