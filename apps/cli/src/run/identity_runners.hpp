#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/identities.hpp"

namespace vorlinth_cli {

CommandResult run_identity_add_password(const RunContext& context, const IdentityAddPassword& command);
CommandResult run_identity_add_agent(const RunContext& context, const IdentityAddAgent& command);
CommandResult run_identity_add_certificate(const RunContext& context, const IdentityAddCertificate& command);
CommandResult run_identity_generate_key(const RunContext& context, const IdentityGenerateKey& command);
CommandResult run_identity_import_key(const RunContext& context, const IdentityImportKey& command);
CommandResult run_identity_remove(const RunContext& context, const IdentityRemove& command);

}  // namespace vorlinth_cli
