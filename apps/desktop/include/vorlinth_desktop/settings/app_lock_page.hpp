#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

// The "앱 잠금" page of the settings window: the password, the two options
// stored with it (they take effect only through "저장", which needs the
// password), the lock preferences that apply at once, "지금 잠금" and
// turning the lock off. It keeps nothing between frames: it is drawn from
// the app-lock controller and the preferences.
namespace vorlinth_desktop {

class DesktopApp;

// The whole page, in the settings window's page column.
void app_lock_settings_page(DesktopApp& app, ui_toolkit::Ui& ui);

// The rows and the footer, all disabled unless `idle`, then what the
// footer's buttons asked for in this frame. `page_top` is where the page
// starts: a footer button just pressed keeps its place on the screen while
// the page above it changes in answer (the lock's rows once it is set).
void app_lock_settings_rows(ui_toolkit::Ui& ui, bool idle, DesktopApp& app, float page_top);

// The footer: "저장" (while there is a credential account), "지금 잠금" (while
// a lock is set) and, at the right end, the turn-off button.
void app_lock_save_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors, bool& save,
                       bool& lock_now_clicked, bool& turn_off, bool configured, const std::string& account,
                       const std::string& current_password, bool lock_lost = false);
// "앱 잠금 끄기": while a lock is set and the first field has text, or while
// the lock's record is lost (`lock_lost`: there is no password to check,
// and the account check opened the app).
void disable_app_lock_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors, bool& turn_off,
                          bool configured, const std::string& current_password, bool lock_lost = false);

// None when "저장" may go on, else the Korean message to show: with a lock,
// the current password is needed; the password to store (the new one when
// given, else the current one) needs 8 to 128 characters and no control
// character.
std::optional<std::string_view> check_new_lock_password(bool configured, std::string_view current,
                                                        std::string_view fresh);

inline constexpr std::string_view kLockCurrentPasswordNeeded = "설정을 저장하려면 현재 앱 잠금 비밀번호를 입력하세요.";
inline constexpr std::string_view kLockPasswordRule =
    "비밀번호를 8~128자로 입력하세요. 줄바꿈·탭 문자는 사용할 수 없습니다.";

// A lock-screen workspace the user can choose: its stored value and its label.
using LockWorkspaceChoice = std::pair<std::string, std::string>;

// The lock-screen workspace row's control: the choice (showing `shown`) and
// "미리 보기", which shows the lock screen's saver over the window while the
// app is not locked.
void lock_scene_preview_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                            std::string_view shown, std::span<const LockWorkspaceChoice> choices, DesktopApp& app,
                            std::string_view no_workspace_label);
// Its list: the no-workspace entry, then the choices; true when one other
// than the current one was chosen.
bool lock_workspace_choices(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                            std::span<const LockWorkspaceChoice> choices, std::string& value,
                            std::string_view no_workspace_label);

}  // namespace vorlinth_desktop
