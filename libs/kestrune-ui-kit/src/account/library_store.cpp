#include "kestrune_ui_kit/library_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/prefs_store.hpp"
#include "kestrune_ui_kit/theme_records.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;
using LibraryStoreCategory = Error::Preferences::Category;

Error library_store_error(LibraryStoreCategory category, std::string text) {
    return Error{Error::Preferences{category, std::move(text)}};
}

}  // namespace

std::expected<fs::path, Error> scene_pack_dir(std::string_view product) {
    if (!account::is_library_id(product))
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    auto store = color_theme_store_path();
    if (!store || store->parent_path().empty())
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    return store->parent_path() / "installed-scenes" / std::string(product);
}

}  // namespace kestrune_ui_kit
