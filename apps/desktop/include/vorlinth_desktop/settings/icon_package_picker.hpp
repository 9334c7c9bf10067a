#pragma once

#include "kestrune_ui_kit/icons/icon_package_section.hpp"
#include "vorlinth_desktop/settings/settings_file.hpp"

namespace vorlinth_desktop {

// The icon package section's open-file dialog: the desktop's portal or
// zenity dialog, out of process, its handle kept with the settings window's
// other dialogs so that it lives across frames.
class IconPackageDialogPicker : public kestrune_ui_kit::IconPackageFilePicker {
public:
    IconPackageDialogPicker(SettingsFileDialogs& dialogs, ui_toolkit::Context& ctx) : dialogs_(dialogs), ctx_(ctx) {}

    void start(const kestrune_ui_kit::IconPackageFileRequest& request) override;
    bool open() const override { return dialogs_.icon_package_dialog.has_value(); }
    std::optional<std::optional<std::filesystem::path>> take_answer() override;

private:
    SettingsFileDialogs& dialogs_;
    ui_toolkit::Context& ctx_;
};

}  // namespace vorlinth_desktop
