// The host-key and password prompts of running connections.
#include "vorlinth_desktop/sessions/connection_prompts.hpp"

#include <string.h>

#include <algorithm>

#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/confirm_dialogs.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

vorlinth_sessions::TerminalSession* first_session_asking_password(DesktopApp& app) {
    for (auto& session : app.session_registry.sessions)
        if (session.pending_password.has_value()) return &session;
    return nullptr;
}

using PendingPassword = std::optional<vorlinth_sessions::session_events::PasswordRequest>;

// The prompt shown this frame: the first session's that asks, else the SFTP
// browser's.
PendingPassword* password_prompt_shown(DesktopApp& app) {
    if (auto* session = first_session_asking_password(app)) return &session->pending_password;
    if (app.sftp.credential_prompt) return &app.sftp.credential_prompt;
    return nullptr;
}

// Whose prompt the typed text belongs to: the session's id, or the SFTP
// browser's host.
std::optional<Uuid> password_prompt_owner(DesktopApp& app) {
    if (const auto* session = first_session_asking_password(app)) return session->session_id;
    if (app.sftp.credential_prompt) return app.sftp.credential_prompt->host_id;
    return std::nullopt;
}

// The SFTP browser's question about a server key, named by the host it
// connects to (the key's address where the lists no longer hold it).
dialogs::HostKeyAsker sftp_host_key_asker(DesktopApp& app) {
    auto& sftp = app.sftp;
    dialogs::HostKeyAsker asker{.id = sftp.connected_host().value_or(Uuid{}), .pending = &sftp.host_key_prompt};
    const auto& hosts = app.vault_view.hosts;
    const auto host = std::ranges::find(hosts, asker.id, &vorlinth_vault_service::Host::id);
    if (host != hosts.end())
        asker.title = host->name;
    else if (sftp.host_key_prompt)
        asker.title = sftp.host_key_prompt->challenge.host;
    return asker;
}

void show_password_prompt(ui_toolkit::Ui& ui, DesktopApp& app, PendingPassword& pending) {
    auto& request = *pending;
    std::string& typed = app.connection_password_input;
    std::string subtitle = request.prompt.empty() ? request.target : request.prompt;
    // Whose secret: the account and address alone (the subtitle) do not
    // tell apart two hops on one server, a jump host and its destination say.
    const std::string asking = connection_prompt_host(request.host_name, request.place);
    const auto buttons = forms::connection_password_buttons(typed);
    const auto response = vorlinth_app_widgets::app_modal(
        ui, vorlinth_app_widgets::AppModal::ConnectionPassword,
        vorlinth_i18n::translate_current(request.passphrase ? "키 암호문 (저장 안 함)" : "비밀번호 묻기"),
        std::move(subtitle), buttons, [&](ui_toolkit::Ui& body) {
            forms::connection_password_dialog_body(body, request.passphrase, typed, request.kept_on_login, asking);
        });
    if (response.chosen == 0u && !typed.empty()) {
        // The worker takes its own copy; ours is wiped whether or not it
        // still listened.
        (void)request.reply.send(vorlinth_ssh::SecretString(typed));
        wipe_secret_text(typed);
        pending.reset();
    } else if (response.chosen == 1u || response.dismissed) {
        wipe_secret_text(typed);
        pending.reset();
    }
}

}  // namespace

std::string connection_prompt_host(std::string_view host_name, std::optional<std::size_t> place) {
    if (!place) return std::string(host_name);
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0}(경로의 {1}번째)", host_name, *place);
}

void wipe_secret_text(std::string& text) {
    ::explicit_bzero(text.data(), text.capacity());
    text.clear();
}

void drop_stale_connection_prompts(DesktopApp& app) {
    dialogs::drop_stale_host_keys(app.session_registry.sessions);
    if (app.sftp.host_key_prompt && app.sftp.host_key_prompt->reply.is_closed()) app.sftp.host_key_prompt.reset();
    const auto drop_closed = [&](PendingPassword& pending) {
        if (pending && pending->reply.is_closed()) {
            pending.reset();
            wipe_secret_text(app.connection_password_input);
        }
    };
    for (auto& session : app.session_registry.sessions)
        drop_closed(session.pending_password);
    drop_closed(app.sftp.credential_prompt);
    // A prompt can also go with its run (closed, failed, removed): what was
    // typed for it must neither stay nor reach the next session's prompt.
    const std::optional<Uuid> owner = password_prompt_owner(app);
    if (owner != app.connection_password_session) {
        wipe_secret_text(app.connection_password_input);
        app.connection_password_session = owner;
    }
}

bool connection_prompt_open(const DesktopApp& app) {
    for (const auto& session : app.session_registry.sessions) {
        if (session.pending_host_key && !session.pending_host_key->reply.is_closed()) return true;
        if (session.pending_password && !session.pending_password->reply.is_closed()) return true;
    }
    if (app.sftp.host_key_prompt && !app.sftp.host_key_prompt->reply.is_closed()) return true;
    return app.sftp.credential_prompt && !app.sftp.credential_prompt->reply.is_closed();
}

void show_connection_prompts(ui_toolkit::Ui& ui, DesktopApp& app) {
    drop_stale_connection_prompts(app);
    dialogs::host_key_prompt_step(ui, app.session_registry.sessions, sftp_host_key_asker(app));
    if (auto* pending = password_prompt_shown(app)) show_password_prompt(ui, app, *pending);
}

}  // namespace vorlinth_desktop
