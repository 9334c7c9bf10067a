#pragma once

#include <string_view>

namespace vorlinth_diagnostics {

// True when a free text of a report must not leave the machine: it holds a
// path or line-break character, a drive prefix, a web scheme, a word naming
// a secret, an IP or socket address, or a host name, also in quotes,
// brackets, a "key=value" pair or with a zone, or something shaped like a
// token. Refuses, never edits. Pure; safe from any thread.
bool is_sensitive_text(std::string_view text);

}  // namespace vorlinth_diagnostics
