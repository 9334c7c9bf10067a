#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_cloud/connection.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_storage/settings_file.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_cloud {

// "cloud-connections.json"
inline constexpr std::string_view kConnectionsFileName = "cloud-connections.json";

// Reads the bytes of the connections file. Missing keys take their defaults
// (a connection without "id" gets a fresh one on every read), unknown keys are
// skipped; any other mismatch (a wrong type, an unknown provider or address
// text, a number out of range, a malformed id, a key given twice) makes the
// whole file unreadable.
std::expected<Connections, vorlinth_domain::JsonError> deserialize_cloud_connections_file(std::string_view bytes);

// The file's text: every key of every connection, in order, with two spaces
// of indentation. Fails only for text that is not UTF-8.
std::expected<std::string, vorlinth_domain::JsonError> serialize_cloud_connections_file(const Connections& file);

// Loads the file through the settings-file loader (backup, size cap,
// quarantine); none when neither the file nor its backup exists. A file
// that someone other than this user and root could have written is kept as
// read, with the reason (`LoadedSettings::untrusted`) for the page to tell:
// it names only this user's own credentials (the secrets stay in the
// credential store) and the providers' fixed services, and runs nothing
// but the fixed `aws` and `az` programs.
std::expected<std::optional<vorlinth_storage::LoadedSettings<Connections>>, vorlinth_storage::StorageError>
load_cloud_connections(const std::filesystem::path& path);

// Saves the whole list through the settings-file writer: the previous good
// content becomes the backup, the new text replaces the file atomically.
std::expected<void, vorlinth_storage::StorageError> save_cloud_connections(const std::filesystem::path& path,
                                                                           const Connections& file);

}  // namespace vorlinth_cloud
