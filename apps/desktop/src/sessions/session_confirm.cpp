// The frame's session action and multi-line paste confirmations: the
// dialogs ask, this carries out the answer.
#include "vorlinth_desktop/sessions/session_confirm.hpp"

#include <vector>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/confirm_dialogs.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"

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

void show_session_action_confirm(ui_toolkit::Ui& ui, DesktopApp& app) {
    const dialogs::SessionActionRequest action = dialogs::session_action_request(*app.pending_session_action);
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
