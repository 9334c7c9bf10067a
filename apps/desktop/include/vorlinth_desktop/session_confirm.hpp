#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
