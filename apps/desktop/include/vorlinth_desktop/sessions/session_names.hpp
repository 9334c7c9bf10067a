#pragma once

#include <span>
#include <vector>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// What an open session of a saved host is called comes from the host's
// record, the one name source: every surface that shows the session (its
// tab, the rail's header, the status line, the confirmations, the
// workspace's lists) reads the session's title and connection text, and
// those follow the record whenever the app's host lists are read again or
// one host's saved record is put in place, and when the session starts a
// new run.
namespace vorlinth_desktop {

// The host's name as the title; below it the connection text
// "user@address:port" once the session has run, or, for the record of a
// remembered tab that never ran, the host's address (as the restore names
// it).
void name_host_session(vorlinth_sessions::TerminalSession& session, const vorlinth_domain::Host& host);

// Every open session of a host among `hosts` named from that host's
// record; local sessions and sessions of other hosts are left as they are.
void follow_host_records(std::vector<vorlinth_sessions::TerminalSession>& sessions,
                         std::span<const vorlinth_domain::Host> hosts);

}  // namespace vorlinth_desktop
