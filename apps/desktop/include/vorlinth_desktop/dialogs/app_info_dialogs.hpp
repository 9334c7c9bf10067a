#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "ui_toolkit/ui.hpp"

// The software update and about dialogs of the settings pages, each with
// one "닫기" button.
namespace vorlinth_desktop::dialogs {

// The height of the update dialog's scroll area in a body of this height.
float update_dialog_scroll_height(float available_height);

// The update card the caller draws, in a scroll area that scrolls vertically.
void update_dialog_body(ui_toolkit::Ui& ui, const std::function<void(ui_toolkit::Ui&)>& card);

// One frame of the software-update dialog around the card; true once the
// user closed it.
bool software_update_modal(ui_toolkit::Ui& ui, const std::function<void(ui_toolkit::Ui&)>& card);

// The standalone about dialog ("kestrune-about", 560 points wide) around
// the about page the caller draws; true once the user closed it.
bool about_modal(ui_toolkit::Ui& ui, const std::function<void(ui_toolkit::Ui&)>& page);

}  // namespace vorlinth_desktop::dialogs
