#pragma once

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_sessions/connection_failure.hpp"

namespace vorlinth_sessions {

// The failure a terminal worker reports for an error: its English message,
// the detail (that message, a line feed, the English rendering of the
// error's localized text) and the text for the user in the current UI
// language, with the given flags.
ConnectionFailure connection_error_text(vorlinth_domain::ErrorView error, FailureFlags flags);

// The same with the error's own flags (failure_flags).
template <class Error>
ConnectionFailure connection_error_text(const Error& error) {
    return connection_error_text(vorlinth_domain::ErrorView(error), failure_flags(error));
}

}  // namespace vorlinth_sessions
