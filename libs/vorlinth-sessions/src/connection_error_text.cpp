#include "vorlinth_sessions/connection_error_text.hpp"

#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_sessions {

ConnectionFailure connection_error_text(vorlinth_domain::ErrorView error, FailureFlags flags) {
    ConnectionFailure failure;
    failure.message = error.message();
    failure.detail =
        failure.message + "\n" + vorlinth_i18n::error_text_or_display(error).render(vorlinth_i18n::UiLanguage::En);
    failure.user_text = vorlinth_i18n::user_error_text(error);
    failure.retryable = flags.retryable;
    failure.needs_decision = flags.needs_decision;
    return failure;
}

}  // namespace vorlinth_sessions
