/*
 * Draws the two items of a copy popup, one for the selected part and one for the whole text.
 * Either puts its text on the clipboard and closes the popup; without a selection the first item
 * stays visible but disabled.
 */
#include "vorlinth_app_widgets/text_copy_menu.hpp"

#include <string>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {

void text_copy_menu(ui_toolkit::Ui& ui, ui_toolkit::Id popup, std::string_view whole,
                    std::optional<std::string_view> selected) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto language = vorlinth_i18n::current_language();
    ui.set_spacing(0);
    ui.allocate({232, 0});
    kestrune_ui_kit::menu::MenuItem copy_selection{
        .label = std::string(vorlinth_i18n::translate(language, "선택 영역 복사")), .shortcut = "Ctrl+C"};
    copy_selection.enabled = selected.has_value();
    // The caller's enabled state is kept and put back after the first item, so the missing
    // selection disables only that item, and a menu drawn inside a disabled ui stays disabled.
    const bool was_enabled = ui.enabled();
    if (!selected) ui.set_enabled(false);
    const auto part = kestrune_ui_kit::menu::item(ui, theme, copy_selection);
    if (!selected) ui.mark_access_disabled(part.id);
    // A click counts only with a selection, so the clipboard is never overwritten with the
    // fallback empty text.
    const bool copy_part = part.clicked && selected;
    ui.set_enabled(was_enabled);
    if (copy_part) {
        ui.copy_text(std::string(selected.value_or("")));
        ui.close_popup(popup);
    }
    const kestrune_ui_kit::menu::MenuItem copy_all{.label = std::string(vorlinth_i18n::translate(language, "복사"))};
    if (kestrune_ui_kit::menu::item(ui, theme, copy_all).clicked) {
        ui.copy_text(std::string(whole));
        ui.close_popup(popup);
    }
}

}  // namespace vorlinth_app_widgets
