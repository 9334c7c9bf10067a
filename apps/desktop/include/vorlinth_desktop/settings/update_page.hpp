#pragma once

#include "ui_toolkit/ui.hpp"

// The "업데이트" page: the installed version with the update card, the daily
// automatic check and the in-app notices. The self-update engine is not
// built: the card says that nothing was checked and offers no check.
namespace vorlinth_desktop {

class DesktopApp;

// One frame of the page. A switch that changed writes the whole of
// "update.json" once; a failed write becomes the status message and the
// new value stays in force. Turning the notices off closes their popup.
void update_settings_page(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
