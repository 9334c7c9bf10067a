// The host-key and password prompts of running connections.
#include "vorlinth_desktop/connection_prompts.hpp"

#include <string.h>

#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/session_confirm.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

std::string prompt_tr(std::string_view key) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), key));
}

// Picks by registry order, so when several sessions wait for the same kind of answer, the later
// ones show only after the earlier one is settled.
vorlinth_sessions::TerminalSession* first_session_with(DesktopApp& app, bool host_key) {
    for (auto& session : app.session_registry.sessions)
        if (host_key ? session.pending_host_key.has_value() : session.pending_password.has_value()) return &session;
    return nullptr;
}

// Needs a pending host key. Until the user confirms or cancels, the request stays in the session
// and the dialog is drawn again next frame.
void show_host_key_prompt(ui_toolkit::Ui& ui, vorlinth_sessions::TerminalSession& session) {
    auto& prompt = *session.pending_host_key;
    const auto& challenge = prompt.challenge;
    // A non-empty list of replaced keys means the host was known under another key; that switches
    // the texts, the button colour and the list of old keys.
    const bool changed = !challenge.replaces.empty();
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto answer = confirm_dialog(
        ui, "host-key-confirm", "host-key-confirm-shown", "host-key-cancel",
        prompt_tr(changed ? "서버 키가 바뀌었습니다" : "서버 키 확인"),
        prompt_tr(changed ? "새 키를 신뢰하고 연결" : "신뢰하고 연결"),
        changed ? kestrune_ui_kit::ButtonKind::Danger : kestrune_ui_kit::ButtonKind::Primary, true,
        [&](ui_toolkit::Ui& body) {
            confirm_body_line(body, session.title, palette.text);
            confirm_body_line(body, challenge.host + ":" + std::to_string(challenge.port), palette.text_muted, true);
            body.add_space(6);
            confirm_body_line(body, challenge.key.algorithm(), palette.text_muted, true);
            confirm_body_line(body, vorlinth_ssh::host_key_fingerprint(challenge), palette.text, true);
            for (const auto& old : challenge.replaces)
                confirm_body_line(body, "- " + old, palette.danger, true);
        });
    // The reply is sent before the reset, because `prompt` refers into the optional that the reset
    // destroys.
    if (answer.confirmed) {
        (void)prompt.reply.send(true);
        session.pending_host_key.reset();
    } else if (answer.cancelled) {
        (void)prompt.reply.send(false);
        session.pending_host_key.reset();
    }
}

// Needs a pending password. The typed text lives in the app, not in the session, so it survives
// between frames and must be wiped on each way out.
void show_password_prompt(ui_toolkit::Ui& ui, DesktopApp& app, vorlinth_sessions::TerminalSession& session) {
    auto& request = *session.pending_password;
    std::string& typed = app.connection_password_input;
    auto [title, subtitle] = forms::connection_password_texts(request.passphrase);
    // A prompt that came with the request is shown as it is; without one the target stands in for
    // it.
    subtitle = request.prompt.empty() ? request.target : request.prompt;
    const auto buttons = forms::connection_password_buttons(typed);
    const auto response = vorlinth_app_widgets::app_modal(
        ui, vorlinth_app_widgets::AppModal::ConnectionPassword,
        prompt_tr(request.passphrase ? "키 암호문 (저장 안 함)" : "비밀번호 묻기"), std::move(subtitle), buttons,
        [&](ui_toolkit::Ui& body) { forms::connection_password_dialog_body(body, request.passphrase, typed); });
    (void)title;
    // Button 0 submits and button 1 cancels. Submitting an empty text does nothing, so the dialog
    // stays open.
    if (response.chosen == 0u && !typed.empty()) {
        // The worker takes its own copy; ours is wiped whether or not it
        // still listened.
        (void)request.reply.send(vorlinth_ssh::SecretString(typed));
        wipe_secret_text(typed);
        session.pending_password.reset();
    } else if (response.chosen == 1u || response.dismissed) {
        // Unlike a refused host key, a cancelled password sends no reply; the request is just
        // dropped.
        wipe_secret_text(typed);
        session.pending_password.reset();
    }
}

}  // namespace

// Overwrites the whole capacity, not just the current length, so the rest of a longer text typed
// earlier goes too. clear() alone would only reset the length and leave the characters in memory.
void wipe_secret_text(std::string& text) {
    ::explicit_bzero(text.data(), text.capacity());
    text.clear();
}

void drop_stale_connection_prompts(DesktopApp& app) {
    for (auto& session : app.session_registry.sessions) {
        // A closed reply means nobody waits for the answer any more, so asking the user would be
        // pointless.
        if (session.pending_host_key && session.pending_host_key->reply.is_closed()) session.pending_host_key.reset();
        if (session.pending_password && session.pending_password->reply.is_closed()) {
            session.pending_password.reset();
            wipe_secret_text(app.connection_password_input);
        }
    }
}

// Tests for closed replies itself, because it cannot modify the app and may run before the stale
// prompts are dropped.
bool connection_prompt_open(const DesktopApp& app) {
    for (const auto& session : app.session_registry.sessions) {
        if (session.pending_host_key && !session.pending_host_key->reply.is_closed()) return true;
        if (session.pending_password && !session.pending_password->reply.is_closed()) return true;
    }
    return false;
}

void show_connection_prompts(ui_toolkit::Ui& ui, DesktopApp& app) {
    // Runs first, so neither dialog below is opened for a request that has already ended.
    drop_stale_connection_prompts(app);
    if (auto* session = first_session_with(app, true)) show_host_key_prompt(ui, *session);
    if (auto* session = first_session_with(app, false)) show_password_prompt(ui, app, *session);
}

}  // namespace vorlinth_desktop
