#pragma once

#include "run/run_context.hpp"
#include "run/ssh_auth.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// The login of the host a command works on: its stored identity (whose user
// name replaces the host's), "--stored-password" and the other options.
AuthResult host_login(const RunContext& context, vorlinth_secrets::SecretStore& store, vorlinth_domain::Host& host,
                      const SshConnectionArgs& args);

// "connect": finds the host, resolves its login, connects (retrying
// transient failures), reports the negotiated security, records the recent
// connection and runs the session.
CommandResult run_connect(const RunContext& context, const Connect& command);

}  // namespace vorlinth_cli
