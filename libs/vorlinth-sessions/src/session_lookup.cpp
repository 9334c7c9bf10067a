#include "vorlinth_sessions/session_lookup.hpp"

#include <algorithm>

namespace vorlinth_sessions {

const TerminalSession* find_session(std::span<const TerminalSession> sessions, const vorlinth_domain::Uuid& id) {
    const auto found = std::ranges::find(sessions, id, &TerminalSession::session_id);
    return found == sessions.end() ? nullptr : &*found;
}

TerminalSession* find_session(std::vector<TerminalSession>& sessions, const vorlinth_domain::Uuid& id) {
    // The list itself is not const, so neither is what it holds.
    return const_cast<TerminalSession*>(find_session(std::span<const TerminalSession>(sessions), id));
}

std::optional<std::size_t> session_index(std::span<const TerminalSession> sessions, const vorlinth_domain::Uuid& id) {
    const TerminalSession* found = find_session(sessions, id);
    if (found == nullptr) return std::nullopt;
    return static_cast<std::size_t>(found - sessions.data());
}

}  // namespace vorlinth_sessions
