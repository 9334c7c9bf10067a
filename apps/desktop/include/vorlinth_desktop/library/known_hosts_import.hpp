#pragma once
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The known_hosts import dialog while it is open: the typed path and the
// file dialog "찾아보기…" started.
struct KnownHostsImportState {
    std::string path{};
    std::optional<vorlinth_app_widgets::FileDialog> browse{};
    // How "찾아보기…" starts its file dialog; none: the system's, waking
    // the window once it answers (tests hand a scripted one).
    std::optional<vorlinth_app_widgets::FileDialogOptions> dialog_options{};
};

// Opens the dialog proposing `proposed` (the user's ~/.ssh/known_hosts).
void open_known_hosts_import(DesktopApp& app, std::string proposed);

// One frame of the dialog: "가져오기" merges the chosen file into the app's
// known_hosts and closes on success; nothing new or a failure keeps it open
// with the status message; "취소" or Esc closes it.
void show_known_hosts_import(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
