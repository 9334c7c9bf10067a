#include "vorlinth_desktop/sessions/session_windows.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "kestrune_ui_kit/capture.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

constexpr vorlinth_app_widgets::AppIcon kReattachIcon = 61;  // the app-window glyph

}  // namespace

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

void detached_session_notice(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, ui_toolkit::Rect area) {
    auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size()) return;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // No terminal is drawn here: the page's own ground, not the terminal
    // theme's, under the palette's text.
    ui.painter().rect(area, 0, palette.role(0));
    const std::string text = vorlinth_i18n::translate_current("이 세션은 별도 창에서 열려 있습니다.");
    auto note = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 13, .color = palette.text_muted}));
    const std::string label = vorlinth_i18n::translate_current("이 창으로 다시 붙이기");
    const ui_toolkit::Vec2 button = vorlinth_app_widgets::icon_text_button_size(ui, true, label);
    // The note, a 10-point gap and the 34-point button make 62 points, set
    // in the middle on a whole 1/32 point so the text does not shimmer.
    const float top = area.min.y + std::round(std::max(0.0f, (area.height() - 62) / 2) * 32) / 32;
    const float middle = area.center().x;
    const ui_toolkit::Rect note_rect = ui_toolkit::Rect::from_min_size({middle - note->size.x / 2, top}, note->size);
    ui.painter().text(note_rect.min, note);
    ui.describe(ui.make_id("detached-note"), ui_toolkit::AccessRole::Label, text, note_rect);
    const ui_toolkit::Rect at =
        ui_toolkit::Rect::from_min_size({middle - button.x / 2, note_rect.max.y + 10}, {button.x, 34});
    ui.child(at, ui.make_id("reattach-session"), [&](ui_toolkit::Ui& b) {
        if (vorlinth_app_widgets::icon_text_button(b, vorlinth_app_widgets::ButtonStyle::Secondary, kReattachIcon,
                                                   label, true, 34)
                .clicked)
            sessions[index].detached = false;
    });
    ui.mark_used(area);
}

}  // namespace vorlinth_desktop
