#include "run/command_error.hpp"

#include <fmt/format.h>

#include "vorlinth_sftp/printable_text.hpp"

namespace vorlinth_cli {

namespace {

int status_for_storage(const vorlinth_storage::StorageError& error) {
    switch (error.kind()) {
        case vorlinth_storage::StorageError::Kind::NotFound:
            return 3;
        case vorlinth_storage::StorageError::Kind::Locked:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

int exit_status_for_error(const vorlinth_vault_service::VaultError& error) {
    using Kind = vorlinth_vault_service::VaultError::Kind;
    if (const auto* storage = error.storage()) return status_for_storage(*storage);
    if (error.kind() == Kind::VaultNotFound || error.kind() == Kind::GroupNotFound) return 3;
    return 1;
}

// A vault error's message already carries the text of the error it wraps, so
// it is one link of the chain. Names from the data file appear in it, so its
// control characters are escaped.
CommandError::CommandError(const vorlinth_vault_service::VaultError& error)
    : texts_{vorlinth_sftp::escape_controls(error.message())}, status_(exit_status_for_error(error)) {}

CommandError::CommandError(vorlinth_ssh::SshError error)
    : texts_{error.message()}, ssh_(std::make_shared<const vorlinth_ssh::SshError>(std::move(error))) {}

CommandError CommandError::wrapped(std::string message) const {
    CommandError outer = *this;
    outer.texts_.insert(outer.texts_.begin(), std::move(message));
    return outer;
}

std::string CommandError::text() const {
    return fmt::format("{}", fmt::join(texts_, ": "));
}

}  // namespace vorlinth_cli
