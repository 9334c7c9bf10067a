#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_workspace/workspace_file.hpp"

// The workspace settings' file page: the main window's configuration
// exported to "workspace.json", and a file imported through a preview into a
// new saved configuration with its placement rules switched off.
namespace vorlinth_desktop {

class DesktopApp;

struct WorkspaceFileState {
    // A read file waiting in the preview.
    std::optional<vorlinth_workspace::WorkspaceFile> pending_import;
    std::optional<vorlinth_app_widgets::FileDialog> export_dialog;
    std::optional<vorlinth_app_widgets::FileDialog> import_dialog;
    // Tests: how the dialogs are shown (none: the system's, waking the window).
    std::optional<vorlinth_app_widgets::FileDialogOptions> dialog_options;
};

// The buttons, the answers of their dialogs, and the preview while an
// import is pending. Failures go to the workspace's status message.
void workspace_file_section(DesktopApp& app, ui_toolkit::Ui& ui);

// The name an export carries: the active saved configuration's, else
// "Workspace".
std::string workspace_export_name(const vorlinth_desktop_prefs::workspace::Settings& settings);

// The current layout (its window list brought up to date) and the tab strip
// written to `path` beside it and renamed over it, so a failed write leaves
// the file that was there.
void export_workspace_to(DesktopApp& app, const std::filesystem::path& path);
// The file's size, then its bytes, then its checks: the result pending in
// the preview, or the status message saying why not.
void import_workspace_from(DesktopApp& app, const std::filesystem::path& path);
// The pending import added as a new saved configuration under its edited
// name; a refused name keeps it pending and says why. The active
// configuration and the current layout stay as they are.
void save_pending_workspace_import(DesktopApp& app);

}  // namespace vorlinth_desktop
