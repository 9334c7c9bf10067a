// The session action and multi-line paste confirmations. Their bodies are
// plain text lines: the shared dialog bodies take their place once built.
#include "vorlinth_desktop/session_confirm.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/focus.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_desktop/desktop_app.hpp"
#include "vorlinth_desktop/session_actions.hpp"
#include "vorlinth_desktop/session_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::dialog::ButtonRole;
using kestrune_ui_kit::dialog::DialogButton;

std::string confirm_tr(std::string_view key) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), key));
}

std::vector<Uuid> action_ids(const PendingSessionAction& action) {
    if (const auto* close = std::get_if<PendingSessionAction::Close>(&action.action)) return close->sessions;
    if (const auto* disconnect = std::get_if<PendingSessionAction::Disconnect>(&action.action))
        return {disconnect->session};
    return {std::get<PendingSessionAction::Reconnect>(action.action).session};
}

std::vector<std::size_t> listed_indices(const DesktopApp& app, const std::vector<Uuid>& ids) {
    std::vector<std::size_t> indices;
    const auto& sessions = app.session_registry.sessions;
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (std::find(ids.begin(), ids.end(), sessions[i].session_id) != ids.end()) indices.push_back(i);
    return indices;
}

void carry_out_session_action(ui_toolkit::Ui& ui, DesktopApp& app, const PendingSessionAction& action,
                              const std::vector<std::size_t>& indices) {
    if (std::holds_alternative<PendingSessionAction::Close>(action.action)) {
        // From the highest index down, so the lower ones stay valid.
        for (auto it = indices.rbegin(); it != indices.rend(); ++it)
            close_session_by_user(app, *it);
    } else if (std::holds_alternative<PendingSessionAction::Disconnect>(action.action)) {
        disconnect_session(app, indices.front());
    } else {
        app.session_registry.sessions[indices.front()].reconnect = {};
        reconnect_by_user(app, ui, indices.front());
    }
    run_prune_selection(app);
}

void show_session_action_confirm(ui_toolkit::Ui& ui, DesktopApp& app) {
    const PendingSessionAction action = *app.pending_session_action;
    const std::vector<std::size_t> indices = listed_indices(app, action_ids(action));
    const bool reconnect = std::holds_alternative<PendingSessionAction::Reconnect>(action.action);
    const std::string label = confirm_tr(reconnect ? "다시 연결" : "연결 끊기");
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto answer = confirm_dialog(
        ui, "session-action-confirm", "session-action-shown", "session-action-cancel", label, label,
        kestrune_ui_kit::ButtonKind::Danger, !indices.empty(), [&](ui_toolkit::Ui& body) {
            confirm_body_line(body, confirm_tr("선택한 세션의 연결이 끊깁니다. 계속할까요?"), palette.text);
            body.add_space(8);
            confirm_body_line(body,
                              vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "세션 {0}개",
                                                           std::to_string(indices.size())),
                              palette.text_muted);
            for (std::size_t index : indices)
                confirm_body_line(body, "• " + app.session_registry.sessions[index].title, palette.text);
        });
    if (answer.confirmed) {
        app.pending_session_action.reset();
        carry_out_session_action(ui, app, action, indices);
    } else if (answer.cancelled) {
        app.pending_session_action.reset();
    }
}

void show_paste_confirm(ui_toolkit::Ui& ui, DesktopApp& app) {
    const PendingPaste paste = *app.pending_paste;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto answer = confirm_dialog(
        ui, "paste-confirm", "paste-confirm-shown", "paste-confirm-cancel", confirm_tr("여러 줄 붙여넣기"),
        confirm_tr("붙여넣기"), kestrune_ui_kit::ButtonKind::Primary, true, [&](ui_toolkit::Ui& body) {
            confirm_body_line(body, confirm_tr("붙여넣는 내용이 여러 줄입니다. 줄마다 명령이 바로 실행될 수 있습니다."),
                              palette.text);
            body.add_space(8);
            confirm_body_line(body,
                              vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0}줄",
                                                           std::to_string(paste_line_count(paste.text))),
                              palette.text_muted);
            std::string preview = paste.text.substr(0, 2000);
            std::replace(preview.begin(), preview.end(), '\r', '\n');
            confirm_body_line(body, std::move(preview), palette.text, true);
        });
    if (answer.confirmed) {
        app.pending_paste.reset();
        vorlinth_terminal_view::set_terminal_paste_confirmed(ui.ctx(), paste.target, paste.text);
        ui.request_repaint();
    } else if (answer.cancelled) {
        app.pending_paste.reset();
    }
}

}  // namespace

void confirm_body_line(ui_toolkit::Ui& ui, std::string text, ui_toolkit::Color color, bool mono) {
    ui_toolkit::TextFormat style{.size = 13, .color = color};
    if (mono) style.family = ui_toolkit::monospace_family;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::move(text), style);
    job.wrap_width = std::max(ui.available().width(), 40.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(rect.min, galley);
}

ConfirmAnswer confirm_dialog(ui_toolkit::Ui& ui, std::string_view dialog, std::string_view shown,
                             std::string_view cancel, std::string title, std::string confirm_label,
                             kestrune_ui_kit::ButtonKind kind, bool enabled,
                             const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::Id cancel_id = ui_toolkit::Id::from(cancel);
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from(shown)))
        kestrune_ui_kit::focus::request_pending_focus(ui, cancel_id);
    kestrune_ui_kit::dialog::DialogOptions options;
    options.id = ui_toolkit::Id::from(dialog);
    options.head = {.title = title, .subtitle = {}, .close_label = confirm_tr("닫기 (Esc)")};
    options.buttons = {
        DialogButton{.label = std::move(confirm_label), .kind = kind, .role = ButtonRole::Submit, .enabled = enabled},
        DialogButton{.label = confirm_tr("취소"),
                     .id = cancel_id,
                     .kind = kestrune_ui_kit::ButtonKind::Secondary,
                     .role = ButtonRole::Trailing}};
    options.width = 560;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto response = kestrune_ui_kit::dialog::open(ui, options, theme, body);
    return {.confirmed = response.chosen == 0u && enabled,
            .cancelled = response.chosen == 1u || response.close_requested};
}

std::size_t paste_line_count(std::string_view text) {
    while (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) + 1;
}

void request_paste_confirm(DesktopApp& app, ui_toolkit::Id target, std::string text) {
    app.pending_paste = PendingPaste{.target = target, .text = std::move(text)};
}

bool session_confirm_open(const DesktopApp& app) {
    return app.pending_session_action.has_value() || app.pending_paste.has_value();
}

void show_session_confirm_dialogs(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (app.pending_session_action) show_session_action_confirm(ui, app);
    if (app.pending_paste) show_paste_confirm(ui, app);
}

}  // namespace vorlinth_desktop
