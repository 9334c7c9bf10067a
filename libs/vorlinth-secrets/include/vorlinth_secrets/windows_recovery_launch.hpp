#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_secrets {

// The Windows account check runs in a windowless Windows PowerShell child,
// started from a script embedded here; the program learns only its exit code.
// These are the parts of that launch that do not touch Windows itself.

// The exit codes of the script: only the passed code counts as a successful check.
inline constexpr int kRecoveryPassedExitCode = 73;
inline constexpr int kRecoveryRefusedExitCode = 74;

inline constexpr std::string_view kParentPidPlaceholder = "__PARENT_PID__";

// The script, UTF-8, with the placeholder for the parent's process id.
std::string_view recovery_script();

// Every occurrence of the placeholder replaced by the decimal process id.
std::string substitute_parent_pid(std::string_view script, std::uint32_t pid);

// The form -EncodedCommand expects: UTF-16LE bytes, then standard Base64
// with padding. nullopt for text that is not valid UTF-8.
std::optional<std::string> encode_powershell_command(std::string_view utf8_script);

// "<system folder>\WindowsPowerShell\v1.0\powershell.exe". The system folder
// must come from the operating system (GetSystemDirectoryW), never from the
// environment: a changed SystemRoot would otherwise run any program that
// answers with the passed code.
std::filesystem::path powershell_executable(const std::filesystem::path& system_folder);

// -NoLogo -NoProfile -NonInteractive -Sta -EncodedCommand <encoded>
std::vector<std::string> powershell_arguments(std::string encoded_command);

}  // namespace vorlinth_secrets
