// Apart from the errors' other members: following a cause reaches the
// messages of every error it can wrap, which small programs that only build
// and print these errors (the fuzz targets) do not link.
#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/sync_error.hpp"

namespace vorlinth_exchange {

std::optional<vorlinth_domain::ErrorCause> SyncError::cause() const {
    using vorlinth_domain::ErrorCause;
    if (const auto* e = io()) return ErrorCause(e);
    if (const auto* e = json()) return ErrorCause(e);
    if (const auto* e = storage()) return ErrorCause(vorlinth_domain::ErrorView(*e));
    return std::nullopt;
}

std::optional<vorlinth_domain::ErrorCause> ExchangeError::cause() const {
    using vorlinth_domain::ErrorCause;
    using vorlinth_domain::ErrorView;
    if (const auto* e = std::get_if<vorlinth_domain::IoError>(&detail_)) return ErrorCause(e);
    if (const auto* e = storage_error()) return ErrorCause(ErrorView(*e));
    if (const auto* e = sync_error()) return ErrorCause(ErrorView(*e));
    if (const auto* e = std::get_if<CsvError>(&detail_)) return ErrorCause(ErrorView(*e));
    return std::nullopt;
}

}  // namespace vorlinth_exchange
