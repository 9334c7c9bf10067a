// The credential dialogs of the frame: each save writes the record and its
// secret together, or neither.
#include "vorlinth_desktop/library/credential_dialogs.hpp"

#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/sessions/connection_prompts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/key_file_dialog.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/sessions_error.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Identity;
using vorlinth_vault_service::VaultService;
using IdentityOutcome = std::expected<std::optional<std::string>, std::string>;  // public key to copy

// A user name of only spaces is stored as none, not as an empty string: "  " gives nullopt and "
// root " gives "root".
std::optional<std::string> optional_user(std::string_view typed) {
    const std::string_view user = vorlinth_domain::trim_ws(typed);
    return user.empty() ? std::nullopt : std::optional<std::string>(user);
}

// The store gets an exact-size copy, zeroed whatever the outcome.
std::expected<void, vorlinth_secrets::SecretStoreError> write_wiped_copy(vorlinth_secrets::SecretStore& store,
                                                                         const std::string& account,
                                                                         std::string_view secret) {
    vorlinth_secrets::SecretBuffer copy(secret);
    return store.write_secret(account, copy.view());
}

// The store is made on first use and kept in the session registry, so later calls reach the same
// object. The returned reference is good only while the registry holds that pointer.
vorlinth_secrets::SecretStore& secret_store(DesktopApp& app) {
    auto& secrets = app.session_registry.secrets;
    if (!secrets) secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    return *secrets;
}

// The keys a new Vault certificate may be issued for: the private keys. A
// Windows Hello key (from a data file made on Windows) is kept on that
// computer and could sign nothing here.
std::vector<forms::NamedId> key_credentials(const DesktopApp& app) {
    std::vector<forms::NamedId> keys;
    for (const auto& identity : app.vault_view.identities)
        if (identity.kind.is<vorlinth_domain::IdentityKind::PrivateKey>())
            keys.push_back({.id = identity.id, .name = identity.name});
    return keys;
}

NewKeyForm new_key_form(const forms::FormDraft& d) {
    return {.name = d.identity_name, .passphrase = d.identity_passphrase, .rsa = d.key_algorithm == 1};
}

// The result type tells three cases apart: a text to copy, nullopt for a save with nothing to
// copy, and an error. An empty error text means the kind is not saved here, and click_save_new
// then shows no message. The draft is left as it is, so a failed save can be tried again with the
// same fields.
IdentityOutcome save_new_credential(DesktopApp& app, const VaultService& vault) {
    const auto& d = app.credentials.draft;
    const auto user = optional_user(d.identity_user);
    using Kind = forms::IdentityFormKind;
    switch (d.identity_kind) {
        case Kind::Password: {
            auto made = create_identity_with_secret(
                vault, secret_store(app), [&] { return vault.create_password_identity(d.identity_name, user); },
                vorlinth_secrets::identity_password_account, d.identity_password);
            if (!made) return std::unexpected(made.error());
            return std::nullopt;
        }
        case Kind::Agent: {
            auto made = vault.create_agent_identity(d.identity_name, user, vorlinth_domain::SshAgentBackend::Auto,
                                                    std::nullopt);
            if (!made) return std::unexpected(vorlinth_i18n::user_error_text(made.error()));
            return std::nullopt;
        }
        case Kind::VaultCertificate: {
            // A blank mount falls back to "ssh-client-signer": "  " gives that name, while " ssh "
            // gives "ssh". The mount and the token are trimmed here; the address, role and period
            // go on as typed.
            const std::string mount(vorlinth_domain::trim_ws(d.vault_mount));
            vorlinth_domain::VaultIssuer issuer{
                .key_identity_id = d.vault_key_identity.value_or(vorlinth_domain::Uuid{}),
                .address = d.vault_address,
                .mount = mount.empty() ? std::string("ssh-client-signer") : mount,
                .role = d.vault_role,
                .ttl = d.vault_period,
                .ca_file = d.vault_root_certificate.empty() ? std::nullopt
                                                            : std::optional<std::string>(d.vault_root_certificate)};
            auto made = create_identity_with_secret(
                vault, secret_store(app),
                [&] { return vault.create_vault_certificate_identity(d.identity_name, user, issuer); },
                vorlinth_secrets::identity_vault_token_account, vorlinth_domain::trim_ws(d.vault_token));
            if (!made) return std::unexpected(made.error());
            return std::nullopt;
        }
        case Kind::PrivateKey: {
            auto made = import_private_key(managed_key_context(app), d.identity_name, d.identity_key_path,
                                           d.identity_passphrase, user);
            if (!made) return std::unexpected(made.error());
            return std::nullopt;
        }
        case Kind::GenerateKey:  // made on the runtime: start_key_job
        case Kind::WindowsHello:  // never offered here: kept on Windows computers
            break;
    }
    return std::unexpected(std::string());
}

