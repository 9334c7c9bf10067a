// The app theme picker: the seven built-in themes in one combo box, and the
// kit's theme library section (the button that opens the account's theme
// library in its dialog). Library themes are not listed in the picker yet,
// so every built-in entry can be the selected one.
#include "vorlinth_desktop/settings/theme_picker.hpp"

#include <array>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/combo_box.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/menu.hpp"
#include "kestrune_ui_kit/menu_choices.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/settings_notes.hpp"
#include "kestrune_ui_kit/theme_library_section.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Icon;
using vorlinth_desktop_prefs::ThemeMode;

constexpr float kThemePickerWidth = 220;
constexpr float kThemePickerHeight = 34;
constexpr float kThemePickerLead = 22;
constexpr float kThemeEntryHeight = 22;

constexpr std::array<Icon, kBuiltinThemeCount> kThemeIcons{Icon::Monitor, Icon::Sun,  Icon::Moon, Icon::Sun,
                                                           Icon::Moon,    Icon::Star, Icon::Eye};

// The first three in the entry's colour; the four named themes in their own
// accent, so the list previews them.
kestrune_ui_kit::IconCallback builtin_theme_icon(ui_toolkit::Context& ctx, ThemeMode theme) {
    const auto value = static_cast<std::uint8_t>(theme);
    const Icon icon = kThemeIcons[value % kBuiltinThemeCount];
    if (value < 3)
        return [&ctx, icon](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color color) {
            kestrune_ui_kit::paint_icon(ctx, painter, rect, icon, color);
        };
    const ui_toolkit::Color accent = kestrune_ui_kit::builtin_theme_palette(value, false).accent();
    return [&ctx, icon, accent](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color) {
        kestrune_ui_kit::paint_icon(ctx, painter, rect, icon, accent);
    };
}

}  // namespace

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
    const ThemeMode start = theme;
    const auto widget_theme = kestrune_ui_kit::settings::widget_theme_of(colors);
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui.make_id("shared-color-theme");
    spec.width = kThemePickerWidth;
    spec.height = kThemePickerHeight;
    spec.lead = kThemePickerLead;
    spec.selected = kestrune_ui_kit::settings::one_line_text(ui.ctx(), builtin_theme_name(theme), colors.text,
                                                             {.size = 13}, kThemePickerWidth - 40 - kThemePickerLead)
                        .galley;
    spec.list_content_height = kThemeEntryHeight * kBuiltinThemeCount;
    auto response = kestrune_ui_kit::choice::combo_box(ui, widget_theme, spec, [&](ui_toolkit::Ui& list) {
        bool chosen = false;
        for (std::size_t i = 0; i < kBuiltinThemeCount; ++i) {
            const auto offered = static_cast<ThemeMode>(i);
            const auto icon = builtin_theme_icon(list.ctx(), offered);
            // Any click closes the list, the selected entry's too.
            if (kestrune_ui_kit::menu::choice_item(list, widget_theme, builtin_theme_name(offered), icon,
                                                   offered == theme)
                    .clicked) {
                theme = offered;
                chosen = true;
            }
        }
        return chosen;
    });
    const float pad = ui_toolkit::style(ui.ctx()).spacing.button_padding.x;
    auto painter = ui.painter();
    builtin_theme_icon(ui.ctx(), theme)(
        painter, ui_toolkit::Rect::from_min_size({response.rect.min.x + pad, response.rect.center().y - 8}, {16, 16}),
        colors.text_muted);
    response.changed = theme != start;
    if (response.changed) vorlinth_app_widgets::set_builtin_theme_picked(ui.ctx(), static_cast<std::uint8_t>(theme));
    kestrune_ui_kit::theme_library_section(ui, widget_theme);
    return response;
}

}  // namespace vorlinth_desktop
