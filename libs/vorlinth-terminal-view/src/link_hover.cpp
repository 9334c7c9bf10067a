/*
 * Builds the hover tooltips for links and underlined runs and decides what a click on them does,
 * so the texts and link_click have to change together.
 */
#include "vorlinth_terminal_view/link_hover.hpp"

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_terminal_view {

std::string url_link_tooltip(vorlinth_i18n::UiLanguage language, std::string_view url) {
    std::string text(url);
    text += "\nCtrl+Click: ";
    text += vorlinth_i18n::translate(language, "열기");
    text += "\nCtrl+Shift+Click: ";
    text += vorlinth_i18n::translate(language, "터미널에 입력");
    return text;
}

std::string underlined_run_tooltip(vorlinth_i18n::UiLanguage language) {
    return "Ctrl+Click / Ctrl+Shift+Click: " + std::string(vorlinth_i18n::translate(language, "터미널에 입력"));
}

// Shift only matters for a URL; any other run is typed either way, which is why its tooltip gives
// both chords one action.
LinkClick link_click(bool is_url, bool shift) {
    return is_url && !shift ? LinkClick::OpenUrl : LinkClick::TypeText;
}

}  // namespace vorlinth_terminal_view
