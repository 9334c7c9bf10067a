#pragma once

#include <optional>
#include <string_view>

namespace vorlinth_app_widgets {

// The one message every refused name gets (a catalogue key).
inline constexpr std::string_view kInvalidFileName = "파일 이름이 올바르지 않습니다";

// Judges a name the user typed for a file or folder about to be created or
// renamed; the name itself is not changed. Blanks around it are ignored.
// Every name must be non-empty, not "." or "..", and free of "/" and NUL;
// `local` adds the stricter rule of names that must also be valid on
// Windows file systems (no \ : * ? " < > |, no control characters, no
// final dot, no reserved device name such as "con.txt" or "LPT1"), so a
// local file can be copied to any machine. Returns the message when refused.
std::optional<std::string_view> validate_file_name(std::string_view name, bool local);

}  // namespace vorlinth_app_widgets
