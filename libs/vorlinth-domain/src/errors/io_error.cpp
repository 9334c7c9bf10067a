/*
 * Holds an I/O failure as a system code or a custom text; a non-empty text decides which form
 * message() and debug() print.
 */
#include "vorlinth_domain/io_error.hpp"

#include <fmt/format.h>

#include <cerrno>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_domain {

IoError IoError::from_errno(int error_number) {
    return IoError{std::error_code(error_number, std::system_category()), {}};
}

// Call this right after the failing call, since a later library call may overwrite errno.
IoError IoError::last_os_error() {
    return from_errno(errno);
}

IoError IoError::from_code(std::error_code code) {
    return IoError{code, {}};
}

IoError IoError::custom(std::errc kind, std::string text) {
    return IoError{std::make_error_code(kind), std::move(text)};
}

std::string IoError::message() const {
    if (!text.empty()) return text;
    // On Linux, ENOENT gives "No such file or directory (os error 2)".
    return fmt::format("{} (os error {})", code.message(), code.value());
}

std::string IoError::debug(bool alternate) const {
    if (!text.empty()) {
        return debug_form::Struct("Custom", alternate).field("code", code.value()).field("error", text).finish();
    }
    return debug_form::Struct("Os", alternate).field("code", code.value()).field("message", code.message()).finish();
}

}  // namespace vorlinth_domain
