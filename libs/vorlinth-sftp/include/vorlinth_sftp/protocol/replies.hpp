#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_sftp/protocol/client_error.hpp"
#include "vorlinth_sftp/protocol/file_attributes.hpp"
#include "vorlinth_sftp/protocol/wire.hpp"

namespace vorlinth_sftp::protocol {

inline constexpr std::uint32_t SFTP_VERSION = 3;

// The OpenSSH extensions this client uses, each recorded only when the
// server announced the version the client understands.
struct ServerExtensions {
    bool posix_rename = false;  // "posix-rename@openssh.com" 1
    bool statvfs = false;       // "statvfs@openssh.com" 2
    bool hardlink = false;      // "hardlink@openssh.com" 1
    bool fsync = false;         // "fsync@openssh.com" 1
    bool expand_path = false;   // "expand-path@openssh.com" 1
    bool limits = false;        // "limits@openssh.com" 1
};

// The reply to "limits@openssh.com"; a zero means "no limit" in OpenSSH's
// definition of the extension.
struct ServerLimits {
    std::uint64_t max_packet_length = 0;
    std::uint64_t max_read_length = 0;
    std::uint64_t max_write_length = 0;
    std::uint64_t max_open_handles = 0;
};

// The reply to "statvfs@openssh.com".
struct FileSystemStats {
    std::uint64_t block_size = 0;
    std::uint64_t fragment_size = 0;
    std::uint64_t blocks = 0;
    std::uint64_t free_blocks = 0;
    std::uint64_t available_blocks = 0;
    std::uint64_t files = 0;
    std::uint64_t free_files = 0;
    std::uint64_t available_files = 0;
    std::uint64_t file_system_id = 0;
    std::uint64_t flags = 0;
    std::uint64_t max_name_length = 0;
};

struct VersionReply {
    std::uint32_t version = 0;
    ServerExtensions extensions;
};

// One entry of a NAME reply.
struct NameEntry {
    std::string filename;
    std::string longname;
    FileAttributes attributes;
};

struct StatusReply {
    std::uint32_t code = 0;
    std::string message;
};

using Decoded = std::expected<void, SftpClientError>;

// The body of a VERSION packet (after the type byte).
std::expected<VersionReply, SftpClientError> decode_version(std::string_view body);

// Replies to a request: `packet` is the whole reply (its id already
// matched). A STATUS reply where another was expected becomes the status
// error; a reply of another type is UnexpectedPacket; a reply that does not
// decode is "Bad message" style Other text.
Decoded decode_status_ok(const Packet& packet);
std::expected<std::string, SftpClientError> decode_handle(const Packet& packet);
// Data of a READ, or empty at the end of the file; from a packet given up,
// the data is moved out, not copied.
std::expected<std::optional<std::string>, SftpClientError> decode_data(const Packet& packet);
std::expected<std::optional<std::string>, SftpClientError> decode_data(Packet&& packet);
// The same for the reply to a READ of `asked` bytes. More than that breaks
// the protocol: taken whole it would lengthen the file and shift every byte
// after it.
std::expected<std::optional<std::string>, SftpClientError> decode_read(Packet&& packet, std::uint32_t asked);
// Entries of a READDIR, or empty at the end of the folder.
std::expected<std::optional<std::vector<NameEntry>>, SftpClientError> decode_names(const Packet& packet);
// The single name of a REALPATH or READLINK.
std::expected<std::string, SftpClientError> decode_single_name(const Packet& packet);
std::expected<FileAttributes, SftpClientError> decode_attrs(const Packet& packet);
std::expected<ServerLimits, SftpClientError> decode_limits(const Packet& packet);
std::expected<FileSystemStats, SftpClientError> decode_statvfs(const Packet& packet);

// The request id at the front of a reply body, and the body without it.
std::optional<std::uint32_t> reply_id(const Packet& packet);

}  // namespace vorlinth_sftp::protocol
