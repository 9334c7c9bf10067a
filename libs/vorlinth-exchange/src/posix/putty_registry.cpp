#include "vorlinth_exchange/putty_sessions.hpp"

namespace vorlinth_exchange {

// There is no registry here; PuTTY's own sessions on this system live in
// files, which this import does not read.
ExchangeResult<ImportPreview> import_putty_registry(const Uuid& /*vault_id*/,
                                                    const std::optional<std::string>& /*default_username*/) {
    return std::unexpected(ExchangeError::Kind::UnsupportedPlatform);
}

}  // namespace vorlinth_exchange
