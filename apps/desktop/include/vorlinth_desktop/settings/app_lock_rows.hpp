#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

// The app-lock page's rows that carry a control of their own, each one
// generic settings row of the kit. They write into the value they are bound
// to and neither check nor save it: the page decides.
namespace vorlinth_desktop {

class DesktopApp;

namespace kit_rows = kestrune_ui_kit::settings;

// The longest password a field takes, in characters.
inline constexpr std::size_t kLockPasswordMaxChars = 128;
// The widest a password field grows.
inline constexpr float kLockPasswordFieldWidth = 260;
// The idle times the stored record accepts, in seconds (0: never).
inline constexpr std::array<std::uint64_t, 6> kLockIdleChoices{0, 60, 300, 900, 1800, 3600};

// The first password field; its hint is its title.
kit_rows::ItemResponse settings_item_lock_password(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                   std::string_view title, std::string_view description,
                                                   std::string& text, std::string_view hint);
// The second one, "새 비밀번호 (비우면 유지)".
kit_rows::ItemResponse settings_item_lock_new_password(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                       std::string_view title, std::string_view description,
                                                       std::string& text);
// An auto-lock time as the page shows it: "꺼짐" for 0 (no idle lock), whole
// minutes as "{0}분", an hour as "1시간", translated.
std::string lock_idle_label(std::uint64_t seconds);

// The auto-lock time, one of `kLockIdleChoices`.
kit_rows::ItemResponse settings_item_lock_idle(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description,
                                               std::uint64_t& seconds);
// The lock hot key, captured from a key press.
kit_rows::ItemResponse settings_item_lock_hotkey(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description, DesktopApp& app);
// What a lock does to running work. `shown` is the value as the page found
// it; the choice is written into `value`.
kit_rows::ItemResponse settings_item_lock_work(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description,
                                               vorlinth_desktop_prefs::LockWorkPref shown,
                                               vorlinth_desktop_prefs::LockWorkPref& value);

// The combo boxes' lists; true when an entry other than the current one was
// chosen.
bool lock_idle_choices(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, std::uint64_t& seconds);
bool lock_work_choices(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                       vorlinth_desktop_prefs::LockWorkPref& value);

// The capture of a new lock chord, taken before anything else reads the
// frame's keys (the settings window's Escape, the app's shortcuts). It ends
// a capture whose page is no longer shown. True when it ended one.
bool take_lock_shortcut_capture(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
