#pragma once

#include <string_view>

#include "run/run_context.hpp"
#include "vorlinth_cli/records/identities.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_cli {

// A secret that may be stored: 1 to 4,096 bytes, none of them NUL.
bool validate_secret_value(std::string_view value);
// The same rule as the error of a command: "{what} must contain 1 to 4096
// bytes without NUL characters".
CommandResult check_secret_value(std::string_view value, std::string_view what);

CommandResult run_password_set(const RunContext& context, const PasswordSet& command);
CommandResult run_password_delete(const RunContext& context, const PasswordDelete& command);
CommandResult run_identity_passphrase_set(const RunContext& context, const IdentityPassphraseSet& command);
CommandResult run_identity_passphrase_delete(const RunContext& context, const IdentityPassphraseDelete& command);
CommandResult run_identity_password_set(const RunContext& context, const IdentityPasswordSet& command);
CommandResult run_identity_password_delete(const RunContext& context, const IdentityPasswordDelete& command);
CommandResult run_proxy_password_set(const RunContext& context, const ProxyPasswordSet& command);
CommandResult run_proxy_password_delete(const RunContext& context, const ProxyPasswordDelete& command);
CommandResult run_group_proxy_password_set(const RunContext& context, const GroupProxyPasswordSet& command);
CommandResult run_group_proxy_password_delete(const RunContext& context, const GroupProxyPasswordDelete& command);

}  // namespace vorlinth_cli
