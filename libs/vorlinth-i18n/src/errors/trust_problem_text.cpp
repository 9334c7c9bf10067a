// Which entry let someone other than this user and root change a file, and
// how, in the person's language.
#include "message_parts.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {

LocalizedText localize_trust_problem(const vorlinth_domain::TrustProblem& problem) {
    using messages::text;
    using messages::tr;
    // A path's display text: bytes that are not UTF-8 shown as U+FFFD.
    const LocalizedText where = text(vorlinth_domain::lossy_utf8(problem.path.native()));
    switch (problem.kind) {
        case vorlinth_domain::TrustProblemKind::AnotherUsers:
            return tr("{0} 은(는) 다른 사용자의 것입니다", where);
        case vorlinth_domain::TrustProblemKind::OthersCanWrite:
            return tr("{0} 은(는) 다른 사용자도 바꿀 수 있습니다", where);
    }
    return text(problem.message());
}

}  // namespace vorlinth_i18n
