#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kestrune_paths {

// Renames without replacing: a destination that appeared meanwhile fails the
// rename instead of being overwritten.
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a folder only when it is empty.
bool remove_empty_dir(const std::filesystem::path& path);

// Appends each line to the file (created owner-only when missing). A file that
// cannot be opened gets nothing; a failed line is skipped.
void append_lines(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace kestrune_paths
