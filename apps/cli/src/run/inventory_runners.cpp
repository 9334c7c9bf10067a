#include "run/inventory_runners.hpp"

#include <fmt/format.h>

#include "run/json_output.hpp"
#include "vorlinth_sftp/printable_text.hpp"

namespace vorlinth_cli {

CommandResult run_vaults(const RunContext& context, const Vaults&) {
    auto vaults = context.vault.list_vaults();
    if (!vaults) return std::unexpected(CommandError(vaults.error()));
    if (context.json) {
        auto list = nlohmann::json::array();
        for (const auto& vault : *vaults)
            list.push_back({{"id", vault.id.hyphenated()}, {"name", vault.name}});
        print_json(json_envelope("vaults", std::move(list)));
        return {};
    }
    for (const auto& vault : *vaults)
        fmt::print("{}\t{}\n", vault.id.hyphenated(), vorlinth_sftp::escape_controls(vault.name));
    return {};
}

CommandResult run_tag_add(const RunContext& context, const TagAdd& command) {
    auto tag = context.vault.create_tag(command.name);
    if (!tag) return std::unexpected(CommandError(tag.error()));
    fmt::print("Added tag {} ({})\n", vorlinth_sftp::escape_controls(tag->name), tag->id.hyphenated());
    return {};
}

CommandResult run_host_favorite(const RunContext& context, const HostFavorite& command) {
    auto host = context.vault.set_host_favorite(command.host, !command.off);
    if (!host) return std::unexpected(CommandError(host.error()));
    fmt::print("Host {} is {}\n", vorlinth_sftp::escape_controls(host->name),
               host->favorite ? "a favorite" : "not a favorite");
    return {};
}

}  // namespace vorlinth_cli
