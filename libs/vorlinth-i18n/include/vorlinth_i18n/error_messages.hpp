#pragma once

// The message tables of the libraries' error types, one mapper per type. Each
// is total over its type's cases; localize_error picks the mapper by the
// error's type.

#include <optional>
#include <string_view>

#include "vorlinth_cloud/sync/inventory_merge.hpp"
#include "vorlinth_diagnostics/diagnostics_error.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/validation_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"
#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_i18n/localized_text.hpp"
#include "vorlinth_local/local_terminal_error.hpp"
#include "vorlinth_secrets/app_lock_error.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_serial/serial_error.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_ssh/auth/certificate_issuer.hpp"
#include "vorlinth_ssh/auth/keyboard_interactive.hpp"
#include "vorlinth_ssh/keys/managed_key_error.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/ssh_error.hpp"
#include "vorlinth_storage/storage_error.hpp"
#include "vorlinth_vault_service/vault_error.hpp"

namespace vorlinth_i18n {

LocalizedText localize_vault_error(const vorlinth_vault_service::VaultError& error);
LocalizedText localize_validation_error(const vorlinth_domain::ValidationError& error);
LocalizedText localize_workspace_error(const vorlinth_domain::WorkspaceError& error);
LocalizedText localize_store_error(const vorlinth_storage::StorageError& error);

LocalizedText localize_ssh_error(const vorlinth_ssh::SshError& error);
// The stage of a channel time-out: translated when it is one the SSH core
// names, else its own (English) text as a literal.
LocalizedText ssh_stage_text(std::string_view operation);
LocalizedText localize_issuer_error(const vorlinth_ssh::IssuerErrorKind& error);
LocalizedText localize_keyboard_interactive_error(const vorlinth_ssh::KeyboardInteractiveError& error);
LocalizedText localize_sftp_error(const vorlinth_sftp::SftpError& error);
LocalizedText localize_key_error(const vorlinth_ssh::ManagedKeyError& error);
LocalizedText localize_known_hosts_error(const vorlinth_ssh::KnownHostsError& error);
// Why the keys of a known_hosts file that someone else could have changed
// prove no host: the known_hosts failure's and a host-key check's sentence.
LocalizedText known_hosts_untrusted_text(const vorlinth_domain::TrustProblem& problem);

LocalizedText localize_sync_error(const vorlinth_exchange::SyncError& error);
LocalizedText localize_exchange_error(const vorlinth_exchange::ExchangeError& error);
LocalizedText localize_cloud_apply_error(const vorlinth_cloud::CloudApplyError& error);
LocalizedText localize_serial_error(const vorlinth_serial::SerialError& error);
LocalizedText localize_credential_store_error(const vorlinth_secrets::SecretStoreError& error);
LocalizedText localize_app_lock_error(const vorlinth_secrets::AppLockError& error);
LocalizedText localize_local_terminal_error(const vorlinth_local::LocalTerminalError& error);
LocalizedText localize_diagnostics_error(vorlinth_diagnostics::DiagnosticsError error);

// The text of an I/O error: an error that the program described itself
// (one with a text of its own) shows that text; an operating-system error
// shows the text of its kind. None for a kind without one (would block,
// invalid input, other, ...).
std::optional<LocalizedText> localize_io_error(const vorlinth_domain::IoError& error);
// Which entry let someone other than this user and root change a file
// (another user's, or one others can write to), naming it.
LocalizedText localize_trust_problem(const vorlinth_domain::TrustProblem& problem);

// An I/O failure's own text: the shared file reader's refusal it states (not
// a regular file, through a link or not; over the cap) in the UI language,
// any other text as it stands.
LocalizedText localize_io_text(std::string_view text);

}  // namespace vorlinth_i18n
