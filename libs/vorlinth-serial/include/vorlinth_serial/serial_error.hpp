#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "vorlinth_domain/io_error.hpp"

namespace vorlinth_serial {

using IoError = vorlinth_domain::IoError;

// A failure of the serial-port layer while opening or setting up a port.
struct SerialPortError {
    enum class Kind : std::uint8_t {
        NoDevice,          // no such port
        PermissionDenied,  // the port exists but may not be opened
        InvalidInput,      // not a serial port, or a setting it refuses
        Io,                // any other system failure
    };
    Kind kind = Kind::Io;
    std::string description;

    std::string message() const { return description; }
    // `SerialPortError { kind: NoDevice, description: "…" }`
    std::string debug(bool alternate = false) const;

    friend bool operator==(const SerialPortError&, const SerialPortError&) = default;
};

// What a serial error wraps: the port layer's error or an I/O error.
using SerialErrorCause = std::variant<const SerialPortError*, const IoError*>;

// The one error of serial-port sessions.
class SerialError {
public:
    enum class Kind : std::uint8_t { InvalidSettings, Timeout, Cancelled, Port, Io, Worker };

    static SerialError invalid_settings(std::string text);
    static SerialError timeout();
    static SerialError cancelled();
    static SerialError port(SerialPortError error);
    static SerialError io(IoError error);
    static SerialError worker(std::string text);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }  // InvalidSettings, Worker
    const std::optional<SerialPortError>& port_error() const { return port_; }
    const std::optional<IoError>& io_error() const { return io_; }

    // The port layer's description only, never its kind.
    std::string message() const;
    // The variant's name, with its datum's debug form in parentheses.
    std::string debug(bool alternate = false) const;
    // Port and Io have one.
    std::optional<SerialErrorCause> cause() const;

    friend bool operator==(const SerialError&, const SerialError&) = default;

private:
    explicit SerialError(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string text_;
    std::optional<SerialPortError> port_;
    std::optional<IoError> io_;
};

}  // namespace vorlinth_serial