// Ends a successful save for both the direct path and the key job. The notice comes in
// untranslated, and the view is refreshed so that it takes in the new record.
void credential_saved(DesktopApp& app, std::string_view notice) {
    app.credentials.new_open = false;
    app.credentials.draft.reset();
    app.credentials.tried = false;
    app.set_status(vorlinth_i18n::translate_current(notice), false);
    app.refresh_vault_view();
}

// An RSA 4096 key takes seconds to generate and any key's passphrase runs
// its bcrypt derivation: the whole save runs on the runtime, exactly as it
// would in place, and the frames go on meanwhile.
void start_key_job(DesktopApp& app) {
    auto& c = app.credentials;
    if (c.key_job) return;
    const auto* runtime = app.native_runtime();
    if (!runtime) {
        app.set_status(vorlinth_sessions::SessionsError::of(vorlinth_sessions::SessionsError::Kind::RuntimeStopped)
                           .user_text(),
                       true);
        return;
    }
    auto [sender, receiver] = vorlinth_sessions::oneshot<std::expected<CreatedKey, std::string>>();
    // The name, passphrase and user are copied into the closure, because the draft may be edited
    // or reset by the frames while the worker runs. The context is built here, before the job
    // starts, and the result comes back through the oneshot channel that finish_key_job polls.
    auto started = runtime->spawn_blocking([sender = std::move(sender), context = managed_key_context(app),
                                            name = c.draft.identity_name,
                                            passphrase = vorlinth_ssh::SecretString(c.draft.identity_passphrase),
                                            rsa = new_key_form(c.draft).rsa,
                                            user = optional_user(c.draft.identity_user)]() mutable {
        (void)sender.send(create_managed_key_identity(
            context, {.name = name, .passphrase = passphrase.view(), .rsa = rsa}, std::move(user), true));
    });
    // A job that was not accepted leaves key_job empty, so Save is not blocked by it, and the
    // draft stays filled for another attempt.
    if (!started) {
        app.set_status(started.error().user_text(), true);
        return;
    }
    c.key_job.emplace(std::move(receiver));
}

// Polls the job without waiting for it. The repaint request keeps frames coming about every 0.1 s
// while the job runs; without it the reply could lie unread until some input causes a frame.
void finish_key_job(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& job = app.credentials.key_job;
    if (!job) return;
    ui.request_repaint_after(0.1);
    auto received = job->try_receive();
    // NotYet leaves the job in place for a later frame. Another missing reply means none will
    // come, so the job is dropped and the error told; a job left in place would make
    // click_save_new refuse every later save.
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) return;
    job.reset();
    if (!received) {
        app.set_status(vorlinth_sessions::SessionsError::of(vorlinth_sessions::SessionsError::Kind::RuntimeStopped)
                           .user_text(),
                       true);
        return;
    }
    if (!*received) {
        app.set_status(received->error(), true);
        return;
    }
    ui.copy_text((*received)->public_key);
    credential_saved(app, "새 키를 만들고 공개 키를 클립보드로 복사했습니다.");
}

// An empty password is refused before the store is looked at; tried is what lets
// forms::identity_password_missing report the field from the next frame on. Key generation returns
// early because finish_key_job tells its end later, while the other kinds are finished within this
// call.
void click_save_new(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& c = app.credentials;
    if (c.draft.identity_kind == forms::IdentityFormKind::Password && c.draft.identity_password.empty()) {
        c.tried = true;
        return;
    }
    if (!app.store || c.key_job) return;
    if (c.draft.identity_kind == forms::IdentityFormKind::GenerateKey) {
        start_key_job(app);
        return;
    }
    auto outcome = save_new_credential(app, *app.store);
    if (!outcome) {
        // The kinds whose keys this program cannot make yet give no text.
        if (!outcome.error().empty()) app.set_status(outcome.error(), true);
        return;
    }
    if (*outcome) ui.copy_text(**outcome);
    credential_saved(app, *outcome ? "새 키를 만들고 공개 키를 클립보드로 복사했습니다." : "자격 증명을 저장했습니다");
}

