#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_domain/records/enums.hpp"

namespace vorlinth_local {

// Which shell a local terminal starts.
using LocalShellProfile = vorlinth_domain::LocalShellKind;

// The shell a spec names when it names none: the platform's own.
#ifdef _WIN32
inline constexpr LocalShellProfile kDefaultLocalShellProfile = LocalShellProfile::PowerShell;
#else
inline constexpr LocalShellProfile kDefaultLocalShellProfile = LocalShellProfile::Posix;
#endif

// "PowerShell", "Command Prompt" or "POSIX shell".
std::string_view local_shell_display_name(LocalShellProfile profile);

// What a local shell is started from.
struct LocalTerminalSpec {
    LocalShellProfile profile = kDefaultLocalShellProfile;
    // None leaves the folder to the pseudo-terminal layer (the program's own).
    std::optional<std::string> working_directory;
    // PowerShell only: load the prompt-integration script.
    bool shell_integration = false;

    friend bool operator==(const LocalTerminalSpec&, const LocalTerminalSpec&) = default;
};

// Reads the compact JSON form, or the array form [profile, workingDirectory,
// shellIntegration]; every key is optional, unknown keys are skipped, a key
// given twice and anything but white space after the value are refused.
std::expected<LocalTerminalSpec, vorlinth_domain::JsonError> read_local_terminal_spec(std::string_view text);

// The compact JSON form, keys in the order "profile", "workingDirectory",
// "shellIntegration"; no "workingDirectory" when there is none. Fails only
// for a working directory that is not UTF-8.
std::expected<std::string, vorlinth_domain::JsonError> write_local_terminal_spec(const LocalTerminalSpec& spec);

}  // namespace vorlinth_local
