#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"

// The app-lock page's "OS 화면 보호기" row: the scene and idle-minute lists
// the system screen saver plays with, and a button that asks its section to
// register this program as the saver or to remove it again.
namespace vorlinth_desktop {

class DesktopApp;

enum class OsSaverRegistration : std::uint8_t { Registered, OtherSaver, None };
enum class OsSaverRequest : std::uint8_t { None, Register, Remove };

// The closed scene box's text: the scene's translated name; the in-turn
// entry for the empty id, and for an id no scene has.
std::string os_saver_scene_label(std::string_view scene);
// "{0}분" with the number.
std::string os_saver_minutes_label(std::uint32_t minutes);

// The scene list ("os-saver-scene", 160 wide) on the live value; true in the
// frame it changed.
bool show_os_saver_scene_choice(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                                std::string& scene);
// The two lists ("os-saver-scene", 160 wide; "os-saver-minutes", 90 wide)
// on the live values; true in the frame a value changed.
bool show_os_saver_scene_settings(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                                  std::string& scene, std::uint32_t& minutes);

// The row. "등록" unless this program is the registered saver, then "삭제";
// a press (or keyboard activation) sets `request` to match the label.
// Whether a list's value changed.
bool settings_item_os_saver(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                            std::string_view title, std::string_view description, DesktopApp& app,
                            OsSaverRegistration registration, OsSaverRequest& request);

// The section. This platform has no system screen-saver registration: the
// row offers only the scene that "vorlinth /s" plays, and a change is saved
// at once.
void show_os_screen_saver_section(DesktopApp& app, ui_toolkit::Ui& ui,
                                  const kestrune_ui_kit::settings::SettingsColors& colors);

}  // namespace vorlinth_desktop
