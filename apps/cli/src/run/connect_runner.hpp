#pragma once

#include <string_view>

#include "run/run_context.hpp"
#include "run/ssh_auth.hpp"
#include "vorlinth_cli/records/terminals.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/auth/login_method.hpp"

namespace vorlinth_cli {

// A stored host with its inherited settings and the login the command
// line's options give it (stored identity and "--stored-password" applied),
// as every SSH command settles them before connecting.
struct PreparedLogin {
    vorlinth_domain::Host host;
    vorlinth_ssh::LoginMethod authentication;
};
std::expected<PreparedLogin, CommandError> prepare_ssh_login(const RunContext& context, std::string_view host_ref,
                                                             const SshConnectionArgs& args,
                                                             vorlinth_secrets::SecretStore& store);

// "connect": finds the host, resolves its login, connects (retrying
// transient failures), reports the negotiated security, records the recent
// connection and runs the session.
CommandResult run_connect(const RunContext& context, const Connect& command);

}  // namespace vorlinth_cli
