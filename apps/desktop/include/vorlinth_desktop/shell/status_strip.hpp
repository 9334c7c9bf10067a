#pragma once

#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The status bar's activity side: what the user's session is doing, or the
// one warning that outranks it.
namespace vorlinth_desktop {

class DesktopApp;

// The palette colour of a connection state's dot: connecting warning,
// connected success, closed faint text, failed danger.
ui_toolkit::Color kestrune_ui_kit::Palette::*session_state_colour_role(vorlinth_sessions::SessionState state);

// What the activity side shows. With the Korean font missing only the
// warning shows; else a spinner while busy, else a dot in the subject
// session's state colour (none while a status message shows or no session
// is the subject), then the activity text.
struct StatusActivity {
    bool font_warning = false;
    bool spinner = false;
    std::optional<vorlinth_sessions::SessionState> dot{};
    std::string text{};
    friend bool operator==(const StatusActivity&, const StatusActivity&) = default;
};
StatusActivity status_activity(const DesktopApp& app, bool korean_font_missing);

// Draws the activity in the room of `ui`, from its left edge on. The
// subject session's state is its dot and its text: no cell of its own
// stands before it.
void paint_status_activity(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, const StatusActivity& activity);

// The activity side of the status bar for this frame.
void status_strip_activity(DesktopApp& app, const kestrune_ui_kit::Palette& palette, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
