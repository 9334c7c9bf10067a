#include <fmt/format.h>

#include "run/display_names.hpp"
#include "run/inventory_changes.hpp"
#include "vorlinth_domain/expected.hpp"

namespace vorlinth_cli {

CommandResult run_inventory_change(const RunContext& context, const VaultAdd& command) {
    const auto vault = VL_TRY(context.vault.create_vault(command.name));
    fmt::print("Created vault {} ({})\n", shown(vault.name), vault.id.hyphenated());
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const VaultEdit& command) {
    const auto vault = VL_TRY(context.vault.rename_vault(command.vault, command.name));
    fmt::print("Updated vault {} ({})\n", shown(vault.name), vault.id.hyphenated());
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const VaultRemove& command) {
    if (!command.confirm)
        return std::unexpected(
            CommandError("vault removal requires --confirm and succeeds only when the vault is empty"));
    VL_TRY_VOID(context.vault.delete_vault(command.vault));
    fmt::print("Removed vault {}\n", shown(command.vault));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const TagEdit& command) {
    const auto tag = VL_TRY(context.vault.rename_tag(command.tag, command.name));
    fmt::print("Updated tag {} ({})\n", shown(tag.name), tag.id.hyphenated());
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const TagRemove& command) {
    VL_TRY_VOID(context.vault.delete_tag(command.tag));
    fmt::print("Removed tag {}\n", shown(command.tag));
    return {};
}

}  // namespace vorlinth_cli
