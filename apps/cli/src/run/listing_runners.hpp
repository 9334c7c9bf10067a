#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/identities.hpp"
#include "vorlinth_cli/records/inventory.hpp"

namespace vorlinth_cli {

// The read-only listings. Text from the data file is printed with its control
// characters escaped: an imported name must never drive the terminal.
CommandResult run_groups(const RunContext& context, const Groups& command);
CommandResult run_tags(const RunContext& context, const Tags& command);
CommandResult run_hosts(const RunContext& context, const Hosts& command);
CommandResult run_recents(const RunContext& context, const Recents& command);
// Text only, also with "--json".
CommandResult run_identities(const RunContext& context, const Identities& command);

}  // namespace vorlinth_cli
