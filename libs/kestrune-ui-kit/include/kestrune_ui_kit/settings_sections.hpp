#pragma once

#include <string_view>

namespace kestrune_ui_kit {

// The names of the display page's three sections. The kit carries them itself
// so the settings search finds the display page in every language.
struct SettingsSectionNames {
    std::string_view language;
    std::string_view appearance;
    std::string_view layout;
};

// The names for a language code; codes the table does not hold get English.
SettingsSectionNames settings_section_name(std::string_view code);

}  // namespace kestrune_ui_kit
