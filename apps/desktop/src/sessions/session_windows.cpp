#include "vorlinth_desktop/sessions/session_windows.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// The bar above the terminal that holds the way back.
constexpr float kSessionBarHeight = 40;
// Each further window opens this far down and right of the one before.
constexpr float kSessionWindowCascade = 28;

ui_toolkit::Id session_window_position_id(const vorlinth_domain::Uuid& session_id) {
    return session_window_id(session_id).with("position");
}

// The session back in the main window, brought into view there: its area
// of the workspace on show when that has one, else its tab. The main window
// stays on its space, and no extra window opens for it (a closed window's
// record may still name an area of it); an open one that shows it gives it
// up, or the tab would hold only the note that it is shown there.
void return_to_main_window(DesktopApp& app, std::size_t index) {
    auto& session = app.session_registry.sessions[index];
    session.detached = false;
    // The main window, whose id is the empty one, takes the focus next frame.
    app.workspace_focus_request = vorlinth_domain::Uuid{};
    if (main_workspace_reveals(app, session.session_id)) return;
    for (WorkspaceWindow& w : app.workspace.windows)
        forget_session(w.workspace, session.session_id);
    open_session_page(app, index);
}

void session_window_bar(DesktopApp& app, ui_toolkit::Ui& window, std::size_t index, ui_toolkit::Rect bar) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(window.ctx());
    auto painter = window.painter();
    painter.rect(bar, 0, palette.bg_panel);
    painter.line({bar.min.x, bar.max.y - 0.5f}, {bar.max.x, bar.max.y - 0.5f}, {1, palette.separator});
    const std::string label = vorlinth_i18n::translate_current("메인 창으로 돌아가기");
    const ui_toolkit::Vec2 button = vorlinth_app_widgets::icon_text_button_size(window, true, label);
    const float top = bar.center().y - 14;
    const ui_toolkit::Rect at{{bar.max.x - 8 - button.x, top}, {bar.max.x - 8, top + 28}};
    window.child(at, window.make_id("session-window-back"), [&](ui_toolkit::Ui& b) {
        if (vorlinth_app_widgets::icon_text_button(b, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                   vorlinth_app_widgets::AppIcon::AppWindow, label, true, 28)
                .clicked)
            return_to_main_window(app, index);
    });
    const auto& session = app.session_registry.sessions[index];
    const ui_toolkit::Rect dot = ui_toolkit::Rect::from_min_size({bar.min.x + 12, bar.center().y - 4}, {8, 8});
    painter.circle(dot.center(), 4, session_state_color(session.status, palette));
    auto job = ui_toolkit::TextJob::simple(session_title(app, index), {.size = 13, .color = palette.text});
    job.max_rows = 1;
    job.wrap = false;
    job.wrap_width = std::max(at.min.x - 12 - (dot.max.x + 8), 1.0f);
    auto title = window.layout(std::move(job));
    painter.text({dot.max.x + 8, bar.center().y - title->size.y / 2}, title);
}

}  // namespace

