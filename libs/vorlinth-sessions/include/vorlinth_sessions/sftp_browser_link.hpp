#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_runtime_context.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_sessions {

// The SFTP browser's connection: its one worker, what it reads from it, and
// the marks the browser keeps across connections. The browser drops its
// listing and pending results whenever `generation` changes.
struct SftpBrowserLink {
    std::optional<SftpSessionHandle> handle;
    std::optional<SftpEventReceiver> events;
    std::optional<vorlinth_domain::Uuid> host_id;
    std::optional<std::string> status_text;
    std::uint64_t generation = 0;
    bool connecting = false;
    // A change to the server (upload, rename, delete...) was sent and not
    // yet answered.
    bool server_change_in_flight = false;
};

// The text shown when a connection ends under a server change.
std::string sftp_change_interrupted_text();

// Starts (or restarts) the browser's connection to the host. A change to the
// server still in flight is reported, since the old worker may or may not
// have applied it; the old worker ends as its handle is dropped.
std::expected<void, SessionsError> open_sftp_browser(SftpBrowserLink& browser, std::shared_ptr<GuiContext> gui,
                                                     const SessionRuntimeContext& context,
                                                     const vorlinth_domain::Uuid& host_id);

}  // namespace vorlinth_sessions
