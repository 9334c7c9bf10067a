#pragma once

#include <string>

#include "vorlinth_desktop/settings/settings_pages.hpp"

// What the settings search finds on each page besides the page's label.
namespace vorlinth_desktop {

// The labels of the page's sections, rows and buttons in the current UI
// language, one per line (no line feed before the first or after the last),
// so that a query never matches across two labels. The kit's own texts come
// from the kit's tables for the current language code.
std::string settings_search_text(SettingsPage page);

}  // namespace vorlinth_desktop
