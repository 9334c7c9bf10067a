#include "vorlinth_desktop/sessions/session_windows.hpp"

#include <utility>

#include "kestrune_ui_kit/capture.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"

namespace vorlinth_desktop {

ui_toolkit::Id session_window_id(const vorlinth_domain::Uuid& session_id) {
    return ui_toolkit::Id::from("vorlinth-session").with(session_id.simple());
}

ui_toolkit::ViewportOptions session_window_options(const DesktopApp& app, std::size_t index,
                                                   ui_toolkit::Color background) {
    ui_toolkit::ViewportOptions options{
        .title = session_title(app, index) + " \u2014 VORLINTH", .size = kSessionWindowSize, .clear_color = background};
    if (kestrune_ui_kit::capture_mode_enabled()) options = kestrune_ui_kit::place_viewport_offscreen(options);
    return options;
}

ui_toolkit::Id session_window_focus_request_id(const vorlinth_domain::Uuid& session_id) {
    return session_window_id(session_id).with("focus-request");
}

void detach_session(DesktopApp& app, std::size_t index) {
    auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size()) return;
    sessions[index].detached = true;
    // The split cannot show a pane that lives in another window.
    const auto& split = app.terminal_split;
    if (split.active && (split.left == index || split.right == index)) app.terminal_split.active = false;
}

void show_detached_sessions(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto& sessions = app.session_registry.sessions;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (!sessions[i].detached) continue;
        const ui_toolkit::Color background = session_terminal_background(app, i, palette);
        const bool open =
            ui.show_viewport(session_window_id(sessions[i].session_id), session_window_options(app, i, background),
                             [&](ui_toolkit::Ui& window) {
                                 const ui_toolkit::Id sized = window.make_id("min-size-sent");
                                 if (!window.memory().get_or<bool>(sized, false)) {
                                     window.send(ui_toolkit::command::MinInnerSize{kSessionWindowMinSize});
                                     window.memory().insert(sized, true);
                                 }
                                 auto& focus = window.memory().get_or<bool>(
                                     session_window_focus_request_id(sessions[i].session_id), false);
                                 if (std::exchange(focus, false)) window.send(ui_toolkit::command::Focus{});
                                 window.painter().rect(window.max_rect(), 0, background);
                                 terminal_view(window, app, i, {.hosted = true});
                             });
        if (!open) sessions[i].detached = false;
    }
}

}  // namespace vorlinth_desktop
