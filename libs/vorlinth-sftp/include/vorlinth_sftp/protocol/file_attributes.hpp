#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_sftp/protocol/wire.hpp"

namespace vorlinth_sftp::protocol {

// Attribute flags of SFTP version 3.
inline constexpr std::uint32_t ATTR_SIZE = 0x1;
inline constexpr std::uint32_t ATTR_UIDGID = 0x2;
inline constexpr std::uint32_t ATTR_PERMISSIONS = 0x4;
inline constexpr std::uint32_t ATTR_ACMODTIME = 0x8;
inline constexpr std::uint32_t ATTR_EXTENDED = 0x80000000;

// An entry's attributes as the server sent them; each may be missing.
// Version 3 carries no owner names: `user_name` and `group_name` stay empty
// unless a caller fills them from elsewhere.
struct FileAttributes {
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> uid;
    std::optional<std::uint32_t> gid;
    std::optional<std::string> user_name;
    std::optional<std::string> group_name;
    std::optional<std::uint32_t> permissions;  // including the file-type bits
    std::optional<std::uint32_t> atime;
    std::optional<std::uint32_t> mtime;
    std::vector<std::pair<std::string, std::string>> extended;

    friend bool operator==(const FileAttributes&, const FileAttributes&) = default;
};

// Writes the ATTRS structure. A lone access or modification time is sent
// with the other taken as equal, as the structure carries both or neither.
void write_attributes(WireWriter& out, const FileAttributes& attributes);
// Reads one ATTRS structure; empty when it is cut short.
std::optional<FileAttributes> read_attributes(WireReader& in);

}  // namespace vorlinth_sftp::protocol
