#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_sftp/protocol/file_attributes.hpp"

namespace vorlinth_sftp {

// The numeric order is the first sort key of a listing.
enum class RemoteEntryKind : std::uint8_t { Directory = 0, File = 1, Symlink = 2, Other = 3 };

// From the file-type bits of the permissions; Other when they are missing.
RemoteEntryKind kind_of(const std::optional<std::uint32_t>& permissions);

// One entry of a folder listing. `name` is as the server sent it: a caller
// that turns it into a local path checks it with validate_entry_name first,
// and one that prints it escapes it (escape_controls).
struct RemoteEntry {
    std::string name;
    std::string path;
    protocol::FileAttributes attributes;
    bool hidden = false;
    RemoteEntryKind kind = RemoteEntryKind::Other;
};

// Stable sort by kind, then the Unicode lower-cased name bytewise, then the
// name bytewise.
void sort_entries(std::vector<RemoteEntry>& entries);

}  // namespace vorlinth_sftp
