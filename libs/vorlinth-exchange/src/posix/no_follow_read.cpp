#include "no_follow_read.hpp"

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_exchange/previews.hpp"

namespace vorlinth_exchange {

ExchangeResult<vorlinth_secrets::SecretBuffer> read_file_no_follow(const std::filesystem::path& path) {
    // Straight into the wiped buffer, through the one buffer of the reader,
    // which it wipes too.
    vorlinth_secrets::SecretBuffer bytes;
    const auto read = vorlinth_domain::read_regular_file_pieces(
        path, kExchangeFileLimit, [&](std::string_view piece) { bytes.append(piece); }, vorlinth_domain::Links::Refuse);
    if (read) return bytes;
    if (read.error().too_large_size()) return std::unexpected(ExchangeError::Kind::TooLarge);
    if (read.error().not_regular_kind())
        return std::unexpected(vorlinth_domain::IoError::custom(std::errc::invalid_argument, "not a regular file"));
    return std::unexpected(read.error().io_error());
}

}  // namespace vorlinth_exchange
