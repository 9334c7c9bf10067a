#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestrune_crash_report {

enum class CrashErrorKind : std::uint8_t {
    // A bad report id or summary, a path without a folder, a path the hook
    // cannot hold; `detail` says which.
    InvalidInput,
    // A file-system step failed; `code` and `path` say which.
    Io,
};

struct CrashError {
    CrashErrorKind kind = CrashErrorKind::Io;
    std::error_code code{};
    std::filesystem::path path{};
    std::string detail{};

    // English: "invalid input: <detail>" or "<path>: <system reason>".
    std::string message() const;

    static CrashError invalid_input(std::string detail) {
        return {CrashErrorKind::InvalidInput, std::make_error_code(std::errc::invalid_argument), {}, std::move(detail)};
    }
    static CrashError io(int errno_value, std::filesystem::path path) {
        return {CrashErrorKind::Io, std::error_code(errno_value, std::generic_category()), std::move(path), {}};
    }
};

template <class T>
using CrashResult = std::expected<T, CrashError>;

}  // namespace kestrune_crash_report
