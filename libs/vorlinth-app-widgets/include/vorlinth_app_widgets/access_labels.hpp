#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_i18n/languages.hpp"

// What assistive technology reads for the app's custom-drawn widgets that
// show no text of their own. Built every frame in the current language, so a
// language switch is heard from the next frame on.
namespace vorlinth_app_widgets {

struct WidgetDescription {
    ui_toolkit::AccessRole role = ui_toolkit::AccessRole::Other;
    bool enabled = true;
    std::optional<bool> selected{};
    std::string label;
};

// The private-key picker of the host form.
WidgetDescription private_key_picker_description(vorlinth_i18n::UiLanguage language);
// One history range of the monitoring dashboard (0 to 3: 10 minutes to 24 hours).
WidgetDescription history_range_description(vorlinth_i18n::UiLanguage language, std::uint8_t range, bool enabled,
                                            bool current);
// One tab colour swatch, `index` counted from 0 (the label counts from 1).
WidgetDescription tab_color_description(vorlinth_i18n::UiLanguage language, std::size_t index, bool chosen);
// The terminal workspace's menu button.
WidgetDescription workspace_menu_description(vorlinth_i18n::UiLanguage language);

// Hands the description to the toolkit for the widget's response.
void attach_description(ui_toolkit::Ui& ui, const ui_toolkit::Response& response, const WidgetDescription& what);

}  // namespace vorlinth_app_widgets
