#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/hosts.hpp"
#include "vorlinth_cli/records/inventory.hpp"

namespace vorlinth_cli {

CommandResult run_vaults(const RunContext& context, const Vaults& command);
CommandResult run_tag_add(const RunContext& context, const TagAdd& command);
CommandResult run_host_favorite(const RunContext& context, const HostFavorite& command);

}  // namespace vorlinth_cli
