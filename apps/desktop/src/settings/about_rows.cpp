// The about page's two rows with a control of their own.
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/settings/about_page.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace kit_about_rows = kestrune_ui_kit::settings;

// Shows the value as plain text in the row's control area: the text is laid out first, exactly its
// size is reserved, and the same rectangle is then painted and described for accessibility. The
// row's result is dropped, since the value offers nothing to click.
void settings_item_version(ui_toolkit::Ui& ui, const kit_about_rows::SettingsColors& colors, std::string_view title,
                           std::string_view value, ui_toolkit::Color color) {
    (void)kit_about_rows::item(ui, colors, title, "", std::nullopt, kit_about_rows::TextClick::HoverOnly,
                               [&](ui_toolkit::Ui& area) {
                                   auto galley = area.layout(
                                       ui_toolkit::TextJob::simple(std::string(value), {.size = 12, .color = color}));
                                   const ui_toolkit::Rect at = area.allocate(galley->size);
                                   area.painter().text(at.min, galley);
                                   const auto id = area.make_id("about-version");
                                   area.describe(id, ui_toolkit::AccessRole::Label, std::string(value), at);
                                   return ui_toolkit::Response{.id = id, .rect = at};
                               });
}

// True in the frame in which the copy button is clicked. The copying itself is left to the caller:
// `copied` is read here just to pick the button's label, so the caller also decides how long "복사됨"
// stays.
bool settings_item_about_build(ui_toolkit::Ui& ui, const kit_about_rows::SettingsColors& colors,
                               std::string_view title, std::string_view description, const bool& copied,
                               std::string_view text) {
    const auto theme = kit_about_rows::widget_theme_of(colors);
    const std::string label = vorlinth_i18n::translate_current(copied ? "복사됨" : "복사");
    const auto row = kit_about_rows::item(
        ui, colors, title, description, std::nullopt, kit_about_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            // The button is placed before the text, and its response is what the lambda hands
            // back. That makes it the row's control, whose click the last line reads.
            const ui_toolkit::Response pressed =
                kestrune_ui_kit::button(area, theme, kestrune_ui_kit::ButtonKind::Secondary, {}, label, true, 28);
            auto job = ui_toolkit::TextJob::simple(std::string(text), {.size = 12, .color = colors.text_muted});
            // With wrapping off, a narrow control area does not fold the build text, and the size
            // reserved below is that of the unfolded text.
            job.wrap = false;
            auto galley = area.layout(job);
            const ui_toolkit::Rect at = area.allocate(galley->size);
            area.painter().text(at.min, galley);
            area.describe(area.make_id("about-build-text"), ui_toolkit::AccessRole::Label, std::string(text), at);
            return pressed;
        });
    return row.control.clicked;
}

// A row whose control is a bare icon button; true in the frame of its click. The icon has no
// label, so `hover_text` is what tells the user what it does.
bool settings_item_about_text(ui_toolkit::Ui& ui, const kit_about_rows::SettingsColors& colors,
                              std::string_view title, std::string_view description, kestrune_ui_kit::Icon icon,
                              std::string_view hover_text) {
    const auto theme = kit_about_rows::widget_theme_of(colors);
    const auto row = kit_about_rows::item(
        ui, colors, title, description, std::nullopt, kit_about_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            // `icon_button` draws into a rectangle it is given, so the 30 by 30 square has to be
            // reserved first.
            const ui_toolkit::Rect square = area.allocate({30, 30});
            return kestrune_ui_kit::icon_button(area, square, std::nullopt, theme,
                                                kestrune_ui_kit::icon_callback(area.ctx(), icon), hover_text, true);
        });
    return row.control.clicked;
}

}  // namespace vorlinth_desktop
