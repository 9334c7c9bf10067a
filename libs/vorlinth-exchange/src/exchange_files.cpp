/*
 * Reads import files and writes export files, turning lower-level failures into exchange errors.
 * Reads are capped at the exchange size limit and can be checked as UTF-8 text; writes are atomic
 * and either replace the destination or refuse to.
 */
#include "vorlinth_exchange/exchange_files.hpp"

#include <system_error>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/previews.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_exchange {
namespace {

// Unwraps an I/O failure and maps an oversized file to TooLarge, so these look the same to callers
// whether they arose on reading or writing. Everything else stays wrapped as a storage error.
ExchangeError from_storage(vorlinth_storage::StorageError error) {
    if (const auto* io = error.get_if<vorlinth_storage::StorageError::Io>()) return io->error;
    if (error.kind() == vorlinth_storage::StorageError::Kind::FileTooLarge) return ExchangeError::Kind::TooLarge;
    return error;
}

}  // namespace

ExchangeResult<std::string> read_exchange_bytes(const std::filesystem::path& path) {
    // A named pipe, a device or a folder is refused at once, naming the path:
    // a pipe without a writer would hold the import for ever.
    auto bytes = vorlinth_domain::read_regular_file(path, kExchangeFileLimit);
    if (bytes) return std::move(*bytes);
    if (bytes.error().too_large_size()) return std::unexpected(ExchangeError::Kind::TooLarge);
    return std::unexpected(bytes.error().io_error_naming(path));
}

// For formats that must be UTF-8. Content in another encoding has to be read with
// read_exchange_bytes, which does not look at the text.
ExchangeResult<std::string> read_exchange_text(const std::filesystem::path& path) {
    std::string text = VL_TRY(read_exchange_bytes(path));
    if (!vorlinth_domain::is_valid_utf8(text)) return std::unexpected(ExchangeError::Kind::InvalidUtf8);
    return text;
}

ExchangeResult<void> write_export_file(const std::filesystem::path& destination, std::string_view bytes,
                                       bool overwrite) {
    auto written = overwrite ? vorlinth_storage::write_file_atomic(destination, bytes)
                             : vorlinth_storage::write_new_file_atomic(destination, bytes);
    if (written) return {};
    // Whether the destination exists is learned from the write itself, not from a check
    // beforehand, which would leave a gap in which the file could appear.
    if (const auto* io = written.error().get_if<vorlinth_storage::StorageError::Io>();
        io && io->error.code == std::errc::file_exists && !overwrite) {
        return std::unexpected(ExchangeError::Kind::DestinationExists);
    }
    return std::unexpected(from_storage(std::move(written).error()));
}

}  // namespace vorlinth_exchange
