#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"
#include "vorlinth_desktop/forms/form_draft.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The new-credential and edit-credential dialogs and their saves: the
// record in the data file, its secret in the credential store.
namespace vorlinth_desktop {

class DesktopApp;

struct CredentialDialogsState {
    bool new_open = false;
    forms::FormDraft draft{};
    // The first save of a password credential without its password was tried.
    bool tried = false;
    // A key being generated and encrypted on the runtime (for RSA seconds of
    // work, for a passphrase its derivation: neither may hold the frames);
    // its one result ends the save.
    std::optional<vorlinth_sessions::OneShotReceiver<std::expected<CreatedKey, std::string>>> key_job{};
    // The key file's "찾아보기…" dialog while it is open, and how it is
    // started (none: the system's, waking the window; tests script one).
    std::optional<vorlinth_app_widgets::FileDialog> key_browse{};
    std::optional<vorlinth_app_widgets::FileDialogOptions> key_dialog_options{};
    // The edit dialog.
    bool edit_open = false;
    vorlinth_domain::Uuid edit_id{};
    std::string edit_name{};
    std::string edit_username{};
    std::string edit_secret{};
};

// Creates a credential and stores its secret under the account the new
// credential's id names. When the store refuses the secret the credential
// is deleted again; the error's text says so when that fails too, since the
// data file then holds a credential without its secret.
std::expected<vorlinth_domain::Identity, std::string> create_identity_with_secret(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const std::function<vorlinth_vault_service::VaultResult<vorlinth_domain::Identity>()>& create,
    std::string (*account)(const vorlinth_secrets::RecordId&), std::string_view secret);

// The keychain page's openers: a fresh form, or the credential's texts.
void open_new_credential(DesktopApp& app);
void open_credential_edit(DesktopApp& app, const vorlinth_domain::Identity& identity);

// The two steps of the frame, in this order.
void show_new_credential(ui_toolkit::Ui& ui, DesktopApp& app);
void show_credential_edit(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
