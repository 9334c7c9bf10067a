#include "vorlinth_serial/serial_error.hpp"

#include <array>
#include <string_view>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_serial {

namespace {

constexpr std::array<std::string_view, 4> kPortKindNames = {"NoDevice", "PermissionDenied", "InvalidInput", "Io"};
constexpr std::array<std::string_view, 6> kKindNames = {"InvalidSettings", "Timeout", "Cancelled", "Port", "Io",
                                                        "Worker"};

}  // namespace

std::string SerialPortError::debug(bool alternate) const {
    return vorlinth_domain::debug_form::Struct("SerialPortError", alternate)
        .field_rendered("kind", kPortKindNames[static_cast<std::size_t>(kind)])
        .field("description", description)
        .finish();
}

SerialError SerialError::invalid_settings(std::string text) {
    SerialError error(Kind::InvalidSettings);
    error.text_ = std::move(text);
    return error;
}

SerialError SerialError::timeout() {
    return SerialError(Kind::Timeout);
}

SerialError SerialError::cancelled() {
    return SerialError(Kind::Cancelled);
}

SerialError SerialError::port(SerialPortError port) {
    SerialError error(Kind::Port);
    error.port_ = std::move(port);
    return error;
}

SerialError SerialError::io(IoError io) {
    SerialError error(Kind::Io);
    error.io_ = std::move(io);
    return error;
}

SerialError SerialError::worker(std::string text) {
    SerialError error(Kind::Worker);
    error.text_ = std::move(text);
    return error;
}

std::string SerialError::message() const {
    switch (kind_) {
        case Kind::InvalidSettings:
            return "Serial settings are invalid: " + text_;
        case Kind::Timeout:
            return "Serial port operation timed out";
        case Kind::Cancelled:
            return "Serial session was cancelled";
        case Kind::Port:
            return "Serial port error: " + (port_ ? port_->description : std::string());
        case Kind::Io:
            return "Serial I/O error: " + (io_ ? io_->message() : std::string());
        case Kind::Worker:
            return "Serial worker failed: " + text_;
    }
    return {};
}

std::string SerialError::debug(bool alternate) const {
    const auto name = kKindNames[static_cast<std::size_t>(kind_)];
    vorlinth_domain::debug_form::Tuple tuple(name, alternate);
    switch (kind_) {
        case Kind::InvalidSettings:
        case Kind::Worker:
            return tuple.field(text_).finish();
        case Kind::Port:
            if (port_) return tuple.field(*port_).finish();
            break;
        case Kind::Io:
            if (io_) return tuple.field(*io_).finish();
            break;
        default:
            break;
    }
    return std::string(name);
}

std::optional<SerialErrorCause> SerialError::cause() const {
    if (kind_ == Kind::Port && port_) return SerialErrorCause(&*port_);
    if (kind_ == Kind::Io && io_) return SerialErrorCause(&*io_);
    return std::nullopt;
}

}  // namespace vorlinth_serial
