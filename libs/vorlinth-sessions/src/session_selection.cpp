#include "vorlinth_sessions/session_selection.hpp"

#include <vector>

#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_sessions {

void prune_selected_sessions(SessionSelection& selection, const std::vector<TerminalSession>& sessions) {
    if (selection.active) {
        std::erase_if(selection.session_ids, [&sessions](const vorlinth_domain::Uuid& id) {
            const TerminalSession* session = find_session(sessions, id);
            return session == nullptr || !session->connection || session->status != SessionState::Connected;
        });
    }
    if (!selection.active || selection.session_ids.size() < 2) {
        selection.active = false;
        selection.session_ids.clear();
    }
}

}  // namespace vorlinth_sessions
