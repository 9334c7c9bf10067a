/*
 * Derives the paths of a data file's companions from its path text alone, without touching the
 * disk.
 */
#include "vorlinth_storage/companion_paths.hpp"

#include <string>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_storage {
namespace {

constexpr std::string_view kFallbackName = "storage.json";

// "/data/a.json" with ".bak" gives "/data/a.json.bak"; "/data/", having no file name, gives
// "/data/storage.json.bak".
std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
    std::string name = path.filename().native();
    if (name.empty()) name = kFallbackName;
    name += suffix;
    return path.has_filename() ? path.parent_path() / name : path / name;
}

}  // namespace

std::filesystem::path backup_path(const std::filesystem::path& path) {
    return with_suffix(path, ".bak");
}

std::filesystem::path lock_path(const std::filesystem::path& path) {
    return with_suffix(path, ".lock");
}

std::filesystem::path quarantine_path(const std::filesystem::path& path, std::string_view uuid_text) {
    std::string name = path.filename().native();
    // A name that is not valid UTF-8 is replaced here, whereas the backup and lock names keep it.
    if (name.empty() || !vorlinth_domain::is_valid_utf8(name)) name = kFallbackName;
    name += ".corrupt-";
    name += uuid_text;
    return containing_folder(path) / name;
}

std::filesystem::path containing_folder(const std::filesystem::path& path) {
    std::filesystem::path parent = path.has_filename() ? path.parent_path() : path;
    // A bare file name has an empty parent, which means the current folder.
    if (parent.empty()) return ".";
    return parent;
}

}  // namespace vorlinth_storage
