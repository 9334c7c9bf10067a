#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "kestrune_update/update_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

// Local files that stand in for the service's answers (a release list, a
// release file, a signature). A path may name anything, so only a regular
// file is read, and opening never waits for a pipe's writer.
namespace kestrune_update::detail {

struct LocalSourceFile {
    vorlinth_domain::UniqueFd fd;
    std::uint64_t size = 0;
};

// The open file and its size; Network with the system's text when it
// cannot be opened (a folder: "Is a directory"), "not a regular file" for a
// pipe, a device or a socket.
UpdateResult<LocalSourceFile> open_local_source(const std::filesystem::path& path);

// The whole file; none when it holds more than `limit` bytes (the rest is
// never read). Read failures are Network.
UpdateResult<std::optional<std::string>> read_local_source(const std::filesystem::path& path, std::size_t limit);

}  // namespace kestrune_update::detail
