#pragma once
#include <string>
#include <string_view>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {

// A Korean UI text in the current language, as the forms draw it.
inline std::string ui_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

}  // namespace vorlinth_desktop::forms
