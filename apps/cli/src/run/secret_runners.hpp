#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/identities.hpp"

namespace vorlinth_cli {

CommandResult run_password_set(const RunContext& context, const PasswordSet& command);

}  // namespace vorlinth_cli
