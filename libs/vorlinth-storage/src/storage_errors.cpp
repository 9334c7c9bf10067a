#include "storage_errors.hpp"

#include <sys/stat.h>

#include <cerrno>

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
    if (S_ISDIR(mode)) return io_error(EISDIR, file);
    std::string_view kind = "a special file";
    if (S_ISFIFO(mode)) kind = "a named pipe";
    if (S_ISCHR(mode)) kind = "a character device";
    if (S_ISBLK(mode)) kind = "a block device";
    if (S_ISSOCK(mode)) kind = "a socket";
    if (S_ISLNK(mode)) kind = "a symbolic link";
    return StorageError(vorlinth_domain::IoError::custom(std::errc::invalid_argument,
                                                         "is " + std::string(kind) + ", not a regular file"))
        .with_file(file);
}

bool is_not_found(const StorageError& error) {
    const auto* io = error.get_if<StorageError::Io>();
    return io != nullptr && io->error.is_not_found();
}

std::string new_uuid_text() {
    return vorlinth_domain::Uuid::new_v4().hyphenated();
}

}  // namespace vorlinth_storage::detail
