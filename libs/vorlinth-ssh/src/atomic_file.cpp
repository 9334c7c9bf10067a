/*
 * Hands the write to the storage library and turns its error type into this library's IoError.
 */
#include "atomic_file.hpp"

#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_ssh::detail {

std::expected<void, IoError> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                     std::optional<mode_t> mode) {
    auto written = mode ? vorlinth_storage::write_file_atomic(target, bytes, *mode)
                        : vorlinth_storage::write_file_atomic(target, bytes);
    if (written) return {};
    // An Io failure passes on its own error; the other kinds keep only their message, under a
    // generic io_error code.
    if (const auto* io = written.error().get_if<vorlinth_storage::StorageError::Io>())
        return std::unexpected(io->error);
    return std::unexpected(IoError::custom(std::errc::io_error, written.error().message()));
}

}  // namespace vorlinth_ssh::detail
