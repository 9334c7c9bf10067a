/*
 * Turns failures into StorageError values that name the file concerned, so a caller can return
 * them as they are. Refusals of a file's kind or size meet in read_refusal, which hands sizes on
 * to too_large. is_not_found goes the other way and picks a missing file out of such an error.
 */
#include "storage_errors.hpp"

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_storage::detail {

StorageError io_error(int errno_value, const std::filesystem::path& file) {
    return StorageError(vorlinth_domain::IoError::from_errno(errno_value)).with_file(file);
}

StorageError io_error_text(std::string text, const std::filesystem::path& file) {
    return StorageError(vorlinth_domain::IoError::custom(std::errc::file_exists, std::move(text))).with_file(file);
}

StorageError invalid_data(vorlinth_domain::JsonError error, const std::filesystem::path& file) {
    return StorageError(std::move(error)).with_file(file);
}

StorageError too_large(std::string_view entity, std::uint64_t found, std::uint64_t maximum,
                       const std::filesystem::path& file) {
    return StorageError::file_too_large(entity, found, maximum).with_file(file);
}

StorageError not_regular_file(unsigned mode, const std::filesystem::path& file) {
    // The entity stays empty here: read_refusal uses it only for a size refusal.
    return read_refusal(vorlinth_domain::FileReadError::NotRegularFile{vorlinth_domain::file_kind_of(mode)}, file);
}

StorageError read_refusal(const vorlinth_domain::FileReadError& error, const std::filesystem::path& file,
                          std::string_view entity) {
    // A size refusal keeps both its numbers; every other refusal is reduced to its I/O error.
    if (const auto* large = error.get_if<vorlinth_domain::FileReadError::TooLarge>())
        return too_large(entity, large->found, large->maximum, file);
    return StorageError(error.io_error()).with_file(file);
}

bool is_not_found(const StorageError& error) {
    const auto* io = error.get_if<StorageError::Io>();
    // The null test comes first, as an error of another kind, such as too_large's, holds no Io to
    // look into.
    return io != nullptr && io->error.is_not_found();
}

std::string new_uuid_text() {
    return vorlinth_domain::Uuid::new_v4().hyphenated();
}

}  // namespace vorlinth_storage::detail
