#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_domain/file_read.hpp"

// The updates folder's hand-off files are small and written by another
// process: each is read whole, only when it is a regular file (a pipe
// planted under its name would block the GUI thread) and no larger than
// its limit.
namespace kestrune_update::small_file {

using Links = vorlinth_domain::Links;

// The bytes, or none when the file is missing, no regular file, a link
// (with Refuse), unreadable or larger than `limit`.
std::optional<std::string> read(const std::filesystem::path& path, std::size_t limit, Links links = Links::Follow);

// Creates or truncates the file (never through a link) and writes the bytes
// in one write; false when any step fails.
bool write_replacing(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kestrune_update::small_file
