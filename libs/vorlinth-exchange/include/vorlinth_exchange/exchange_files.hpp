#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "vorlinth_exchange/exchange_error.hpp"

namespace vorlinth_exchange {

// A whole exchange file as UTF-8 text: `TooLarge` over 64 MiB (from its size,
// before reading), `Io`, `InvalidUtf8`. No byte-order mark or line ending is
// touched.
ExchangeResult<std::string> read_exchange_text(const std::filesystem::path& path);

// A whole exchange file as bytes, at most 64 MiB (`TooLarge`, `Io`).
ExchangeResult<std::string> read_exchange_bytes(const std::filesystem::path& path);

// The only way an export reaches the disk: missing folders are made, the bytes
// go to a ".tmp" file beside the destination, are flushed and renamed onto
// it. Without `overwrite` the rename never replaces: an existing destination
// gives `DestinationExists` and stays as it was. The temporary file never
// survives a failure.
ExchangeResult<void> write_export_file(const std::filesystem::path& destination, std::string_view bytes,
                                       bool overwrite);

}  // namespace vorlinth_exchange
