#include "storage_errors.hpp"

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_storage::detail {

StorageError io_error(int errno_value) {
    return vorlinth_domain::IoError::from_errno(errno_value);
}

StorageError io_error_text(std::string text) {
    return vorlinth_domain::IoError::custom(std::errc::file_exists, std::move(text));
}

StorageError invalid_data(vorlinth_domain::JsonError error) {
    return StorageError(std::move(error));
}

StorageError too_large(std::string_view entity, std::uint64_t found, std::uint64_t maximum) {
    return StorageError::file_too_large(entity, found, maximum);
}

bool is_not_found(const StorageError& error) {
    const auto* io = error.get_if<StorageError::Io>();
    return io != nullptr && io->error.is_not_found();
}

std::string new_uuid_text() {
    return vorlinth_domain::Uuid::new_v4().hyphenated();
}

}  // namespace vorlinth_storage::detail
