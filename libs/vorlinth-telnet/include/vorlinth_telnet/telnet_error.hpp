#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_domain/io_error.hpp"

namespace vorlinth_telnet {

using IoError = vorlinth_domain::IoError;

// The most bytes one subnegotiation may carry; a hostile server cannot make
// the client buffer more.
inline constexpr std::size_t kSubnegotiationLimit = 4096;

// The one error of the Telnet client.
class TelnetError {
public:
    enum class Kind : std::uint8_t { InvalidTarget, ConnectTimeout, Cancelled, Network, SubnegotiationLimit };

    static TelnetError invalid_target(std::string text);
    static TelnetError connect_timeout() { return TelnetError(Kind::ConnectTimeout); }
    static TelnetError cancelled() { return TelnetError(Kind::Cancelled); }
    static TelnetError network(IoError error);
    static TelnetError subnegotiation_limit() { return TelnetError(Kind::SubnegotiationLimit); }

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }               // InvalidTarget
    const std::optional<IoError>& io_error() const { return io_; }  // Network

    std::string message() const;
    // The I/O error of Network.
    std::optional<vorlinth_domain::ErrorCause> cause() const {
        if (!io_) return std::nullopt;
        return vorlinth_domain::ErrorCause(&*io_);
    }

    friend bool operator==(const TelnetError&, const TelnetError&) = default;

private:
    explicit TelnetError(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string text_;
    std::optional<IoError> io_;
};

}  // namespace vorlinth_telnet
