#pragma once

#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"

// The app-lock page's "OS 화면 보호기" row as this platform has it: the scene
// that the saver mode ("vorlinth /s") plays. There is no system screen-saver
// registration here, so the row has no register button and no idle minutes.
namespace vorlinth_desktop {

class DesktopApp;

// The closed scene box's text: the scene's translated name; the in-turn
// entry for the empty id, and for an id no scene has.
std::string os_saver_scene_label(std::string_view scene);

// The scene list ("os-saver-scene", 160 wide) on the live value; true in the
// frame it changed.
bool show_os_saver_scene_choice(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                                std::string& scene);

// The section: the row with the scene list; a change is saved at once.
void show_os_screen_saver_section(DesktopApp& app, ui_toolkit::Ui& ui,
                                  const kestrune_ui_kit::settings::SettingsColors& colors);

}  // namespace vorlinth_desktop
