#include "vorlinth_local/local_terminal_error.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_local {

namespace {

constexpr std::array<std::string_view, 7> kKindNames = {
    "UnsupportedProfile", "ShellUnavailable", "InvalidWorkingDirectory", "InvalidDimensions", "Pty", "Io", "Cancelled",
};

constexpr std::array<std::string_view, 3> kProfileNames = {"PowerShell", "CommandPrompt", "Posix"};

}  // namespace

LocalTerminalError LocalTerminalError::unsupported_profile(LocalShellProfile profile) {
    LocalTerminalError error(Kind::UnsupportedProfile);
    error.profile_ = profile;
    return error;
}

LocalTerminalError LocalTerminalError::of(Kind kind) {
    return LocalTerminalError(kind);
}

LocalTerminalError LocalTerminalError::pty(std::string text) {
    LocalTerminalError error(Kind::Pty);
    error.text_ = std::move(text);
    return error;
}

LocalTerminalError LocalTerminalError::io(IoError io) {
    LocalTerminalError error(Kind::Io);
    error.io_ = std::move(io);
    return error;
}

std::string LocalTerminalError::message() const {
    switch (kind_) {
        case Kind::UnsupportedProfile:
            return fmt::format("{} is not supported on this platform", local_shell_display_name(profile_));
        case Kind::ShellUnavailable:
            return "the selected local shell is unavailable";
        case Kind::InvalidWorkingDirectory:
            return "the local terminal working directory is unavailable or is not a directory";
        case Kind::InvalidDimensions:
            return "local terminal dimensions must be between 1 and 65535";
        case Kind::Pty:
            return "local PTY failed: " + text_;
        case Kind::Io:
            return "local terminal I/O failed: " + (io_ ? io_->message() : std::string());
        case Kind::Cancelled:
            return "local terminal was cancelled";
    }
    return {};
}

std::string LocalTerminalError::debug(bool alternate) const {
    const auto name = kKindNames[static_cast<std::size_t>(kind_)];
    switch (kind_) {
        case Kind::UnsupportedProfile:
            return vorlinth_domain::debug_form::Tuple(name, alternate)
                .field_rendered(kProfileNames[static_cast<std::size_t>(profile_)])
                .finish();
        case Kind::Pty:
            return vorlinth_domain::debug_form::Tuple(name, alternate).field(text_).finish();
        case Kind::Io:
            if (io_) return vorlinth_domain::debug_form::Tuple(name, alternate).field(*io_).finish();
            break;
        default:
            break;
    }
    return std::string(name);
}

std::optional<vorlinth_domain::ErrorCause> LocalTerminalError::cause() const {
    if (kind_ == Kind::Io && io_) return vorlinth_domain::ErrorCause(&*io_);
    return std::nullopt;
}

}  // namespace vorlinth_local
