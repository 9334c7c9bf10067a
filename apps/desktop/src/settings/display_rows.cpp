// The display page's language, theme and density rows.
#include "vorlinth_desktop/settings/display_rows.hpp"

#include <array>
#include <span>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/theme_picker.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kDisplayRowComboWidth = 220;
constexpr float kDisplayRowHeight = 34;
constexpr float kDisplayRowIconLead = 22;
constexpr float kDisplayRowEntryHeight = 22;

}  // namespace

std::string language_choice_label(std::optional<vorlinth_i18n::UiLanguage> choice) {
    return vorlinth_i18n::language_menu_entries(std::span(&choice, 1)).front();
}

bool language_choice_list(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                          std::optional<vorlinth_i18n::UiLanguage>& choice) {
    kestrune_ui_kit::apply_form_style(ui);
    const auto theme = kit_rows::widget_theme_of(colors);
    // One list names the entries and the closed box alike.
    const auto choices = vorlinth_i18n::language_menu_choices();
    const auto labels = vorlinth_i18n::language_menu_entries(choices);
    bool chosen = false;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const bool selected = choices[i] == choice;
        if (kestrune_ui_kit::menu::choice_item(ui, theme, labels[i], nullptr, selected).clicked && !selected) {
            choice = choices[i];
            chosen = true;
        }
    }
    return chosen;
}

kit_rows::ItemResponse settings_item_language(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                              std::string_view title, std::string_view description, DesktopApp& app) {
    const std::optional<vorlinth_i18n::UiLanguage> before = app.lang;
    auto response = kit_rows::item(
        ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            kestrune_ui_kit::choice::ComboSpec spec;
            spec.id = area.make_id("settings-language");
            spec.width = kDisplayRowComboWidth;
            spec.height = kDisplayRowHeight;
            spec.lead = kDisplayRowIconLead;
            spec.selected = kit_rows::one_line_text(ui.ctx(), language_choice_label(app.lang), colors.text,
                                                    {.size = 13}, kDisplayRowComboWidth - 40 - kDisplayRowIconLead)
                                .galley;
            spec.list_content_height = kDisplayRowEntryHeight * (1 + vorlinth_i18n::kLanguageCount);
            auto combo = kestrune_ui_kit::choice::combo_box(
                area, kit_rows::widget_theme_of(colors), spec,
                [&](ui_toolkit::Ui& list) { return language_choice_list(list, colors, app.lang); });
            const float pad = ui_toolkit::style(area.ctx()).spacing.button_padding.x;
            auto painter = area.painter();
            kestrune_ui_kit::paint_icon(
                area.ctx(), painter,
                ui_toolkit::Rect::from_min_size({combo.rect.min.x + pad, combo.rect.center().y - 8}, {16, 16}),
                kestrune_ui_kit::Icon::Globe, colors.text_muted);
            return combo;
        });
    // Automatic stays automatic and a language stays itself: nothing to do.
    if (app.lang != before) {
        vorlinth_i18n::set_ui_language(app.lang);
        app.save_prefs();
    }
    return response;
}

kit_rows::ItemResponse settings_item_theme(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                           std::string_view title, std::string_view description, DesktopApp& app) {
    vorlinth_desktop_prefs::ThemeMode working = app.theme;
    bool picked = false;
    auto response = kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly,
                                   [&](ui_toolkit::Ui& area) {
                                       auto picker = show_theme_picker(area, colors, working);
                                       picked = picker.changed;
                                       return picker;
                                   });
    // A library theme goes to the account service and leaves the row alone.
    if (picked) {
        app.theme = working;
        app.save_prefs();
    }
    return response;
}

kit_rows::ItemResponse settings_item_density(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                             std::string_view title, std::string_view description, DesktopApp& app) {
    using vorlinth_desktop_prefs::Density;
    const std::array<std::string, 3> labels{vorlinth_i18n::translate_current("편안하게"),
                                            vorlinth_i18n::translate_current("기본"),
                                            vorlinth_i18n::translate_current("조밀하게")};
    std::size_t index = static_cast<std::size_t>(app.density);
    bool chose = false;
    auto response = kit_rows::item(
        ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            const float width = kestrune_ui_kit::choice::segmented_width(area.ctx(), labels, 240);
            const ui_toolkit::Rect at = area.available();
            ui_toolkit::Response segments;
            segments.rect = ui_toolkit::Rect::from_min_size(at.min, {width, kDisplayRowHeight});
            chose = vorlinth_app_widgets::segmented_control(area, labels, index, width, kDisplayRowHeight);
            segments.changed = chose;
            return segments;
        });
    // The segment already selected changes nothing and saves nothing.
    if (chose && index < labels.size() && static_cast<Density>(index) != app.density) {
        app.density = static_cast<Density>(index);
        app.save_prefs();
    }
    return response;
}

}  // namespace vorlinth_desktop
