#include "run/inventory_changes.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_cli {

std::expected<vorlinth_storage::VaultLockGuard, CommandError> hold_change_lock(const RunContext& context) {
    auto guard = vorlinth_storage::acquire_vault_lock(context.vault.handle());
    if (!guard) return std::unexpected(CommandError(vorlinth_vault_service::VaultError(std::move(guard).error())));
    return std::move(*guard);
}

std::expected<std::optional<Uuid>, CommandError> chosen_group(const RunContext& context, bool clear,
                                                              const std::optional<std::string>& reference,
                                                              std::optional<Uuid> kept) {
    if (clear) return std::nullopt;
    if (!reference) return kept;
    return VL_TRY(context.vault.find_group(*reference)).id;
}

}  // namespace vorlinth_cli
