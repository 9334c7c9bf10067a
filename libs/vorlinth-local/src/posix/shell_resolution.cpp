/*
 * Finds the program for a shell profile and the user's home folder by trying sources in order and
 * taking the first usable one. A candidate must exist and not be a directory; the POSIX sources
 * must also be absolute and executable, which the PATH search for PowerShell does not check.
 * Finding nothing gives an empty optional, not an error.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "vorlinth_local/local_shell.hpp"

namespace vorlinth_local {

namespace {

// An absolute path to an executable file, for the POSIX shell's sources.
std::optional<std::filesystem::path> executable_shell(std::string_view text) {
    // The slash is checked before resolving, since resolve_shell_candidate would turn "myshell"
    // into a path under the current directory.
    if (text.empty() || text.front() != '/') return std::nullopt;
    auto candidate = resolve_shell_candidate(std::filesystem::path(text));
    if (!candidate || ::access(candidate->c_str(), X_OK) != 0) return std::nullopt;
    return candidate;
}

// A field of the account's entry in the user database; empty when there is
// none.
std::string account_field(char* passwd::*field) {
    // The strings of the entry point into this buffer, so the field is copied into the returned
    // string while the buffer still lives.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a result of 0 with found left null, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->*field == nullptr)
        return {};
    return found->*field;
}

std::string login_shell() {
    return account_field(&passwd::pw_shell);
}

std::optional<std::filesystem::path> existing_folder(std::string_view text) {
    if (text.empty() || text.front() != '/') return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(text), error) || error) return std::nullopt;
    return std::filesystem::path(text);
}

}  // namespace

std::optional<std::filesystem::path> resolve_shell_candidate(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (error || absolute.empty()) return std::nullopt;
    const auto status = std::filesystem::status(absolute, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return std::nullopt;
    return absolute;
}

std::optional<std::filesystem::path> find_shell_in_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const auto colon = rest.find(':');
        // Without a further colon, npos makes this the whole rest, so the last entry is still
        // searched before the loop ends.
        const auto directory = rest.substr(0, colon);
        // An empty entry is skipped, not taken as the current directory: "::/a:/b" searches /a,
        // then /b.
        if (!directory.empty()) {
            if (auto found = resolve_shell_candidate(std::filesystem::path(directory) / name)) return found;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

std::optional<std::filesystem::path> user_home_folder() {
    const char* home = std::getenv("HOME");
    if (auto found = existing_folder(home == nullptr ? "" : home)) return found;
    // The account's folder passes the same check, so a home that does not exist is not returned.
    return existing_folder(account_field(&passwd::pw_dir));
}

std::optional<std::filesystem::path> resolve_shell_program(LocalShellProfile profile) {
    switch (profile) {
        case LocalShellProfile::PowerShell:
            if (auto found = find_shell_in_path("pwsh")) return found;
            return find_shell_in_path("powershell");
        case LocalShellProfile::CommandPrompt:
            return std::nullopt;
        case LocalShellProfile::Posix: {
            const char* shell = std::getenv("SHELL");
            if (auto found = executable_shell(shell == nullptr ? "" : shell)) return found;
            if (auto found = executable_shell(login_shell())) return found;
            return executable_shell("/bin/sh");
        }
    }
    return std::nullopt;
}

}  // namespace vorlinth_local
