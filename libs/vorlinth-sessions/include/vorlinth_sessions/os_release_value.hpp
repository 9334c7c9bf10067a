#pragma once

#include <string_view>

namespace vorlinth_sessions {

// An os-release value as its readers take it: trimmed of white space, then
// every double quote at its start and at its end taken off. The session's
// OS detection and the monitoring probe read ID and ID_LIKE this way.
std::string_view unquote_os_release_value(std::string_view value);

}  // namespace vorlinth_sessions