std::optional<ui_toolkit::Vec2> session_window_position(const ui_toolkit::ViewportInfo& main, ui_toolkit::Vec2 size,
                                                        std::size_t cascade) {
    if (!main.outer_rect) return std::nullopt;
    const ui_toolkit::Vec2 centre = main.outer_rect->center();
    // The work area of the monitor under the main window's middle, else of
    // the first one; with none known, the main window's own rectangle.
    ui_toolkit::Rect room = *main.outer_rect;
    if (!main.monitors.empty()) room = main.monitors.front().available;
    for (const ui_toolkit::MonitorInfo& m : main.monitors)
        if (m.geometry.contains(centre)) room = m.available;
    const float step = kSessionWindowCascade * static_cast<float>(cascade % 8);
    ui_toolkit::Vec2 at{centre.x - size.x / 2 + step, centre.y - size.y / 2 + step};
    // Its top-left corner, and with it the title bar a window manager puts
    // there, stays on the monitor; a window larger than the room starts at
    // its corner.
    at.x = std::max(std::min(at.x, room.max.x - size.x), room.min.x);
    at.y = std::max(std::min(at.y, room.max.y - size.y), room.min.y);
    return at;
}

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
    auto& memory = ui.memory();
    std::size_t shown = 0;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const ui_toolkit::Id place = session_window_position_id(sessions[i].session_id);
        if (!sessions[i].detached) {
            // A window opened again is placed again.
            memory.remove<ui_toolkit::Vec2>(place);
            continue;
        }
        const ui_toolkit::Color background = session_terminal_background(app, i, palette);
        ui_toolkit::ViewportOptions options = session_window_options(app, i, background);
        // Placed once, where it opens, so that it never lands where the
        // system would put a window of no place (the desktop's corner, its
        // title bar off the screen under a window manager).
        if (!kestrune_ui_kit::capture_mode_enabled()) {
            if (!memory.get<ui_toolkit::Vec2>(place))
                if (const auto at = session_window_position(ui.viewport(), options.size, shown))
                    memory.insert(place, *at);
            if (const ui_toolkit::Vec2* at = memory.get<ui_toolkit::Vec2>(place)) options.position = *at;
        }
        ++shown;
        const bool open =
            ui.show_viewport(session_window_id(sessions[i].session_id), options,
                             [&](ui_toolkit::Ui& window) {
                                 const ui_toolkit::Id sized = window.make_id("min-size-sent");
                                 if (!window.memory().get_or<bool>(sized, false)) {
                                     window.send(ui_toolkit::command::MinInnerSize{kSessionWindowMinSize});
                                     window.memory().insert(sized, true);
                                 }
                                 auto& focus = window.memory().get_or<bool>(
                                     session_window_focus_request_id(sessions[i].session_id), false);
                                 if (std::exchange(focus, false)) window.send(ui_toolkit::command::Focus{});
                                 const ui_toolkit::Rect all = window.max_rect();
                                 window.painter().rect(all, 0, background);
                                 const ui_toolkit::Rect bar{all.min, {all.max.x, all.min.y + kSessionBarHeight}};
                                 session_window_bar(app, window, i, bar);
                                 if (!sessions[i].detached) return;
                                 window.child({{all.min.x, bar.max.y}, all.max}, window.make_id("session-terminal"),
                                              [&](ui_toolkit::Ui& term) {
                                                  terminal_view(term, app, i, {.hosted = true});
                                              });
                             });
        if (!open) sessions[i].detached = false;
    }
}

namespace {

// A note in the page's middle and one button under it, where the session's
// terminal would be: the session is shown elsewhere. True when the button
// was pressed.
bool session_elsewhere_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect area, std::string_view note_key,
                              std::string_view button_key, vorlinth_app_widgets::AppIcon icon, std::string_view id) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // No terminal is drawn here: the page's own ground, not the terminal
    // theme's, under the palette's text.
    ui.painter().rect(area, 0, palette.bg_app);
    const std::string text = vorlinth_i18n::translate_current(note_key);
    auto note = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 13, .color = palette.text_muted}));
    const std::string label = vorlinth_i18n::translate_current(button_key);
    const ui_toolkit::Vec2 button = vorlinth_app_widgets::icon_text_button_size(ui, true, label);
    // The note, a 10-point gap and the 34-point button make 62 points, set
    // in the middle on a whole 1/32 point so the text does not shimmer.
    const float top = area.min.y + std::round(std::max(0.0f, (area.height() - 62) / 2) * 32) / 32;
    const float middle = area.center().x;
    const ui_toolkit::Rect note_rect = ui_toolkit::Rect::from_min_size({middle - note->size.x / 2, top}, note->size);
    ui.painter().text(note_rect.min, note);
    ui.describe(ui.make_id(id).with("note"), ui_toolkit::AccessRole::Label, text, note_rect);
    const ui_toolkit::Rect at =
        ui_toolkit::Rect::from_min_size({middle - button.x / 2, note_rect.max.y + 10}, {button.x, 34});
    bool clicked = false;
    ui.child(at, ui.make_id(id), [&](ui_toolkit::Ui& b) {
        clicked = vorlinth_app_widgets::icon_text_button(b, vorlinth_app_widgets::ButtonStyle::Secondary, icon, label,
                                                         true, 34)
                      .clicked;
    });
    ui.mark_used(area);
    return clicked;
}

}  // namespace

void detached_session_notice(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, ui_toolkit::Rect area) {
    auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size()) return;
    if (session_elsewhere_notice(ui, area, "이 세션은 별도 창에서 열려 있습니다.", "이 창으로 다시 붙이기",
                                 vorlinth_app_widgets::AppIcon::AppWindow, "reattach-session"))
        sessions[index].detached = false;
}

void workspace_session_notice(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, ui_toolkit::Rect area) {
    const auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size()) return;
    const auto window = extra_window_for_session(app, sessions[index].session_id);
    if (!window) return;
    const bool clicked = session_elsewhere_notice(ui, area, "이 세션은 작업 공간에서 열려 있습니다", "작업 공간",
                                                  vorlinth_app_widgets::AppIcon::GridView, "focus-session-workspace");
    // In capture mode the windows sit off-screen and are never brought up.
    if (clicked && !kestrune_ui_kit::capture_mode_enabled()) app.workspace_focus_request = *window;
}

}  // namespace vorlinth_desktop
