#pragma once

#include <string>
#include <variant>

#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop {

// The user's text of a step that more than one library may refuse (a key's
// registration, a record's removal), whichever refused, in the current
// language.
template <class... Errors>
std::string refusal_text(const std::variant<Errors...>& refusal) {
    return std::visit([](const auto& failed) { return vorlinth_i18n::user_error_text(failed); }, refusal);
}

}  // namespace vorlinth_desktop
