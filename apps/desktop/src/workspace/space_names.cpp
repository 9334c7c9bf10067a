// Automatic workspace space names follow the interface language.
#include "vorlinth_desktop/workspace/space_names.hpp"

#include <algorithm>

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

// Renames spaces that still have an automatic name, the word for a space plus a number, when the
// interface language changes. A name qualifies if its word matches the translation in any
// supported language, so the previous language need not be known.
constexpr std::string_view kSpaceWord = "작업 공간";

bool space_number(std::string_view digits) {
    return !digits.empty() && digits.size() <= 3 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> localize_default_space_name(std::string_view name, vorlinth_i18n::UiLanguage language) {
    // The last space is the split point because the word may contain spaces itself: "작업 공간 2"
    // gives "작업 공간" and "2".
    const std::size_t gap = name.rfind(' ');
    if (gap == std::string_view::npos || !space_number(name.substr(gap + 1))) return std::nullopt;
    const std::string_view word = name.substr(0, gap);
    bool automatic = false;
    for (std::size_t i = 0; i < vorlinth_i18n::kLanguageCount && !automatic; ++i)
        automatic = vorlinth_i18n::translate(static_cast<vorlinth_i18n::UiLanguage>(i), kSpaceWord) == word;
    if (!automatic) return std::nullopt;
    std::string localized = std::string(vorlinth_i18n::translate(language, kSpaceWord));
    // The tail keeps its space and number unchanged.
    localized += name.substr(gap);
    // An unchanged name gives no result, so the caller does not report a change.
    if (localized == name) return std::nullopt;
    return localized;
}

bool localize_default_space_names(vorlinth_desktop_prefs::workspace::Desktop& desktop, vorlinth_i18n::UiLanguage language) {
    bool changed = false;
    for (auto& space : desktop.spaces) {
        if (auto localized = localize_default_space_name(space.name, language)) {
            space.name = std::move(*localized);
            changed = true;
        }
    }
    return changed;
}

}  // namespace vorlinth_desktop
