// The app theme picker: the seven built-in themes and the library colour
// themes installed on this computer in one combo box, and the kit's theme
// library section (the button that opens the account's theme library in its
// dialog). A built-in pick is the `theme` preference; a library theme is
// applied by the account service, which the picker only asks.
#include "vorlinth_desktop/settings/theme_picker.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/library/theme_library_section.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Icon;
using vorlinth_desktop_prefs::ThemeMode;

// Draws one combo box over two sources of colour themes and reports whether a built-in one was
// picked. show_theme_picker takes a snapshot of the account service, works out the label from it,
// fills the list through a callback and then paints the lead icon on the closed box. A built-in
// pick is written straight into the caller's `theme`; a library pick only sends a command and
// leaves `theme` as it was. Built-in themes are addressed by the numeric value of ThemeMode, which
// also indexes kThemeIcons and is what the GUI memory receives.
constexpr float kThemePickerWidth = 220;
constexpr float kThemePickerHeight = 34;
constexpr float kThemePickerLead = 22;
constexpr float kThemeEntryHeight = 22;

// Indexed by the numeric value of ThemeMode, so a new or moved enum value needs the same change
// here.
constexpr std::array<Icon, kBuiltinThemeCount> kThemeIcons{Icon::Monitor, Icon::Sun,  Icon::Moon, Icon::Sun,
                                                           Icon::Moon,    Icon::Star, Icon::Eye};

// The first three in the entry's colour; the four named themes in their own
// accent, so the list previews them.
kestrune_ui_kit::IconCallback builtin_theme_icon(ui_toolkit::Context& ctx, ThemeMode theme) {
    const auto value = static_cast<std::uint8_t>(theme);
    // The remainder keeps the index inside the array for a value outside the enum: with seven
    // themes, 7 would give entry 0.
    const Icon icon = kThemeIcons[value % kBuiltinThemeCount];
    if (value < 3)
        return [&ctx, icon](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color color) {
            kestrune_ui_kit::paint_icon(ctx, painter, rect, icon, color);
        };
    const ui_toolkit::Color accent = kestrune_ui_kit::builtin_theme_palette(value, false).accent();
    // The accent is captured by value and the entry's own colour is ignored. The context is
    // captured by reference, so the callback must not outlive it.
    return [&ctx, icon, accent](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color) {
        kestrune_ui_kit::paint_icon(ctx, painter, rect, icon, accent);
    };
}

}  // namespace

// Auto, Light and Dark go through translation; the four named themes read the same in every
// language. A value outside the enum gives an empty string.
std::string builtin_theme_name(ThemeMode theme) {
    switch (theme) {
        case ThemeMode::Auto:
            return vorlinth_i18n::translate_current("시스템 설정");
        case ThemeMode::Light:
            return vorlinth_i18n::translate_current("밝게");
        case ThemeMode::Dark:
            return vorlinth_i18n::translate_current("어둡게");
        case ThemeMode::ModernLight:
            return "Modern Light";
        case ThemeMode::ModernDark:
            return "Modern Dark";
        case ThemeMode::Midnight:
            return "Midnight";
        case ThemeMode::HighContrastDark:
            return "High Contrast Dark";
    }
    return {};
}

