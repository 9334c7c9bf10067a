#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorlinth_ssh/ssh_error.hpp"
#include "vorlinth_vault_service/vault_error.hpp"

namespace vorlinth_cli {

// The error that ends a subcommand: its texts, outermost first, and the exit
// status its causes decide. The status is worked out where the typed error is
// still at hand, so wrapping it in a message of a command's own keeps it.
class CommandError {
public:
    explicit CommandError(std::string message, int status = 1) : texts_{std::move(message)}, status_(status) {}
    CommandError(const vorlinth_vault_service::VaultError& error);  // NOLINT(google-explicit-constructor)
    // An SSH failure: its message, and the error itself for the report.
    CommandError(vorlinth_ssh::SshError error);  // NOLINT(google-explicit-constructor)

    // The same failure under a message of the caller's.
    CommandError wrapped(std::string message) const;

    // "A: B" for an error A caused by B.
    std::string text() const;
    // 3 for a missing record of the data file, 4 for a locked data file, else 1.
    int exit_status() const { return status_; }
    // The SSH failure among the causes, if there is one.
    const vorlinth_ssh::SshError* ssh_error() const { return ssh_.get(); }

private:
    std::vector<std::string> texts_;
    int status_ = 1;
    std::shared_ptr<const vorlinth_ssh::SshError> ssh_;
};

int exit_status_for_error(const vorlinth_vault_service::VaultError& error);

}  // namespace vorlinth_cli
