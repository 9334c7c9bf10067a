// The built-in terminal theme choices shared by every screen that offers
// the theme picker.
#include "vorlinth_desktop/settings/terminal_theme_choices.hpp"

#include <utility>

#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Builds the five entries of the terminal theme picker, each a name, a number and the colours for
// its swatch. The caller names the first entry; its swatch is the Dark preset or, with
// current_swatch set, the colours the terminal settings select now. The other four are fixed
// built-in themes, and dark_ui goes into each built-in lookup.
std::vector<vorlinth_app_widgets::ThemePrefChoice> terminal_theme_pref_label(std::string first_label,
                                                                             const TerminalSettings& terminal,
                                                                             bool dark_ui, bool current_swatch) {
    using vorlinth_desktop_prefs::TermThemePref;
    const auto colours = [&](TermThemePref pref) { return builtin_terminal_colors(pref, dark_ui); };
    vorlinth_terminal::TerminalColors first = colours(TermThemePref::Dark);
    if (current_swatch) {
        const auto* preset =
            terminal.theme_catalog_id ? vorlinth_terminal::find_terminal_theme(*terminal.theme_catalog_id) : nullptr;
        // A catalogue id that finds no theme falls back to the built-in preference.
        first = preset ? preset->colors : colours(terminal.theme);
    }
    // The numbers do not follow the list order: the second entry carries 4 and the third 1.
    return {
        {std::move(first_label), 0, first},
        {vorlinth_i18n::translate_current("앱 테마 따름"), 4, colours(TermThemePref::System)},
        {vorlinth_i18n::translate_current("미드나잇"), 1, colours(TermThemePref::Midnight)},
        {vorlinth_i18n::translate_current("밝게"), 2, colours(TermThemePref::Light)},
        {vorlinth_i18n::translate_current("고대비"), 3, colours(TermThemePref::Contrast)},
    };
}

}  // namespace vorlinth_desktop
