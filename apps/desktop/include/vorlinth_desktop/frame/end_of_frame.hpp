#pragma once

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The status message of this frame as one toast (the last one set wins),
// error level for errors and success otherwise; the message is cleared.
void status_message_to_toast(DesktopApp& app);

// The last steps of an unlocked frame: the SFTP quick preview, the shortcut
// help, the crash-report consent, the update dialog and the notices popup,
// the status message as a toast, the toast stack (whose "로그 보기" action
// opens the logs page), the automatic space names in the current language,
// and the debounced save of the preferences. The workspace windows and tab drags are
// the workspace's own steps.
void run_end_of_frame(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
