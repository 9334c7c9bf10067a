#pragma once

#include <filesystem>
#include <string_view>

namespace vorlinth_storage {

// The files kept beside a data or settings file are named by appending to the
// file's full name ("vault.json" -> "vault.json.bak"), so two files in one
// folder never share a backup, a lock or a quarantine name. These are pure path
// computations; nothing is touched on disk.

// "<name>.bak"
std::filesystem::path backup_path(const std::filesystem::path& path);
// "<name>.lock"
std::filesystem::path lock_path(const std::filesystem::path& path);
// "<name>.corrupt-<uuid>" in the file's folder ("." when it has none). A path
// without a file name, or whose name is not UTF-8, uses "storage.json" as name.
std::filesystem::path quarantine_path(const std::filesystem::path& path, std::string_view uuid_text);

// The folder that holds `path`: its parent, or "." when it has none.
std::filesystem::path containing_folder(const std::filesystem::path& path);

}  // namespace vorlinth_storage
