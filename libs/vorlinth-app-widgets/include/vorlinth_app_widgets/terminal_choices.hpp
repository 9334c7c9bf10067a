#pragma once

#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"

// The cursor shape and the visual effect as the settings page, the session
// rail and the settings rows offer them: one label per value and one popup
// body per choice, so every screen shows the same words in the same order.
namespace vorlinth_app_widgets {

// "블록", "막대", "밑줄" and "꺼짐", "글로우", "브라운관", translated.
std::string terminal_cursor_label(vorlinth_desktop_prefs::TermCursorPref cursor);
std::string terminal_effect_label(vorlinth_desktop_prefs::TermEffectPref effect);

// Popup bodies in the form style: Block, Bar, Underline / off, glow, crt. A
// click on another value writes it; true when the value changed.
bool terminal_cursor_choices(ui_toolkit::Ui& ui, vorlinth_desktop_prefs::TermCursorPref& cursor);
bool terminal_effect_choices(ui_toolkit::Ui& ui, vorlinth_desktop_prefs::TermEffectPref& effect);

// A combo box `width` wide under an id made from `id`, showing the current
// shape; true in the frame the shape changed.
bool terminal_cursor_combo(ui_toolkit::Ui& ui, std::string_view id, float width,
                           vorlinth_desktop_prefs::TermCursorPref& cursor);
// The same box for the effect.
bool terminal_effect_combo(ui_toolkit::Ui& ui, std::string_view id, float width,
                           vorlinth_desktop_prefs::TermEffectPref& effect);

}  // namespace vorlinth_app_widgets