// Looks the record up in the vault view and gives nullopt when the id is not there. A kind that
// matches none of the tests is reported as WindowsHello, so a kind added to the domain needs its
// own test here.
std::optional<forms::StoredIdentityKind> stored_kind(const DesktopApp& app, const vorlinth_domain::Uuid& id) {
    using Stored = forms::StoredIdentityKind;
    using vorlinth_domain::IdentityKind;
    for (const auto& identity : app.vault_view.identities) {
        if (identity.id != id) continue;
        if (identity.kind.is<IdentityKind::Password>()) return Stored::Password;
        if (identity.kind.is<IdentityKind::PrivateKey>()) return Stored::PrivateKey;
        if (identity.kind.is<IdentityKind::Certificate>()) return Stored::Certificate;
        if (identity.kind.is<IdentityKind::VaultCertificate>()) return Stored::VaultCertificate;
        if (identity.kind.is<IdentityKind::Agent>()) return Stored::Agent;
        return Stored::WindowsHello;
    }
    return std::nullopt;
}

// Returns the function that names the account, not the account itself. Private keys and
// certificates share the passphrase account; agent and Windows Hello records get nullptr because
// no secret is written for them, so the caller must test the pointer before calling it.
std::string (*secret_account(forms::StoredIdentityKind kind))(const vorlinth_secrets::RecordId&) {
    using Kind = forms::StoredIdentityKind;
    switch (kind) {
        case Kind::Password:
            return vorlinth_secrets::identity_password_account;
        case Kind::PrivateKey:
        case Kind::Certificate:
            return vorlinth_secrets::identity_passphrase_account;
        case Kind::VaultCertificate:
            return vorlinth_secrets::identity_vault_token_account;
        case Kind::Agent:
        case Kind::WindowsHello:
            break;
    }
    return nullptr;
}

// A finished save and a cancel both pass here, so the typed secret is wiped and does not wait in
// the state until the dialog is opened for another record.
void close_edit(DesktopApp& app) {
    app.credentials.edit_open = false;
    wipe_secret_text(app.credentials.edit_secret);
}

void click_save_edit(DesktopApp& app) {
    auto& c = app.credentials;
    if (!app.store) return;
    auto updated = app.store->update_identity(c.edit_id.hyphenated(), c.edit_name, optional_user(c.edit_username));
    if (!updated) {
        app.set_status(vorlinth_i18n::user_error_text(updated.error()), true);
        return;
    }
    const auto kind = stored_kind(app, c.edit_id);
    const auto account = kind ? secret_account(*kind) : nullptr;
    // An empty secret field means the stored secret is kept, so a mere rename does not overwrite a
    // password. Text typed for a kind without an account is not written and goes away in
    // close_edit.
    if (!c.edit_secret.empty() && account) {
        auto written = write_wiped_copy(secret_store(app), account(c.edit_id), c.edit_secret);
        // The new name and user are already in the vault at this point, so the view is refreshed
        // even though the secret was not written. The dialog stays open with its secret field
        // wiped, and the secret must be typed again for another attempt.
        if (!written) {
            app.set_status(vorlinth_i18n::user_error_text(written.error()), true);
            wipe_secret_text(c.edit_secret);
            app.refresh_vault_view();
            return;
        }
    }
    close_edit(app);
    app.set_status(vorlinth_i18n::translate_current("자격 증명을 고쳤습니다"), false);
    app.refresh_vault_view();
}

}  // namespace

// The record is created first because the account name is built from its id. If the secret then
// cannot be written, the new record is deleted again and the error text returned, so a returned
// Identity means that both parts were written.
std::expected<Identity, std::string> create_identity_with_secret(
    const VaultService& vault, vorlinth_secrets::SecretStore& store,
    const std::function<vorlinth_vault_service::VaultResult<Identity>()>& create,
    std::string (*account)(const vorlinth_secrets::RecordId&), std::string_view secret) {
    auto identity = create();
    if (!identity) return std::unexpected(vorlinth_i18n::user_error_text(identity.error()));
    auto written = write_wiped_copy(store, account(identity->id), secret);
    if (written) return std::move(*identity);
    std::string text = vorlinth_i18n::user_error_text(written.error());
    // No credential may stay that claims a secret it does not have; when it
    // does stay, the user must hear of it.
    auto removed = vault.delete_identity(identity->id.hyphenated());
    // When only the write fails, the text holds that one error; when the delete fails too, its
    // error follows on a new line.
    if (!removed) text += "\n" + vorlinth_i18n::user_error_text(removed.error());
    return std::unexpected(std::move(text));
}

