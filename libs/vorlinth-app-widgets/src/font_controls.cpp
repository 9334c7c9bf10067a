// The terminal font family picker and size stepper.
#include "vorlinth_app_widgets/font_controls.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The two buttons take 30 each, which leaves 44 in the middle for the number.
constexpr float kFontStepperWidth = 104;
constexpr float kFontStepperHeight = 32;
constexpr float kFontStepperButton = 30;

// Lower case for the search: ASCII letters only, so that every other
// character (Hangul family names among them) compares exactly.
std::string font_controls_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// One end of the stepper; whether it was activated.
bool font_stepper_button(Ui& ui, const kestrune_ui_kit::Palette& palette, Rect rect, std::string_view korean,
                         kestrune_ui_kit::Icon icon, bool enabled) {
    const std::string text = vorlinth_i18n::translate_current(korean);
    // Built from the Korean key and not the translated text, so the button keeps its id, and with
    // it its focus, when the language changes.
    const ui_toolkit::Id id = ui.make_id("settings-font-size").with(korean);
    // A disabled end still senses hovering, so its tooltip can appear, but it can't take the
    // focus.
    auto response = ui.interact(rect, id, enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    // Testing enabled first means a disabled button never takes a key press meant for activation.
    const bool activated = enabled && (response.clicked || kestrune_ui_kit::focus::take_activation(ui, response));
    auto painter = ui.painter();
    if (enabled && response.hovered) painter.rect(rect.expand(-1), 5, palette.bg_hover);
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, Rect::from_min_size(rect.center() - ui_toolkit::Vec2{7, 7}, {14, 14}),
                                icon, enabled ? palette.text_muted : palette.text_faint);
    kestrune_ui_kit::hover_tooltip(ui, response, kestrune_ui_kit::widget_theme(palette), text);
    ui.describe(id, ui_toolkit::AccessRole::Button, text, rect);
    if (!enabled) ui.mark_access_disabled(id);
    return activated;
}

}  // namespace

// Returns the next half point above or below size, held within the allowed range; at a limit the
// size stays there.
float font_size_step(float size, bool larger) {
    // A size between the half points (a file of an earlier build's zoom)
    // steps to the next half point that way, so every size a step leaves
    // is on them and steps never drift off.
    constexpr float kSlack = 1e-3f;
    // Works in units of half a point. From 12.3, which is 24.6 halves, larger gives 25 and so
    // 12.5, and smaller gives 24 and so 12.0. The slack treats a size a hair off a half point as
    // being on it: 12.4999 steps up to 13.0, not to 12.5.
    const float halves = larger ? std::floor(size * 2 + kSlack) + 1 : std::ceil(size * 2 - kSlack) - 1;
    return std::clamp(halves / 2, kTerminalFontSizeMin, kTerminalFontSizeMax);
}

void show_font_size_stepper(Ui& ui, float& size) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect box = ui.allocate({kFontStepperWidth, kFontStepperHeight});
    ui.painter().rect(box.expand(-0.5f), 6, palette.bg_surface, {1, palette.border});
    const Rect left = Rect::from_min_size(box.min, {kFontStepperButton, box.height()});
    const Rect right = Rect::from_min_size({box.max.x - kFontStepperButton, box.min.y}, {kFontStepperButton, box.height()});
    // Each end is disabled at its own limit, so a size outside the range can still be stepped back
    // in.
    const bool smaller = font_stepper_button(ui, palette, left, "글자 작게", kestrune_ui_kit::Icon::Minus,
                                             size > kTerminalFontSizeMin);
    const bool larger = font_stepper_button(ui, palette, right, "글자 크게", kestrune_ui_kit::Icon::Plus,
                                            size < kTerminalFontSizeMax);
    // Formatted before the step below is applied, so a press shows its new number from the next
    // frame.
    const std::string shown = fmt::format("{:.1f}", size);
    auto value = ui.layout(ui_toolkit::TextJob::simple(shown, {.size = 12, .color = palette.text}));
    ui.painter().text(box.center() - value->size * 0.5f, value);
    ui.describe(ui.make_id("settings-font-size").with("value"), ui_toolkit::AccessRole::Label, shown,
                {{left.max.x, box.min.y}, {right.min.x, box.max.y}});
    if (smaller) size = font_size_step(size, false);
    if (larger) size = font_size_step(size, true);
}

