#pragma once

#include <expected>
#include <filesystem>

#include "kestrune_paths/path_error.hpp"

namespace kestrune_paths {

// Whether an entry exists, judged by its own metadata (a final link is not
// followed). Only "no such file or directory" means missing; any other
// failure to read the metadata is returned as an error.
std::expected<bool, PathError> entry_exists(const std::filesystem::path& path);

// True for a real directory; a link to a directory is not one.
bool is_real_dir(const std::filesystem::path& path);

// Creates the folder and every missing parent, each new one readable by the
// owner only (0700). Folders that already exist keep their mode.
std::expected<void, PathError> create_private_dirs(const std::filesystem::path& path);

// A folder that can be listed and has no entry. A folder that cannot be
// listed is not empty.
bool is_empty_dir(const std::filesystem::path& path);

// Removes a file, link or whole folder tree (links are removed, not followed).
// A missing path counts as removed.
std::expected<void, PathError> remove_path(const std::filesystem::path& path);

// Copies a file, or creates `to` and copies a folder's entries into it
// recursively. A link is copied as the file it points to. Nothing that exists
// is overwritten; the first error stops the copy.
std::expected<void, PathError> copy_tree(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a folder whose whole tree holds only folders, bottom-up; any other
// entry keeps its folder and that folder's ancestors. Returns whether `path`
// itself is gone.
bool remove_empty_tree(const std::filesystem::path& path);

}  // namespace kestrune_paths
