#pragma once

#include <filesystem>

#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_exchange {

// A whole regular file into a wiping buffer, without following a link at
// its last component: `Io` for a link or anything but a regular file,
// `TooLarge` past 64 MiB (also when the file grows while it is read).
ExchangeResult<vorlinth_secrets::SecretBuffer> read_file_no_follow(const std::filesystem::path& path);

}  // namespace vorlinth_exchange
