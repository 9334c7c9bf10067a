#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_desktop {

// One short sentence in the current UI language on what to check after a
// failed connection, found by keywords in the failure's own text (ASCII
// letters folded, first matching group wins); none when no keyword matches,
// and the failure's own text stands.
std::optional<std::string> explain_connection_error(std::string_view error);

}  // namespace vorlinth_desktop
