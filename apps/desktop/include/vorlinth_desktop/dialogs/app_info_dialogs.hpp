#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"

// The software update and about dialogs of the settings pages, each with
// one "닫기" button.
namespace vorlinth_desktop::dialogs {

// What the update card shows: the update controller's checks, as the app
// feeds them in each frame.
struct UpdateCardState {
    std::string version{};
    // The last check's outcome; none: never checked.
    std::optional<std::string> status{};
    bool checking = false;
    bool check_available = false;
    bool auto_check = false;
    // The update page has a switch of its own for the daily check.
    bool auto_check_row = true;
};

struct UpdateCardActions {
    bool check_requested = false;
    bool auto_check_changed = false;
};

// The update settings page's card: the version, the check's state, the
// check button and the daily automatic check.
UpdateCardActions show_update_card(ui_toolkit::Ui& ui, UpdateCardState& state);

// The height of the update dialog's scroll area in a body of this height.
float update_dialog_scroll_height(float available_height);

// The card in a scroll area that scrolls vertically.
UpdateCardActions update_dialog_body(ui_toolkit::Ui& ui, UpdateCardState& state);

// One frame of a dialog: whether it closed, and what its body asked for.
struct SoftwareUpdateOutcome {
    bool closed = false;
    UpdateCardActions actions{};
};
SoftwareUpdateOutcome software_update_modal(ui_toolkit::Ui& ui, UpdateCardState& state);

// The standalone about dialog ("kestrune-about", 560 points wide) around
// the about page the caller draws; true once the user closed it.
bool about_modal(ui_toolkit::Ui& ui, const std::function<void(ui_toolkit::Ui&)>& page);

}  // namespace vorlinth_desktop::dialogs
