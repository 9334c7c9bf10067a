#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "run/command_error.hpp"
#include "vorlinth_sessions/record_removal.hpp"
#include "vorlinth_sftp/printable_text.hpp"
#include "vorlinth_vault_service/vault_result.hpp"

// Small pieces that the record commands' runners share.
namespace vorlinth_cli {

// A vault result with its error as the command's error.
template <typename T>
std::expected<T, CommandError> checked(vorlinth_vault_service::VaultResult<T> result) {
    if (!result) return std::unexpected(CommandError(result.error()));
    return std::move(*result);
}

// A removal's refusal as the console reports it: a vault error keeps its
// exit status, the credential store's and the key files' their message.
inline CommandError record_removal_error(const vorlinth_sessions::RecordRemovalError& error) {
    if (const auto* vault = std::get_if<vorlinth_vault_service::VaultError>(&error)) return CommandError(*vault);
    if (const auto* store = std::get_if<vorlinth_secrets::SecretStoreError>(&error))
        return CommandError(store->message());
    return CommandError(std::get<vorlinth_ssh::ManagedKeyError>(error).message());
}

// Text from the data file or the user, shown and never obeyed by the terminal.
inline std::string printable(std::string_view text) {
    return vorlinth_sftp::escape_controls(text);
}

// The same for text of several lines: tabs and line feeds are printed as they
// are, every other control character escaped.
std::string printable_lines(std::string_view text);

}  // namespace vorlinth_cli
