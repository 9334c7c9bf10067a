#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_desktop {

// An automatic space name ("작업 공간" in any interface language, one space
// and one to three ASCII digits) in `language`; none when the name is not
// automatic or already in that language.
std::optional<std::string> localize_default_space_name(std::string_view name, vorlinth_i18n::UiLanguage language);

// Renames the automatic names (applied every frame to the live desktop) among the spaces of a tab-strip record into
// `language`; whether any name changed. Names the user gave stay.
bool localize_default_space_names(vorlinth_desktop_prefs::workspace::Desktop& desktop, vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_desktop
