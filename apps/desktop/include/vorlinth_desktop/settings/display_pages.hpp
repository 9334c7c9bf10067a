#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"

// The display, window and keyboard-shortcut pages of the settings window.
// Each draws its body every frame and keeps nothing; a change lands in the
// app state and in "ui.json" in the same frame.
namespace vorlinth_desktop {

class DesktopApp;

// Language, theme, menu placement, density, the hosts' list view and the
// settings file's export and import buttons (which may park an import in
// `state`).
void show_display_page(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state);
// A new SSH session per open, and whether the SFTP tab shows; hiding it while
// it is the active tab moves to the hosts tab.
void show_window_page(DesktopApp& app, ui_toolkit::Ui& ui);
// The help window's shortcut table and the app-lock chord, shown only (an
// empty chord shows no line).
void show_shortcuts_page(DesktopApp& app, ui_toolkit::Ui& ui);

// The screen saver's scenes a choice list offers, after its in-turn entry
// (the empty id): every scene but the hacker console, in picker order.
struct SaverSceneChoice {
    std::string_view id;
    std::string_view label;  // Korean
};
std::span<const SaverSceneChoice> saver_scene_list();
// The Korean text shown for a stored scene value: the in-turn label for the
// empty value, else the scene's name ("해커 관제" for an id naming none).
std::string_view saver_scene_text(std::string_view scene);
// The popup body: the entry equal to the edited value is selected, a click
// writes the entry's value.
void saver_scene_choices(std::string& scene, std::string_view in_turn_label, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
