#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_domain/io_error.hpp"

namespace vorlinth_elevation {

// How the desktop's side of an administrator terminal fails: the user
// declined the elevation prompt, a described failure (the launch, the
// helper's checks, the frame protocol, or the text of the helper's Error
// frame), an I/O error on the socket, or the terminal's own cancellation.
class ElevationError {
public:
    enum class Kind : std::uint8_t { Declined, Failed, Io, Cancelled };

    static ElevationError declined() { return ElevationError(Kind::Declined); }
    static ElevationError failed(std::string text);
    static ElevationError io(vorlinth_domain::IoError error);
    static ElevationError cancelled() { return ElevationError(Kind::Cancelled); }

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    const std::optional<vorlinth_domain::IoError>& io_error() const { return io_; }

    // Failed gives its text as it is.
    std::string message() const;
    // The I/O error of Io.
    std::optional<vorlinth_domain::ErrorCause> cause() const {
        if (!io_) return std::nullopt;
        return vorlinth_domain::ErrorCause(&*io_);
    }

    friend bool operator==(const ElevationError&, const ElevationError&) = default;

private:
    explicit ElevationError(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string text_;
    std::optional<vorlinth_domain::IoError> io_;
};

}  // namespace vorlinth_elevation
