#pragma once

#include <string_view>

#include "run/run_context.hpp"
#include "vorlinth_cli/records/identities.hpp"

namespace vorlinth_cli {

// A secret that may be stored: 1 to 4,096 bytes, none of them NUL.
bool validate_secret_value(std::string_view value);

CommandResult run_password_set(const RunContext& context, const PasswordSet& command);

}  // namespace vorlinth_cli
