/*
 * Derives the folders of an earlier product from the known per-user folders by joining paths,
 * without looking at the disk.
 */
#include "kestrune_paths/known_folders.hpp"

namespace kestrune_paths {

std::optional<ProductFolders> product_folders(const KnownFolders& known, std::string_view organisation,
                                              std::string_view application) {
    if (application.empty()) return std::nullopt;
    // Organisation "org" and application "app" give org/app, so the local cache is <Local
    // AppData>/org/app/cache; an empty organisation gives app/cache there.
    std::filesystem::path product =
        organisation.empty() ? std::filesystem::path(application) : std::filesystem::path(organisation) / application;
    const auto local = known.local_app_data / product;
    const auto roaming = known.roaming_app_data / product;
    return ProductFolders{
        .local_cache = local / "cache",
        .local_data = local / "data",
        .local_config = local / "config",
        .roaming_config = roaming / "config",
        .roaming_data = roaming / "data",
    };
}

}  // namespace kestrune_paths
