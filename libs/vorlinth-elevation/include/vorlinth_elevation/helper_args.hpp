#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_elevation {

// The switch that makes the program the elevated terminal helper.
inline constexpr std::string_view kElevatedHostSwitch = "--elevated-terminal-host";
// The file name of the helper's socket: this prefix and 32 lower-case hex
// digits (a fresh random identifier per launch).
inline constexpr std::string_view kHelperSocketPrefix = "vorlinth-admin-";

// What the helper takes from its command line. The launch token is not
// among them: every local user can read a command line, so it arrives on
// the helper's standard input.
struct ElevatedHostArgs {
    std::string socket_path;  // absolute, its file name a helper socket name
    std::uint32_t parent_pid = 0;

    friend bool operator==(const ElevatedHostArgs&, const ElevatedHostArgs&) = default;
};

// Finds the first "--elevated-terminal-host" and reads the two values after
// it; none when the switch is missing or a value is not valid (the program
// then starts as usual). Later arguments are ignored.
std::optional<ElevatedHostArgs> parse_elevated_host_args(std::span<const std::string> arguments);

// The switch and its two values, as the desktop passes them.
std::vector<std::string> elevated_host_arguments(const ElevatedHostArgs& args);

// The prefix followed by exactly 32 lower-case hex digits.
bool is_helper_socket_name(std::string_view file_name);

// 64 lower-case hex digits.
bool is_launch_token(std::string_view text);

// Reads the launch token from a descriptor (the helper's standard input):
// the token, then a line feed or the end. None for anything else.
std::optional<std::string> read_launch_token(int fd);

}  // namespace vorlinth_elevation
