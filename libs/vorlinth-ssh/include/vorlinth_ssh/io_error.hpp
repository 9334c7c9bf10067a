#pragma once

#include <optional>
#include <string>

namespace vorlinth_ssh {

// The coarse class of an operating-system or stream failure.
enum class IoErrorKind {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    ConnectionAborted,
    NotConnected,
    AddrInUse,
    AddrNotAvailable,
    BrokenPipe,
    TimedOut,
    WriteZero,
    UnexpectedEof,
    InvalidData,
    Other,
};

// An I/O failure: its kind, the raw operating-system code when there is one,
// and its text.
struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::optional<int> raw_os_error;
    std::string text;

    // From an errno value: kind from the code, text from strerror.
    static IoError from_errno(int code);
    static IoError of(IoErrorKind kind, std::string text) { return IoError{kind, std::nullopt, std::move(text)}; }
    static IoError unexpected_eof() { return of(IoErrorKind::UnexpectedEof, "unexpected end of file"); }

    const std::string& message() const { return text; }
};

}  // namespace vorlinth_ssh
