/*
 * Turns errors of many types into localized text and sorts connection failures by whether they
 * look transient or concern an unknown host key. localize_error tries the mappers in kSteps one
 * after another, and the other text functions build on it: error_text_or_display looks at the
 * given error alone, while error_chain_message also follows its causes. The user_ functions render
 * the result in the language that current_language() gives at that moment. Control can re-enter
 * here, because tables pass wrapped errors to messages::chain_text, which calls
 * error_chain_message again. Classification is a separate path that looks at SshError only.
 */
#include "vorlinth_i18n/error_text.hpp"

#include <cstring>
#include <iterator>

#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_ssh/error_summary.hpp"

namespace vorlinth_i18n {
namespace {

// One step of localize_error: the error's type and its mapper.
template <typename E, auto Mapper>
std::optional<LocalizedText> step(ErrorView error) {
    // A matching type may still yield nothing: localize_io_error returns nullopt for an errno
    // without a text, and the loop in localize_error then goes on.
    if (const E* e = error.get_if<E>()) return Mapper(*e);
    return std::nullopt;
}

// In this order; the first type that matches decides.
constexpr std::optional<LocalizedText> (*kSteps[])(ErrorView) = {
    step<vorlinth_vault_service::VaultError, localize_vault_error>,
    step<vorlinth_domain::ValidationError, localize_validation_error>,
    step<vorlinth_domain::WorkspaceError, localize_workspace_error>,
    step<vorlinth_storage::StorageError, localize_store_error>,
    step<vorlinth_ssh::SshError, localize_ssh_error>,
    step<vorlinth_sftp::SftpError, localize_sftp_error>,
    step<vorlinth_ssh::ManagedKeyError, localize_key_error>,
    step<vorlinth_ssh::KnownHostsError, localize_known_hosts_error>,
    step<vorlinth_ssh::KeyboardInteractiveError, localize_keyboard_interactive_error>,
    step<vorlinth_exchange::SyncError, localize_sync_error>,
    step<vorlinth_exchange::ExchangeError, localize_exchange_error>,
    step<vorlinth_cloud::CloudApplyError, localize_cloud_apply_error>,
    step<vorlinth_secrets::SecretStoreError, localize_credential_store_error>,
    step<vorlinth_secrets::AppLockError, localize_app_lock_error>,
    step<vorlinth_local::LocalTerminalError, localize_local_terminal_error>,
    step<vorlinth_serial::SerialError, localize_serial_error>,
    step<vorlinth_diagnostics::DiagnosticsError, localize_diagnostics_error>,
    step<vorlinth_domain::IoError, localize_io_error>,
};

// The types above by name, in the same order.
constexpr std::string_view kStepTypeNames[] = {
    "VaultError",       "ValidationError",  "WorkspaceError",
    "StorageError",     "SshError",         "SftpError",
    "ManagedKeyError",  "KnownHostsError",  "KeyboardInteractiveError",
    "SyncError",        "ExchangeError",    "CloudApplyError",
    "SecretStoreError", "AppLockError",     "LocalTerminalError",
    "SerialError",      "DiagnosticsError", "IoError",
};
// Guards the length only. Two swapped names would still compile, so a new step needs its name at
// the same position.
static_assert(std::size(kStepTypeNames) == std::size(kSteps));

// The first flag marks a transient failure, the second an unknown host key. Kinds not listed get
// the default result.
ConnectionFailureClass classify_ssh_failure(const vorlinth_ssh::SshError& error) {
    using K = vorlinth_ssh::SshErrorKind;
    switch (error.kind) {
        case K::Timeout:
        case K::AuthenticationTimeout:
        case K::ChannelTimeout:
        case K::Network:
        case K::DnsResolution:
        case K::RemoteShellClosed:
            return {true, false};
        case K::Connection: {
            // This kind covers several causes, so the short name from describe_ssh_error decides:
            // "dns", "timeout" and "network" give {true, false}, any other name {false, false}.
            const char* kind = vorlinth_ssh::describe_ssh_error(error).kind;
            const bool transient =
                std::strcmp(kind, "dns") == 0 || std::strcmp(kind, "timeout") == 0 || std::strcmp(kind, "network") == 0;
            return {transient, false};
        }
        case K::UnknownHostKey:
            return {false, true};
        case K::ChainHop:
            // A hop takes the class of the error inside it. A hop around a hop around a Timeout
            // recurses twice and gives {true, false}.
            return error.source ? classify_ssh_failure(*error.source) : ConnectionFailureClass{};
        default:
            return {};
    }
}

}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const std::string_view> localized_error_type_names() {
    return kStepTypeNames;
}

std::optional<LocalizedText> localize_error(ErrorView error) {
    for (const auto mapper : kSteps)
        if (auto text = mapper(error)) return text;
    return std::nullopt;
}

LocalizedText error_text_or_display(ErrorView error) {
    if (auto text = localize_error(error)) return std::move(*text);
    return messages::generic_text(error.message());
}

LocalizedText error_chain_message(ErrorView error) {
    // The outermost link with a text wins and deeper ones are not added. If no link has one, the
    // outermost error's own message stands alone, without the generic sentence.
    for (std::optional<ErrorView> link = error; link; link = link->cause())
        if (auto text = localize_error(*link)) return std::move(*text);
    return messages::text(error.message());
}

std::string user_error_text(ErrorView error) {
    return error_text_or_display(error).render(current_language());
}

std::string user_error_chain_text(ErrorView error) {
    return error_chain_message(error).render(current_language());
}

ConnectionFailureClass classify_connection_failure(ErrorView error) {
    // An I/O error never carries an inner error object here, so only an SSH
    // error can be classified.
    if (const auto* ssh = error.get_if<vorlinth_ssh::SshError>()) return classify_ssh_failure(*ssh);
    return {};
}

}  // namespace vorlinth_i18n
