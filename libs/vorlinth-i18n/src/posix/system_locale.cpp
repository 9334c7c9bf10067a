#include "system_locale.hpp"

namespace vorlinth_i18n {

// On POSIX systems the locale variables are the system's setting; there is
// nothing further to ask.
std::optional<std::string> system_locale_name() {
    return std::nullopt;
}

}  // namespace vorlinth_i18n
