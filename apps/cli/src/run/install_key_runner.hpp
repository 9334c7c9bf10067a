#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/identities.hpp"

namespace vorlinth_cli {

// "identity-install-key IDENTITY HOST": puts a managed key's public half
// into the host account's authorized_keys over SFTP. Without "--yes" it only
// inspects the account and says what it would do.
CommandResult run_identity_install_key(const RunContext& context, const IdentityInstallKey& command);

}  // namespace vorlinth_cli
