#pragma once

#include <span>
#include <string>
#include <string_view>

#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_i18n {

// The first step of filling a template: every plural choice
// ("{n1:den|dny|dní}") replaced by the form its argument's number selects.
std::string resolve_choices(UiLanguage language, std::string_view text, std::span<const std::string> arguments);

}  // namespace vorlinth_i18n
