#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "vorlinth_domain/error_cause.hpp"

namespace vorlinth_domain {

// An operating-system I/O error, or an I/O failure that the program itself
// describes (with the nearest standard error condition as its code).
struct IoError {
    std::error_code code;
    // Empty for an error that came from the operating system.
    std::string text;

    static IoError from_errno(int error_number);
    // errno as it is right now.
    static IoError last_os_error();
    static IoError from_code(std::error_code code);
    static IoError custom(std::errc kind, std::string text);

    // Only a missing file or folder counts, nothing else.
    bool is_not_found() const { return code == std::errc::no_such_file_or_directory; }

    // "No such file or directory (os error 2)" for an operating-system error,
    // the text alone for a described one.
    std::string message() const;
    // `Os { code: 2, message: "No such file or directory" }` or
    // `Custom { code: 17, error: "too many temporary files exist" }`.
    std::string debug(bool alternate = false) const;
    // An I/O error wraps nothing.
    std::optional<ErrorCause> cause() const { return std::nullopt; }

    friend bool operator==(const IoError&, const IoError&) = default;
};

}  // namespace vorlinth_domain
