/*
 * Turns failures into text for people: a numeric status picks a phrase by its position in a table,
 * and an error's kind decides what stands in front of its stored text.
 */
#include "vorlinth_sftp/protocol/client_error.hpp"

#include <fmt/format.h>

namespace vorlinth_sftp::protocol {

std::string status_text(std::uint32_t code) {
    static constexpr const char* texts[] = {
        "Ok",          "Eof",           "No such file",    "Permission denied",    "Failure",
        "Bad message", "No connection", "Connection lost", "Operation unsupported"};
    // Nine texts cover codes 0 to 8; 9 becomes "Unknown status 9" instead of a read past the
    // table.
    if (code < std::size(texts)) return texts[code];
    return fmt::format("Unknown status {}", code);
}

std::string SftpClientError::message() const {
    switch (kind) {
        case Kind::Status:
            return fmt::format("{}: {}", status_text(status), text);
        case Kind::Io:
            return "I/O: " + text;
        case Kind::Timeout:
            return "Timeout";
        case Kind::LimitExceeded:
            return "Limit exceeded: " + text;
        case Kind::UnexpectedPacket:
            return "Unexpected packet";
        case Kind::Other:
            break;
    }
    return text;
}

}  // namespace vorlinth_sftp::protocol
