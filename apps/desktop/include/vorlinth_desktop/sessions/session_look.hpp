#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_app_widgets/dialog_pieces.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// How a session's state shows in the tab strip and the status bar.

// A session's state as the session rows of the drawer and the confirmation
// dialogs hold it (the same four values).
vorlinth_app_widgets::SessionRowState session_row_state(vorlinth_sessions::SessionState state);

// The state word of a session ("연결 중", "연결됨", "닫힘", "실패"),
// untranslated.
std::string_view session_state_text(vorlinth_sessions::SessionState state);

// The short state text of a session tab: with the protocol "SSH", joined by " · " to the state word while
// it is not connected; a local session shows the state word alone, nothing
// while connected.
std::optional<std::string> tab_state_label(vorlinth_sessions::SessionState state, bool with_protocol);

// The state dot: connecting amber, connected green, closed grey, failed red.
ui_toolkit::Color session_state_color(vorlinth_sessions::SessionState state, const kestrune_ui_kit::Palette& palette);

// Connected, and output came less than a whole second before `now`: the
// tab's dot pulses.
bool session_receiving_output(const vorlinth_sessions::TerminalSession& session,
                              vorlinth_sessions::TerminalSession::Clock::time_point now);

// A session tab's accessible name: its title, " · " and its subtitle when
// it has one, and while output arrives " · " and "터미널 출력 수신 중".
std::string session_tab_access_label(std::string_view title, std::string_view subtitle, bool receiving);

// The sessions whose connection state is connected.
std::size_t connected_session_count(const DesktopApp& app);

// The background of a session's terminal theme: the host's catalogue theme,
// else the session's own choice, else the app's terminal theme (its
// catalogue theme, else its built-in one).
ui_toolkit::Color session_terminal_background(const DesktopApp& app, std::size_t index,
                                              const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
