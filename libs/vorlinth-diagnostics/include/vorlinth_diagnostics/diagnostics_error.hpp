#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

namespace vorlinth_diagnostics {

// The error of every diagnostics operation. It carries no data: its message
// is a fixed code that callers put into their own localized sentence.
enum class DiagnosticsError : std::uint8_t {
    Disabled,
    AutomaticDisabled,
    WaitingForEndpoint,
    InvalidEndpoint,
    Build,
    Contract,
    Privacy,
    Serialization,
    Oversized,
    Io,
    QueueFull,
    Transport,
};

// "diagnostics_disabled", "diagnostics_storage_failed", ...
std::string_view message(DiagnosticsError error);

template <class T>
using DiagnosticsResult = std::expected<T, DiagnosticsError>;

}  // namespace vorlinth_diagnostics
