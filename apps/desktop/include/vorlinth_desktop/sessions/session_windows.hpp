#pragma once

#include <cstddef>
#include <optional>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_domain/uuid.hpp"

// Sessions the user moved out of the main window into windows of their own.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr ui_toolkit::Vec2 kSessionWindowSize{900, 560};
inline constexpr ui_toolkit::Vec2 kSessionWindowMinSize{420, 280};

// The window's toolkit id: the pair ("vorlinth-session", session id).
ui_toolkit::Id session_window_id(const vorlinth_domain::Uuid& session_id);
// Where a request that the session's window take the focus waits for the
// window's next frame.
ui_toolkit::Id session_window_focus_request_id(const vorlinth_domain::Uuid& session_id);

// The window of the session at `index`: its title followed by
// " — VORLINTH", 900 × 560, cleared in the terminal theme's background;
// placed off-screen in capture mode.
ui_toolkit::ViewportOptions session_window_options(const DesktopApp& app, std::size_t index,
                                                   ui_toolkit::Color background);

// Moves the session into a window of its own; nothing for a stale index.
void detach_session(DesktopApp& app, std::size_t index);

// Where a detached session's window opens (its outer top-left, in points):
// centred on the main window `main`, each further window (`cascade` from 0)
// a little lower and further right, kept on the work area of the main
// window's monitor so that its title bar shows. None while the main
// window's rectangle is not known.
std::optional<ui_toolkit::Vec2> session_window_position(const ui_toolkit::ViewportInfo& main, ui_toolkit::Vec2 size,
                                                        std::size_t cascade);

// One window per detached session, in session order, placed once where it
// opens, holding a bar with the session's title and "메인 창으로 돌아가기"
// (the session back in the main window, shown there, the window closed:
// also where no window manager offers a close button) above its terminal;
// a window the user closed brings its session back to the main window.
void show_detached_sessions(DesktopApp& app, ui_toolkit::Ui& ui);

// What the session's tab shows while the session has a window of its own:
// a note and "이 창으로 다시 붙이기", which brings the session back to the tab.
void detached_session_notice(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, ui_toolkit::Rect area);
// What the session's tab shows while an extra workspace window shows the
// session: a note and "작업 공간", which brings that window to the front
// (not in capture mode, whose windows stay off-screen).
void workspace_session_notice(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, ui_toolkit::Rect area);

}  // namespace vorlinth_desktop
