#pragma once

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_sessions::testing {

// The UI language is the process's: a test that reads texts in a language
// sets it through one of these, which puts back the language from before,
// also when an ASSERT ends the test early.
class LanguageScope {
public:
    explicit LanguageScope(vorlinth_i18n::UiLanguage language) : previous_(vorlinth_i18n::current_language()) {
        vorlinth_i18n::set_ui_language(language);
    }
    ~LanguageScope() { vorlinth_i18n::set_ui_language(previous_); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    vorlinth_i18n::UiLanguage previous_;
};

}  // namespace vorlinth_sessions::testing
