// The cursor shape and visual effect choices that several screens offer.
#include "vorlinth_app_widgets/terminal_choices.hpp"

#include <array>
#include <utility>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using vorlinth_desktop_prefs::TermCursorPref;
using vorlinth_desktop_prefs::TermEffectPref;

// The order here is the order in the list, and the first entry also supplies the label for a value
// that is not found.
constexpr std::array<std::pair<TermCursorPref, std::string_view>, 3> kTerminalCursorChoices{{
    {TermCursorPref::Block, "블록"},
    {TermCursorPref::Bar, "막대"},
    {TermCursorPref::Underline, "밑줄"},
}};
constexpr std::array<std::pair<TermEffectPref, std::string_view>, 3> kTerminalEffectChoices{{
    {TermEffectPref::Off, "꺼짐"},
    {TermEffectPref::Glow, "글로우"},
    {TermEffectPref::Crt, "브라운관"},
}};
// Multiplied by the number of choices to give the list height: three entries make 78 points.
constexpr float kTerminalChoiceEntryHeight = 26;

// Needs at least one choice, since the fallback reads the first one. The label is translated on
// each call and so follows the current language.
template <class Value, std::size_t N>
std::string terminal_choice_label(const std::array<std::pair<Value, std::string_view>, N>& choices, Value value) {
    for (const auto& [offered, korean] : choices)
        if (offered == value) return vorlinth_i18n::translate_current(korean);
    return vorlinth_i18n::translate_current(choices.front().second);
}

// Writes the clicked choice into value and returns true to ask for closing. The result says that
// an entry was clicked, not that the value changed, so callers compare the value before and after.
template <class Value, std::size_t N>
bool terminal_choice_list(ui_toolkit::Ui& ui, const std::array<std::pair<Value, std::string_view>, N>& choices,
                          Value& value) {
    // Comes before the entries so that they are drawn in the form style.
    kestrune_ui_kit::apply_form_style(ui);
    // Any click closes the list; one on the current value changes nothing.
    for (const auto& [offered, korean] : choices) {
        if (picker_item(ui, vorlinth_i18n::translate_current(korean), offered == value).clicked) {
            value = offered;
            return true;
        }
    }
    return false;
}

// Shows the current choice in a closed box and the list when it is opened. Returns true only when
// the value differs from the one passed in.
template <class Value, std::size_t N>
bool terminal_choice_combo(ui_toolkit::Ui& ui, std::string_view id, float width,
                           const std::array<std::pair<Value, std::string_view>, N>& choices, Value& value) {
    const FormStyle style = form_style(ui.ctx());
    const Value before = value;
    // Laid out before the box runs, so a choice made during this call appears in the box on the
    // next one. The text is cut 40 points short of the box width.
    const auto shown = elided_line_galley(ui.ctx(), terminal_choice_label(choices, value), {.size = 13},
                                          style.colors.text, width - 40);
    kestrune_ui_kit::choice::combo_box(
        ui, style.colors,
        {.id = ui.make_id(id),
         .width = width,
         .height = 34,
         .selected = shown,
         .list_content_height = kTerminalChoiceEntryHeight * static_cast<float>(N)},
        [&](ui_toolkit::Ui& pop) { return terminal_choice_list(pop, choices, value); });
    return value != before;
}

}  // namespace

// A cursor value missing from the table is labelled as the block cursor.
std::string terminal_cursor_label(TermCursorPref cursor) {
    return terminal_choice_label(kTerminalCursorChoices, cursor);
}

// An effect value missing from the table is labelled as switched off.
std::string terminal_effect_label(TermEffectPref effect) {
    return terminal_choice_label(kTerminalEffectChoices, effect);
}

// Draws the entries directly, without a box around them. The list's own result is ignored: a click
// on the current shape returns false here, so the caller reacts to real changes only.
bool terminal_cursor_choices(ui_toolkit::Ui& ui, TermCursorPref& cursor) {
    const TermCursorPref before = cursor;
    terminal_choice_list(ui, kTerminalCursorChoices, cursor);
    return cursor != before;
}

// Same contract as the cursor list: the effect is updated in place and true means that it changed.
bool terminal_effect_choices(ui_toolkit::Ui& ui, TermEffectPref& effect) {
    const TermEffectPref before = effect;
    terminal_choice_list(ui, kTerminalEffectChoices, effect);
    return effect != before;
}

// The id is combined with the parent's, so two boxes under one parent need different ids.
bool terminal_cursor_combo(ui_toolkit::Ui& ui, std::string_view id, float width, TermCursorPref& cursor) {
    return terminal_choice_combo(ui, id, width, kTerminalCursorChoices, cursor);
}

bool terminal_effect_combo(ui_toolkit::Ui& ui, std::string_view id, float width, TermEffectPref& effect) {
    return terminal_choice_combo(ui, id, width, kTerminalEffectChoices, effect);
}

}  // namespace vorlinth_app_widgets
