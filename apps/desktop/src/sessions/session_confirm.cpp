// The frame's session action and multi-line paste confirmations: the
// dialogs ask, this carries out the answer.
#include "vorlinth_desktop/sessions/session_confirm.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/confirm_dialogs.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_sessions/session_opening.hpp"

namespace vorlinth_desktop {
namespace {

void carry_out_session_action(ui_toolkit::Ui& ui, DesktopApp& app, const dialogs::SessionActionRequest& action) {
    const auto& sessions = app.session_registry.sessions;
    if (action.kind == dialogs::SessionActionKind::Quit) {
        // The shutdown ends every session and stores its log.
        ui.send(ui_toolkit::command::Close{});
        return;
    }
    if (action.kind == dialogs::SessionActionKind::Broadcast) {
        // The confirmed list: sessions that connect later are never added.
        app.session_registry.selection_mode = true;
        app.session_registry.selected_sessions.clear();
        for (std::size_t index : dialogs::listed_session_indices(action, sessions))
            app.session_registry.selected_sessions.push_back(sessions[index].session_id);
        // What comes next is typing for the sessions: the keyboard goes to
        // the terminal on show. Given back to the strip's button the question
        // came from, the first Space typed pressed it and stopped the
        // broadcast, and the keys reached no terminal.
        if (const auto terminal = current_terminal_focus_key(app, ui.ctx()))
            kestrune_ui_kit::focus::request_pending_focus(ui, *terminal);
        return;
    }
    if (action.kind == dialogs::SessionActionKind::DisconnectSeveral) {
        for (std::size_t index : dialogs::disconnect_order(action, sessions))
            close_session_by_user(app, index);
    } else {
        const std::vector<std::size_t> listed = dialogs::listed_session_indices(action, sessions);
        if (listed.empty()) return;
        if (action.kind == dialogs::SessionActionKind::DisconnectOne) {
            disconnect_session(app, listed.front());
        } else {
            app.session_registry.sessions[listed.front()].reconnect = {};
            reconnect_by_user(app, ui, listed.front());
        }
    }
    run_prune_selection(app);
}

// The quit question's row for the SFTP browser's live connection: "SFTP · "
// and its host's name, the connection text below; none once it ended.
std::optional<dialogs::OtherConnectionRow> quit_sftp_row(const DesktopApp& app) {
    const auto& host_id = app.sftp.connected_host();
    if (!app.sftp.has_session() || !host_id) return std::nullopt;
    const auto& hosts = app.vault_view.hosts;
    const auto host = std::ranges::find(hosts, *host_id, &vorlinth_vault_service::Host::id);
    if (host == hosts.end()) return dialogs::OtherConnectionRow{.title = "SFTP", .detail = {}};
    return dialogs::OtherConnectionRow{
        .title = "SFTP \u00b7 " + host->name,
        .detail = vorlinth_sessions::ssh_connection_text(host->username, host->address, host->port)};
}

void show_session_action_confirm(ui_toolkit::Ui& ui, DesktopApp& app) {
    dialogs::SessionActionRequest action = dialogs::session_action_request(*app.pending_session_action);
    if (const auto* quit = std::get_if<PendingSessionAction::Quit>(&app.pending_session_action->action);
        quit && quit->sftp)
        if (auto row = quit_sftp_row(app)) action.others.push_back(std::move(*row));
    switch (dialogs::session_action_modal(ui, action, app.session_registry.sessions)) {
        case dialogs::SessionActionAnswer::Confirmed:
            app.pending_session_action.reset();
            carry_out_session_action(ui, app, action);
            break;
        case dialogs::SessionActionAnswer::Cancelled:
            app.pending_session_action.reset();
            break;
        case dialogs::SessionActionAnswer::Open:
            break;
    }
}

}  // namespace

void request_paste_confirm(DesktopApp& app, ui_toolkit::Id target, std::string text) {
    app.pending_paste = dialogs::PendingPaste{.text = std::move(text), .target = target};
}

bool session_confirm_open(const DesktopApp& app) {
    return app.pending_session_action.has_value() || app.pending_paste.has_value();
}

void show_session_confirm_dialogs(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (app.pending_session_action) show_session_action_confirm(ui, app);
    dialogs::multiline_paste_step(ui, app.pending_paste);
}

}  // namespace vorlinth_desktop
