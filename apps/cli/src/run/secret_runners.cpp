#include "run/secret_runners.hpp"

#include <fmt/format.h>

#include "run/console.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_cli {

bool validate_secret_value(std::string_view value) {
    return !value.empty() && value.size() <= 4096 && value.find('\0') == std::string_view::npos;
}

CommandResult run_password_set(const RunContext& context, const PasswordSet& command) {
    auto host = context.vault.resolve_host(command.host);
    if (!host) return std::unexpected(CommandError(host.error()));
    auto password = prompt_hidden("SSH password: ");
    if (!password) return std::unexpected(CommandError(password.error()));
    // An empty or oversized secret would be stored and then offered at every
    // login; refuse it before the credential store is touched.
    if (!validate_secret_value(password->view()))
        return std::unexpected(CommandError("the password must be 1 to 4096 bytes and contain no NUL byte"));
    vorlinth_secrets::OsSecretStore store;
    auto written = store.write_secret(vorlinth_secrets::host_password_account(host->id), password->view());
    if (!written) return std::unexpected(CommandError(written.error().message()));
    fmt::print("Stored password for {} in the OS credential store\n", host->name);
    return {};
}

}  // namespace vorlinth_cli