// Starting over also drops a file dialog still pending from before, so that its answer cannot land
// in the fresh draft.
void open_new_credential(DesktopApp& app) {
    auto& c = app.credentials;
    c.draft.reset();
    c.tried = false;
    c.key_browse.reset();
    c.new_open = true;
}

// Copies the record into the edit state. The stored secret is not read: the field starts empty,
// which click_save_edit takes as no change.
void open_credential_edit(DesktopApp& app, const Identity& identity) {
    auto& c = app.credentials;
    c.edit_open = true;
    c.edit_id = identity.id;
    c.edit_name = identity.name;
    c.edit_username = identity.username.value_or("");
    wipe_secret_text(c.edit_secret);
}

namespace {

// The key file chosen in the file dialog replaces the typed path; a
// cancelled dialog leaves it, and one that could not be shown says why.
void take_credential_key_answer(DesktopApp& app, CredentialDialogsState& c) {
    // While poll gives nothing the file dialog has not ended, so key_browse is kept. It is reset
    // once an answer of any sort has come, since start_credential_key_browse ignores requests as
    // long as it is set.
    if (!c.key_browse) return;
    auto answer = c.key_browse->poll();
    if (!answer) return;
    if (answer->path) c.draft.identity_key_path = answer->path->string();
    if (answer->unavailable) app.set_status(vorlinth_app_widgets::file_dialog_unavailable_text(), true);
    c.key_browse.reset();
}

void start_credential_key_browse(ui_toolkit::Ui& ui, CredentialDialogsState& c) {
    if (c.key_browse) return;
    c.key_browse = forms::start_key_file_dialog(c.draft.identity_key_path, ui.ctx(), c.key_dialog_options);
}

}  // namespace

void show_new_credential(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& c = app.credentials;
    // A key being generated is stored whether the dialog stays or not, and
    // its end is told either way.
    finish_key_job(ui, app);
    if (!c.new_open) {
        forms::clear_identity_reveal_states(ui.ctx());
        c.tried = false;
        return;
    }
    take_credential_key_answer(app, c);
    const auto keys = key_credentials(app);
    bool browse = false;
    // The indexes below depend on the button order: 0 saves, 1 cancels. Save is disabled during a
    // key job, and the test after the modal checks the job and the draft again, because the body
    // may have changed the draft in this same frame.
    auto buttons = forms::identity_buttons(c.draft);
    if (c.key_job) buttons[0].enabled = false;
    const auto response = vorlinth_app_widgets::app_modal(
        ui, vorlinth_app_widgets::AppModal::NewIdentity, vorlinth_i18n::translate_current("새 자격 증명"),
        vorlinth_i18n::translate_current("비밀번호 · 개인 키 · SSH 에이전트"), buttons, [&](ui_toolkit::Ui& body) {
            forms::new_identity_dialog_body(body, c.draft, forms::identity_password_missing(c.draft, c.tried), browse,
                                            keys);
        });
    if (browse) start_credential_key_browse(ui, c);
    if (response.chosen == 0u && forms::identity_save_enabled(c.draft) && !c.key_job) {
        click_save_new(ui, app);
    } else if (response.chosen == 1u || response.dismissed) {
        c.new_open = false;
    }
}

void show_credential_edit(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& c = app.credentials;
    if (!c.edit_open) {
        forms::clear_identity_rename_reveal_state(ui.ctx());
        return;
    }
    const auto kind = stored_kind(app, c.edit_id);
    const auto buttons = forms::identity_rename_buttons(c.edit_name);
    const auto response = vorlinth_app_widgets::app_modal(
        ui, vorlinth_app_widgets::AppModal::IdentityRename, vorlinth_i18n::translate_current("자격 증명 편집"),
        vorlinth_i18n::translate_current("이름 · 기본 사용자 이름 · 비밀 값"), buttons, [&](ui_toolkit::Ui& body) {
            forms::identity_rename_dialog_body(body, kind, c.edit_name, c.edit_username, c.edit_secret);
        });
    if (response.chosen == 0u && forms::identity_rename_save_enabled(c.edit_name)) {
        click_save_edit(app);
    } else if (response.chosen == 1u || response.dismissed) {
        close_edit(app);
    }
}

}  // namespace vorlinth_desktop
