#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// A session found by its id among the open ones. The screens keep ids, not
// places, across frames, since a list reordered or shortened in between
// would make a kept place name another session.
namespace vorlinth_sessions {

// The session of that id, or null; the pointer holds while the list is not
// changed.
const TerminalSession* find_session(std::span<const TerminalSession> sessions, const vorlinth_domain::Uuid& id);
TerminalSession* find_session(std::vector<TerminalSession>& sessions, const vorlinth_domain::Uuid& id);

// Its place in the list, for the screens that name a session by place; none
// when no session has that id.
std::optional<std::size_t> session_index(std::span<const TerminalSession> sessions, const vorlinth_domain::Uuid& id);

}  // namespace vorlinth_sessions
