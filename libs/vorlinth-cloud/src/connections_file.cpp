/*
 * Loads and saves the list of connections by handing this library's JSON functions to the storage
 * library's load and save with backup.
 */
#include "vorlinth_cloud/connections_file.hpp"

#include "vorlinth_storage/settings_file.hpp"

namespace vorlinth_cloud {

std::expected<std::optional<vorlinth_storage::LoadedSettings<Connections>>, vorlinth_storage::StorageError>
load_cloud_connections(const std::filesystem::path& path) {
    return vorlinth_storage::load_settings_with_backup<Connections>(path, &deserialize_cloud_connections_file, {});
}

std::expected<void, vorlinth_storage::StorageError> save_cloud_connections(const std::filesystem::path& path,
                                                                           const Connections& file) {
    // The text is made in full before storage is called, so a list that cannot be written as JSON
    // never reaches the file.
    auto text = serialize_cloud_connections_file(file);
    if (!text) return std::unexpected(vorlinth_storage::StorageError(text.error()));
    auto saved =
        vorlinth_storage::save_settings_with_backup<Connections>(path, *text, &deserialize_cloud_connections_file);
    if (!saved) return std::unexpected(saved.error());
    return {};
}

}  // namespace vorlinth_cloud
