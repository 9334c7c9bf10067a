#include "vorlinth_telnet/telnet_error.hpp"

#include <fmt/format.h>

namespace vorlinth_telnet {

TelnetError TelnetError::invalid_target(std::string text) {
    TelnetError error(Kind::InvalidTarget);
    error.text_ = std::move(text);
    return error;
}

TelnetError TelnetError::network(IoError io) {
    TelnetError error(Kind::Network);
    error.io_ = std::move(io);
    return error;
}

std::string TelnetError::message() const {
    switch (kind_) {
        case Kind::InvalidTarget:
            return "Telnet target is invalid: " + text_;
        case Kind::ConnectTimeout:
            return "Telnet connection timed out";
        case Kind::Cancelled:
            return "Telnet session was cancelled";
        case Kind::Network:
            return "Telnet network error: " + (io_ ? io_->message() : std::string());
        case Kind::SubnegotiationLimit:
            return fmt::format("Telnet subnegotiation exceeded {} bytes", kSubnegotiationLimit);
    }
    return {};
}

}  // namespace vorlinth_telnet
