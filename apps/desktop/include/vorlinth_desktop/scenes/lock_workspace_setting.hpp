#pragma once

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"

// The lock screen's workspace: which saved workspace configuration the lock
// screen draws its scenes by, and the settings row that chooses it.
namespace vorlinth_desktop {

class DesktopApp;

// The label of the choice of no workspace (the lock screen shows glyph rain).
inline constexpr std::string_view kLockNoWorkspaceLabel = "글자 비(작업 공간 없음)";

// Whether the chosen configuration has no scene other than the console in
// the areas its arrangement shows; false without a configuration.
bool lock_workspace_has_no_scene(const DesktopApp& app);

// The generic settings row whose control is the caller's.
kestrune_ui_kit::settings::ItemResponse settings_item_lock_workspace(
    ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors, std::string_view title,
    std::string_view description, const kestrune_ui_kit::settings::ItemControl& control);

// The "잠금 화면 작업 공간" row: the saved configurations to choose from and
// the preview. A change is saved at once; a configuration chosen (rather
// than none) switches the lock screen's saver on.
void show_lock_workspace_setting(DesktopApp& app, ui_toolkit::Ui& ui,
                                 const kestrune_ui_kit::settings::SettingsColors& colors);

}  // namespace vorlinth_desktop
