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

// The titles of the display page's icon-package rows, which the kit
// translates itself for the same reason.
struct IconPackageNames {
    std::string_view package;
    std::string_view custom_package;
};

// The same codes as `settings_section_name`; unknown codes get English.
IconPackageNames icon_package_names(std::string_view code);

}  // namespace kestrune_ui_kit
