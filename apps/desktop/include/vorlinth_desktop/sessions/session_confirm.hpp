#pragma once

#include <string>

#include "ui_toolkit/ui.hpp"

// The frame's confirmations that guard session actions and multi-line
// pastes; the dialogs themselves are in dialogs/confirm_dialogs.hpp.
namespace vorlinth_desktop {

class DesktopApp;

// A terminal's multi-line paste, replacing any that still waits.
void request_paste_confirm(DesktopApp& app, ui_toolkit::Id target, std::string text);

// Whether either confirmation is open.
bool session_confirm_open(const DesktopApp& app);

// One frame of the session action confirmation, then of the paste
// confirmation, each while its request is pending.
void show_session_confirm_dialogs(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
