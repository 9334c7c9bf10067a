#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_exchange {

// Splits one line into words by the POSIX shell's quoting rules, and by
// nothing else: no variable, command, tilde or pattern expansion ever happens
// (a "$(...)" or a backquote in an imported file stays text). Words are
// separated by blanks, tabs and line feeds; an unquoted "#" at the start of
// a word ends the line; single quotes keep everything; inside double quotes
// a backslash is dropped only before '"', '$', '`' and '\'; outside quotes it
// keeps the next character. None for an unterminated quote or a backslash at
// the end.
std::optional<std::vector<std::string>> split_shell_words(std::string_view line);

}  // namespace vorlinth_exchange
