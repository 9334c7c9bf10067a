#pragma once

#include <string>
#include <string_view>

namespace vorlinth_sessions {

// Terminal output as plain text: backspaces applied, escape sequences
// skipped as the session-log export skips them, control characters other
// than line feed and tab dropped. A backspace removes one whole UTF-8
// character but never a line feed.
std::string strip_terminal_controls(std::string_view bytes);

}  // namespace vorlinth_sessions
