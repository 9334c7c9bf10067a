#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_local/local_terminal_spec.hpp"

namespace vorlinth_local {

using IoError = vorlinth_domain::IoError;

// The one error of local shells: launching, resizing and running them.
class LocalTerminalError {
public:
    enum class Kind : std::uint8_t {
        UnsupportedProfile,
        ShellUnavailable,
        InvalidWorkingDirectory,
        InvalidDimensions,
        Pty,
        Io,
        Cancelled,
    };

    static LocalTerminalError unsupported_profile(LocalShellProfile profile);
    static LocalTerminalError of(Kind kind);  // the kinds without data
    static LocalTerminalError pty(std::string text);
    static LocalTerminalError io(IoError error);

    Kind kind() const { return kind_; }
    LocalShellProfile profile() const { return profile_; }  // UnsupportedProfile
    const std::string& text() const { return text_; }       // Pty
    const std::optional<IoError>& io_error() const { return io_; }

    std::string message() const;
    // `Pty("…")`, `UnsupportedProfile(CommandPrompt)`, `Io(Os { … })`, `Cancelled`.
    std::string debug(bool alternate = false) const;
    // Only Io has one: its I/O error.
    std::optional<vorlinth_domain::ErrorCause> cause() const;

    friend bool operator==(const LocalTerminalError&, const LocalTerminalError&) = default;

private:
    explicit LocalTerminalError(Kind kind) : kind_(kind) {}

    Kind kind_;
    LocalShellProfile profile_ = LocalShellProfile::PowerShell;
    std::string text_;
    std::optional<IoError> io_;
};

}  // namespace vorlinth_local