ui_toolkit::Response show_theme_picker(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                                       ThemeMode& theme) {
    namespace account = kestrune_ui_kit::account;
    // The list callback writes to the caller's `theme`, so the old value is kept here to tell a
    // real change at the end.
    const ThemeMode start = theme;
    const auto widget_theme = kestrune_ui_kit::settings::widget_theme_of(colors);
    const account::AccountSnapshot snapshot = account::AccountService::snapshot(ui.ctx());
    const std::optional<std::string> applied_name = kestrune_ui_kit::applied_library_theme_info(ui.ctx());
    // Set while the library theme was cleared: the built-in light or dark
    // set paints meanwhile.
    const bool library_flag = kestrune_ui_kit::library_theme_reset(ui.ctx());
    // The choices are pointers obtained from the snapshot's installed themes, so the snapshot has
    // to stay alive while they are used.
    const auto choices = kestrune_ui_kit::installed_theme_choices(snapshot.installed_themes);
    const bool library_active = applied_name.has_value() || library_flag;
    // Pack and version must both match, so another installed version of the same pack is not
    // marked as applied.
    const auto is_applied = [&](const account::LibraryItem& item) {
        return snapshot.applied_theme && snapshot.applied_theme->pack_id == item.pack_id &&
               snapshot.applied_theme->version_id == item.version_id;
    };

    // The label falls through in order: the applied theme as an installed choice, then the applied
    // name alone, then Auto while the library theme is cleared, and otherwise the built-in
    // preference.
    std::string label = builtin_theme_name(theme);
    const auto applied_choice = std::ranges::find_if(choices, [&](const auto* item) { return is_applied(*item); });
    if (snapshot.applied_theme && applied_choice != choices.end())
        label = kestrune_ui_kit::theme_choice_label(**applied_choice);
    else if (applied_name)
        label = *applied_name;
    else if (library_flag)
        label = builtin_theme_name(ThemeMode::Auto);

    bool builtin_picked = false;
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui.make_id("shared-color-theme");
    spec.width = kThemePickerWidth;
    spec.height = kThemePickerHeight;
    spec.lead = kThemePickerLead;
    // Room for the text is 220 - 40 - 22 = 158, so a long theme name has to fit beside the lead
    // icon.
    spec.selected = kestrune_ui_kit::settings::one_line_text(ui.ctx(), label, colors.text, {.size = 13},
                                                             kThemePickerWidth - 40 - kThemePickerLead)
                        .galley;
    // One row for each built-in and library entry: with seven built-ins and three library themes,
    // 22 * 10 = 220.
    spec.list_content_height = kThemeEntryHeight * static_cast<float>(kBuiltinThemeCount + choices.size());
    auto response = kestrune_ui_kit::choice::combo_box(ui, widget_theme, spec, [&](ui_toolkit::Ui& list) {
        bool chosen = false;
        for (std::size_t i = 0; i < kBuiltinThemeCount; ++i) {
            const auto offered = static_cast<ThemeMode>(i);
            // An active library theme leaves all built-in entries unselected, even the one the
            // preference still holds.
            const auto icon = builtin_theme_icon(list.ctx(), offered);
            // Any click closes the list, the selected entry's too.
            if (kestrune_ui_kit::menu::choice_item(list, widget_theme, builtin_theme_name(offered), icon,
                                                   !library_active && offered == theme)
                    .clicked) {
                theme = offered;
                builtin_picked = true;
                chosen = true;
            }
        }
        for (const account::LibraryItem* item : choices) {
            // After a failed apply the theme is not shown as selected, so clicking it sends the
            // command again. A theme that is selected only closes the list.
            const bool selected = !snapshot.applied_failed && is_applied(*item);
            const auto entry = kestrune_ui_kit::menu::choice_item(
                list, widget_theme, kestrune_ui_kit::theme_choice_label(*item),
                kestrune_ui_kit::icon_callback(list.ctx(), Icon::Palette), selected);
            kestrune_ui_kit::hover_tooltip(list, entry, widget_theme, item->pack_id + " \u00b7 " + item->version_id);
            if (!entry.clicked) continue;
            if (!selected)
                account::AccountService::send(
                    list.ctx(),
                    account::AccountCommand{account::AccountCommand::ApplyLibraryTheme{item->pack_id, item->version_id}});
            chosen = true;
        }
        return chosen;
    });
    const float pad = ui_toolkit::style(ui.ctx()).spacing.button_padding.x;
    // The icon is 16 high, so starting 8 above the centre line centres it in the box.
    const ui_toolkit::Rect icon_rect =
        ui_toolkit::Rect::from_min_size({response.rect.min.x + pad, response.rect.center().y - 8}, {16, 16});
    auto painter = ui.painter();
    if (library_flag)
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon_rect, Icon::Monitor, colors.text_muted);
    else if (library_active)
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon_rect, Icon::Palette, colors.text_muted);
    else
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon_rect, kThemeIcons[static_cast<std::uint8_t>(theme) % kBuiltinThemeCount],
                                    colors.text_muted);
    // Picking, over a library theme, the built-in theme the preference
    // already holds is a change too: it leaves the library theme.
    response.changed = theme != start || (library_active && builtin_picked);
    // Not reached for a library pick, which leaves both `theme` and builtin_picked untouched.
    if (response.changed) vorlinth_app_widgets::set_builtin_theme_picked(ui.ctx(), static_cast<std::uint8_t>(theme));
    kestrune_ui_kit::theme_library_section(ui, widget_theme);
    return response;
}

}  // namespace vorlinth_desktop
