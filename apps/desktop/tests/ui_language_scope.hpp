#pragma once

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::testing {

// The interface language for one test, or one case of a table; Korean, the
// process's language under test, again afterwards.
class UiLanguageScope {
public:
    explicit UiLanguageScope(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~UiLanguageScope() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    UiLanguageScope(const UiLanguageScope&) = delete;
    UiLanguageScope& operator=(const UiLanguageScope&) = delete;
};

}  // namespace vorlinth_desktop::testing
