#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/io_error.hpp"

namespace vorlinth_sessions {

using IoError = vorlinth_domain::IoError;

// The one error of the session runtime: the native runtime's start and use,
// and the refusals of terminal input. (The worker-side failures of the output
// sink and the background pools are I/O errors, as the terminal output and
// job interfaces carry them.)
class SessionsError {
public:
    enum class Kind : std::uint8_t {
        RuntimeStart,    // a runtime thread could not be started
        RuntimeStopped,  // work given to the runtime after its shutdown
        InputTooLarge,   // input over 4 MiB
        InputQueueFull,  // fewer free input slots than the input needs
        InputClosed,     // the session no longer takes input
        NoDataFile,      // a host session asked for without a data file to read the host from
    };

    static SessionsError runtime_start(IoError error);
    static SessionsError input_too_large(std::size_t size);
    static SessionsError of(Kind kind);  // the kinds without data

    Kind kind() const { return kind_; }
    std::size_t size() const { return size_; }  // InputTooLarge
    const std::optional<IoError>& io_error() const { return io_; }

    std::string message() const;
    // The text a screen shows, in the current UI language: the input
    // refusals have their own; the runtime's failures show their message.
    std::string user_text() const;
    // `RuntimeStart(Os { … })`, `InputTooLarge(4194305)`, `InputClosed`.
    std::string debug(bool alternate = false) const;
    std::optional<vorlinth_domain::ErrorCause> cause() const;

    friend bool operator==(const SessionsError&, const SessionsError&) = default;

private:
    explicit SessionsError(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::size_t size_ = 0;
    std::optional<IoError> io_;
};

}  // namespace vorlinth_sessions