// Null fonts give choices without a family list, which the picker shows as still loading; the
// automatic entry then carries the built-in font's name.
MonoFontChoices mono_font_choices(const vorlinth_terminal_view::TerminalFonts* fonts) {
    if (!fonts)
        return {.automatic_name = vorlinth_i18n::translate_current(vorlinth_terminal_view::builtin_monospace_name)};
    return {.fonts = fonts->system_fonts(), .automatic_name = fonts->terminal_font_display_name()};
}

// Matches the search anywhere in the name, ignoring ASCII case, and keeps the order of the list:
// "mono" finds "Sans Mono". An empty search returns every family, and no loaded list returns
// nothing.
std::vector<std::string> mono_font_matches(const MonoFontChoices& choices, std::string_view search) {
    std::vector<std::string> out;
    if (!choices.fonts) return out;
    const std::string needle = font_controls_lower(search);
    for (const auto& family : choices.fonts->mono_families)
        if (needle.empty() || font_controls_lower(family.name).find(needle) != std::string::npos)
            out.push_back(family.name);
    return out;
}

// Returns true only when family really changed; none in family stands for the automatic choice.
// The search text lives in the context's memory between frames, under an id derived from the
// picker's.
bool show_mono_font_picker(Ui& ui, std::string_view id, float width, std::optional<std::string>& family,
                           const MonoFontChoices& choices) {
    const FormStyle style = form_style(ui.ctx());
    const ui_toolkit::Id picker = ui.make_id(id);
    const ui_toolkit::Id search_id = picker.with(id).with("os-mono-search");
    const std::string closed =
        family ? *family
               : vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "자동 · {0}", choices.automatic_name);
    std::string search = ui.ctx().memory().get_or<std::string>(search_id, std::string());
    // Filtered with the text as it was before this frame's typing, so the list height worked out
    // next and the rows drawn in the popup agree. A new character takes effect in the next frame.
    const auto matches = mono_font_matches(choices, search);
    // "자동", the spinner or nothing, the search field, then the families.
    const float content = 26.0f + (choices.fonts ? 0.0f : 26.0f) + 40.0f + 26.0f * static_cast<float>(matches.size());
    // Two levels tell three cases apart: outer none is no pick in this frame, inner none is the
    // automatic entry, and a string is a family.
    std::optional<std::optional<std::string>> picked;
    const auto shown = elided_line_galley(ui.ctx(), closed, {.size = 13}, style.colors.text, width - 40);
    kestrune_ui_kit::choice::combo_box(
        ui, style.colors, {.id = picker, .width = width, .height = 34, .selected = shown, .list_content_height = content},
        [&](Ui& pop) {
            kestrune_ui_kit::apply_form_style(pop);
            // emplace without arguments sets the outer level and leaves the inner one empty, which
            // is the automatic choice.
            if (picker_item(pop, vorlinth_i18n::translate_current("자동"), !family).clicked) picked.emplace();
            if (!choices.fonts) {
                const Rect cell = pop.allocate({pop.available().width(), 26});
                auto painter = pop.painter();
                kestrune_ui_kit::paint_spinner(painter, Rect::from_min_size(cell.min + ui_toolkit::Vec2{8, 5}, {16, 16}),
                                               style.colors.text_muted, pop.time());
                pop.describe_progress(picker.with("loading"), std::nullopt, cell);
                // Keeps frames coming while the list loads, so the spinner turns and the families
                // appear without any input.
                pop.request_repaint_after(0.1);
            }
            pop.add_space(4);
            kestrune_ui_kit::field::text_edit(pop,
                                              {.text = search,
                                               .kind = kestrune_ui_kit::field_kind::Text{},
                                               .id = search_id.with("field"),
                                               .hint = vorlinth_i18n::translate_current("검색"),
                                               .height = 30},
                                              style.colors);
            pop.add_space(6);
            for (const auto& name : matches)
                if (picker_item(pop, name, family && *family == name).clicked) picked.emplace(name);
            return picked.has_value();
        });
    // Stored after combo_box returns, because the popup works on search until then; moving it
    // earlier would leave the field empty.
    ui.ctx().memory().insert<std::string>(search_id, std::move(search));
    // Picking the entry already in use counts as no change, so the caller has nothing to save.
    if (!picked || *picked == family) return false;
    family = std::move(*picked);
    return true;
}

}  // namespace vorlinth_app_widgets
