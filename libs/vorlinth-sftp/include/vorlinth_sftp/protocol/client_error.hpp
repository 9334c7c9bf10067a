#pragma once

#include <cstdint>
#include <string>

namespace vorlinth_sftp::protocol {

// Status codes of SFTP version 3.
enum class StatusCode : std::uint32_t {
    Ok = 0,
    Eof = 1,
    NoSuchFile = 2,
    PermissionDenied = 3,
    Failure = 4,
    BadMessage = 5,
    NoConnection = 6,
    ConnectionLost = 7,
    OpUnsupported = 8,
};

// "No such file" and the like; "Unknown status N" for a code outside version 3.
std::string status_text(std::uint32_t code);

// A failure of the protocol client. It never leaves the library: the root
// session turns it into the text of SftpError::Protocol.
struct SftpClientError {
    enum class Kind {
        Status,         // the server's status reply
        Io,             // the byte stream failed or ended
        Timeout,        // no reply within the request time-out
        LimitExceeded,  // a bound of the server's limits, checked before sending
        UnexpectedPacket,
        Other,  // any other unexpected server behaviour, described by `text`
    };

    Kind kind = Kind::Other;
    std::uint32_t status = 0;  // Status
    std::string text;          // the server's message, or the description

    static SftpClientError from_status(std::uint32_t code, std::string message) {
        return {Kind::Status, code, std::move(message)};
    }
    static SftpClientError io(std::string text) { return {Kind::Io, 0, std::move(text)}; }
    static SftpClientError timeout() { return {Kind::Timeout, 0, {}}; }
    static SftpClientError limit_exceeded(std::string text) { return {Kind::LimitExceeded, 0, std::move(text)}; }
    static SftpClientError unexpected_packet() { return {Kind::UnexpectedPacket, 0, {}}; }
    static SftpClientError other(std::string text) { return {Kind::Other, 0, std::move(text)}; }

    bool is_status(StatusCode code) const { return kind == Kind::Status && status == static_cast<std::uint32_t>(code); }

    // "No such file: <message>", "I/O: <text>", "Timeout", "Limit exceeded:
    // <text>", "Unexpected packet", or the text itself.
    std::string message() const;
};

// The limit error of an OPEN while the server's maximum of open handles is in use.
inline constexpr const char* handle_limit_reached = "handle limit reached";

}  // namespace vorlinth_sftp::protocol
