#pragma once

#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_sessions {

// The sessions picked for typing into several at once.
struct SessionSelection {
    bool active = false;
    std::vector<vorlinth_domain::Uuid> session_ids;  // in the order picked
};

// Keeps only picked sessions that are still connected; with fewer than two
// left there is nothing to type into together, so the mode ends.
void prune_selected_sessions(SessionSelection& selection, const std::vector<TerminalSession>& sessions);

}  // namespace vorlinth_sessions
