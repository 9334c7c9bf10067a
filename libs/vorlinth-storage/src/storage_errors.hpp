#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_storage/storage_error.hpp"

// Builders for the storage errors this library raises, kept in one place so
// that every primitive reports the operating system's failures the same way.
namespace vorlinth_storage::detail {

// `Io` carrying the system error `errno_value`, naming the file it concerns.
StorageError io_error(int errno_value, const std::filesystem::path& file);
// `Io` carrying an error of our own with the given text.
StorageError io_error_text(std::string text, const std::filesystem::path& file);
// `InvalidData` carrying a JSON error.
StorageError invalid_data(vorlinth_domain::JsonError error, const std::filesystem::path& file);
StorageError too_large(std::string_view entity, std::uint64_t found, std::uint64_t maximum,
                       const std::filesystem::path& file);
// `Io` for something other than a regular file where one is stored: a
// folder is EISDIR, anything else is named by its kind ("a named pipe").
StorageError not_regular_file(unsigned mode, const std::filesystem::path& file);
// The shared reader's refusal as a storage error naming the file: `Io`, or
// `FileTooLarge` naming `entity`.
StorageError read_refusal(const vorlinth_domain::FileReadError& error, const std::filesystem::path& file,
                          std::string_view entity = {});
// True only for an `Io` whose cause is ENOENT: every other failure is a real
// I/O error, never "missing".
bool is_not_found(const StorageError& error);

// A fresh random (version 4) UUID in its 36-character lower-case form.
std::string new_uuid_text();

}  // namespace vorlinth_storage::detail
