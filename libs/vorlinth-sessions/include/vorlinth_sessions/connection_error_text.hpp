#pragma once

#include <string>

#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_sessions/connection_failure.hpp"

namespace vorlinth_sessions {

// The failure a terminal worker reports for an error of any library: its
// English message, the message and the English summary as the detail, the
// user's text in the current language, and the error's flags.
template <class Error>
ConnectionFailure connection_error_text(const Error& error) {
    ConnectionFailure failure;
    failure.message = error.message();
    failure.detail =
        failure.message + "\n" + vorlinth_i18n::error_text_or_display(error).render(vorlinth_i18n::UiLanguage::En);
    failure.user_text = vorlinth_i18n::user_error_text(error);
    const FailureFlags flags = failure_flags(error);
    failure.retryable = flags.retryable;
    failure.needs_decision = flags.needs_decision;
    return failure;
}

}  // namespace vorlinth_sessions
