#pragma once

#include <cstddef>
#include <vector>

#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_sessions::testing {

// Sessions whose worker is the test: each one's worker ends and the sender
// of its events, with 100 lines of scrollback, not local.
struct TestSessions {
    explicit TestSessions(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            auto [handle, ends] = make_terminal_session();
            auto [sender, receiver] = unbounded_queue<SessionEvent>();
            workers.push_back(std::move(ends));
            senders.push_back(std::move(sender));
            sessions.emplace_back(std::move(receiver), std::move(handle), 100, false);
        }
    }

    std::vector<TerminalWorkerEnds> workers;
    std::vector<SessionEventSender> senders;
    std::vector<TerminalSession> sessions;
};

}  // namespace vorlinth_sessions::testing
