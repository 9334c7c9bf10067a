/*
 * Builds the role, label, enabled flag and selected state that widgets report for accessibility,
 * and passes them to the Ui. The builders only fill in a WidgetDescription; attach_description
 * needs the widget's Response, so it comes after the widget has been given its id and rectangle.
 */
#include "vorlinth_app_widgets/access_labels.hpp"

#include <array>
#include <string_view>

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_app_widgets {

using vorlinth_i18n::UiLanguage;

WidgetDescription private_key_picker_description(UiLanguage language) {
    return {ui_toolkit::AccessRole::ComboBox, true, std::nullopt,
            std::string(vorlinth_i18n::translate(language, "SSH 개인 키 경로"))};
}

WidgetDescription history_range_description(UiLanguage language, std::uint8_t range, bool enabled, bool current) {
    static constexpr std::array<std::string_view, 4> ranges{"10분", "1시간", "6시간", "24시간"};
    // A range past the end falls back to the last entry, so 7 reads as "24시간".
    const auto text = ranges[range < ranges.size() ? range : ranges.size() - 1];
    return {ui_toolkit::AccessRole::SelectableLabel, enabled, current,
            std::string(vorlinth_i18n::translate(language, text))};
}

WidgetDescription tab_color_description(UiLanguage language, std::size_t index, bool chosen) {
    // The index counts from zero, the label from one: index 0 puts 1 in the text.
    return {ui_toolkit::AccessRole::RadioButton, true, chosen,
            vorlinth_i18n::translate_fmt(language, "탭 색 {0}", index + 1)};
}

WidgetDescription workspace_menu_description(UiLanguage language) {
    return {ui_toolkit::AccessRole::Button, true, std::nullopt,
            std::string(vorlinth_i18n::translate(language, "메뉴"))};
}

void attach_description(ui_toolkit::Ui& ui, const ui_toolkit::Response& response, const WidgetDescription& what) {
    // An empty `selected` means the widget has no chosen state at all; false still goes through
    // describe_selectable.
    if (what.selected) {
        ui.describe_selectable(response.id, what.role, what.label, *what.selected, response.rect);
    } else {
        ui.describe(response.id, what.role, what.label, response.rect);
    }
    if (!what.enabled) ui.mark_access_disabled(response.id);
}

}  // namespace vorlinth_app_widgets
