#include "vorlinth_sessions/session_selection.hpp"

#include <algorithm>

namespace vorlinth_sessions {

void prune_selected_sessions(SessionSelection& selection, const std::vector<TerminalSession>& sessions) {
    if (selection.active) {
        std::erase_if(selection.session_ids, [&sessions](const vorlinth_domain::Uuid& id) {
            return std::ranges::none_of(sessions, [&id](const TerminalSession& session) {
                return session.session_id == id && session.connection && session.status == SessionState::Connected;
            });
        });
    }
    if (!selection.active || selection.session_ids.size() < 2) {
        selection.active = false;
        selection.session_ids.clear();
    }
}

}  // namespace vorlinth_sessions
