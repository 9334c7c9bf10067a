// The app theme picker: the seven built-in themes in one combo box, and the
// button that opens the account's theme library in its dialog. Library
// themes are not listed in the picker yet, so every built-in entry can be
// the selected one.
#include "vorlinth_desktop/settings/theme_picker.hpp"

#include <array>

#include "kestrune_ui_kit/account_texts.hpp"
#include "kestrune_ui_kit/account_views.hpp"
#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/combo_box.hpp"
#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/library_view.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/menu.hpp"
#include "kestrune_ui_kit/menu_choices.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/settings_notes.hpp"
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
    theme_library_section(ui, colors);
    return response;
}

// The library browser's dialog frame: opened and closed through the account
// views' flag, so Escape and the browser's own sign-in button close it too.
void theme_library_section(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors) {
    namespace account = kestrune_ui_kit::account;
    auto& ctx = ui.ctx();
    const std::string language(vorlinth_i18n::current_language_code());
    const account::AccountTexts texts = account::account_text(language);
    const auto theme = kestrune_ui_kit::settings::widget_theme_of(colors);
    if (kestrune_ui_kit::square_icon_button(ui, theme, Icon::Palette, texts.my_library, true))
        account::set_library_open(ctx, true);
    if (!account::library_open_flag(ctx)) return;

    const ui_toolkit::Id id = ui_toolkit::Id::from("kestrune-library-dialog");
    const ui_toolkit::Vec2 size = kestrune_ui_kit::dialog::fit_size(ui, id, {720, 600}, {420, 360});
    const kestrune_ui_kit::dialog::DialogOptions options{
        .id = id,
        .head = {.title = std::string(texts.my_library),
                 .close_label = vorlinth_i18n::translate_current("닫기"),
                 .title_icon = kestrune_ui_kit::icon_callback(ctx, Icon::Palette)},
        .size_mode = kestrune_ui_kit::dialog::SizeMode::UserSized,
        .width = size.x,
        .height = size.y,
        .min_width = 420,
        .min_height = 360,
        .style = kestrune_ui_kit::dialog::DialogStyle{},
    };
    const auto response = kestrune_ui_kit::dialog::open(ui, options, theme, [&](ui_toolkit::Ui& body) {
        account::library_dialog_body(body, body.available().width(), theme, language);
    });
    if (response.close_requested) account::set_library_open(ctx, false);
    // A sign-in started elsewhere still shows its code over the browser.
    account::login_approval_view(ui, theme);
}

}  // namespace vorlinth_desktop
