#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../transfer/local_files.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

// The blocking local file work of directory transfers: looking at entries
// without following links, private folders and the removal of whole trees.
namespace vorlinth_sftp::detail {

// A local path in an error: as UTF-8, with what is no UTF-8 replaced.
inline std::string display_local_path(const std::filesystem::path& path) {
    return vorlinth_domain::lossy_utf8(path.native());
}

// Nanoseconds since 1970; none before 1970 or beyond 64 bits.
std::optional<std::uint64_t> modified_nanoseconds(const struct stat& info);

// What lstat says of an entry.
struct LocalEntry {
    bool folder = false;
    bool link = false;
    bool regular = false;
    bool owned = false;  // by the effective user
    std::uint64_t size = 0;
    std::optional<std::uint64_t> modified;
};
// None when nothing is at the path.
Local<std::optional<LocalEntry>> look_at_local(const std::filesystem::path& path);

// DirectorySourceChanged when the file at `path` is no longer the regular
// file of the listed size and time.
Local<void> local_source_unchanged(const std::filesystem::path& path, const TreeFile& file);

// One new folder, 0700; its parent must exist.
Local<void> make_private_folder(const std::filesystem::path& path);
// Whatever is at the path: a folder with everything in it (links inside are
// removed, never followed), or the single entry. A missing path is success.
Local<void> remove_local_entry(const std::filesystem::path& path);
// The names in a folder but "." and "..".
Local<std::vector<std::string>> local_folder_names(const std::filesystem::path& folder);

}  // namespace vorlinth_sftp::detail
