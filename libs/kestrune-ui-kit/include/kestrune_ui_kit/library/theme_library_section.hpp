#pragma once

#include <string_view>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The theme library's part of the colour-theme settings: the "My library"
// button, the library dialog around the account's library view, the
// confirmation of an imported theme's removal, and the two pieces the
// library view puts into every entry row. Everything here posts commands to
// the account service and reads its snapshot; nothing waits or touches disk.
// Texts are in the account UI's language ("ko" when none is stored).
namespace kestrune_ui_kit {

struct ThemeRemoveTexts {
    std::string_view title;
    std::string_view question;
    std::string_view explanation;
};
// The confirmation's texts: the 25 languages by code ("-" read as "_"),
// Korean for any other.
ThemeRemoveTexts theme_remove_text(std::string_view language);
// The "Applied" badge by the same rule ("zh" and "zh_hant" share one).
std::string_view theme_applied_text(std::string_view language);

// The button, and while "kestrune-library-open" is set the library dialog
// ("kestrune-library-dialog") with the sign-in approval over it and, while a
// removal is pending, its confirmation ("kestrune-theme-remove-confirm").
// Closing the library drops a pending removal and cancels a waiting sign-in.
void theme_library_section(ui_toolkit::Ui& ui, const WidgetTheme& palette);

// One entry's labels, left to right: "v<version>" unless 0; the check and
// "Applied" while it is the applied library theme and that was not reset,
// else `installed_label` when its version is installed; `new_version_label`
// when a newer version exists.
void library_item_status(ui_toolkit::Ui& ui, const account::LibraryItem& entry, const WidgetTheme& palette,
                         const account::AccountSnapshot& snapshot, std::string_view language,
                         std::string_view installed_label, std::string_view new_version_label);
// Whether `library_item_status` shows the "Applied" badge for the entry: it
// is the applied library theme, which loaded and was not reset.
bool library_item_shows_applied(const account::AccountSnapshot& snapshot, const account::LibraryItem& entry);

// The entry's trash button, enabled while its version is installed and the
// service is not busy; a click makes the entry the pending removal.
void library_item_remove_button(ui_toolkit::Ui& ui, const WidgetTheme& palette, bool installed,
                                const account::AccountSnapshot& snapshot, const account::LibraryItem& entry);

}  // namespace kestrune_ui_kit
