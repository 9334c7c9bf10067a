#pragma once

#include <optional>
#include <string>

namespace vorlinth_i18n {

// The user's locale name as the operating system keeps it apart from the
// locale variables (Windows: the registry's LocaleName), or none.
std::optional<std::string> system_locale_name();

}  // namespace vorlinth_i18n
