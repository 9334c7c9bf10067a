#pragma once

#include <string>
#include <string_view>

namespace vorlinth_sftp {

// The text with every control character (U+0000 to U+001F, U+007F to U+009F)
// written as \u{hex} and every byte that is not UTF-8 as \x{hex}, so a name
// or a server message is shown, never obeyed by the terminal. Everything else
// stays; the result needs no further escaping, so escaping twice changes
// nothing.
std::string escape_controls(std::string_view text);

}  // namespace vorlinth_sftp
