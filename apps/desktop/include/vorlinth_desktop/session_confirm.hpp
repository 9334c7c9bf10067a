#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/button.hpp"
#include "ui_toolkit/ui.hpp"

// The confirmations that guard session actions and multi-line pastes.
namespace vorlinth_desktop {

class DesktopApp;

// A multi-line paste waiting for the user: the terminal widget that asked
// and the text as it would be sent (line breaks as carriage returns).
struct PendingPaste {
    ui_toolkit::Id target{};
    std::string text;
};

struct ConfirmAnswer {
    bool confirmed = false;  // the confirm button, while enabled
    bool cancelled = false;  // cancel, the close button or Escape
};

// One frame of a two-button confirmation (560 wide; the confirm button is
// Enter's): its ids, and the cancel button's, which takes the keyboard
// focus the first time the dialog shows (`shown` marks that).
ConfirmAnswer confirm_dialog(ui_toolkit::Ui& ui, std::string_view dialog, std::string_view shown,
                             std::string_view cancel, std::string title, std::string confirm_label,
                             kestrune_ui_kit::ButtonKind kind, bool enabled,
                             const std::function<void(ui_toolkit::Ui&)>& body);

// One wrapped line of a dialog's body across its width.
void confirm_body_line(ui_toolkit::Ui& ui, std::string text, ui_toolkit::Color color, bool mono = false);

// Lines of a paste: trailing carriage returns dropped, then one more than
// the carriage returns left (line feeds do not count).
std::size_t paste_line_count(std::string_view text);

// A terminal's multi-line paste, replacing any that still waits.
void request_paste_confirm(DesktopApp& app, ui_toolkit::Id target, std::string text);

// Whether either confirmation is open.
bool session_confirm_open(const DesktopApp& app);

// One frame of the session action confirmation, then of the paste
// confirmation, each while its request is pending.
void show_session_confirm_dialogs(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
