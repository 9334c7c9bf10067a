#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/semaphore.hpp"
#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_sessions {

namespace session_events {

// The worker started (or restarted) connecting.
struct Connecting {};
// An unknown or changed host key waits for the user: true trusts it.
struct HostKeyPrompt {
    vorlinth_ssh::HostKeyChallenge challenge;
    OneShotSender<bool> reply;
    // Whose key it is when a jump host of the chain asks: the hop's host
    // name and place (counted from 1), as a password request names them.
    // Empty for the destination's key, which the session itself names: a
    // jump host's address beside the destination's name would have the
    // user check the key against the wrong host's records.
    std::string host_name{};
    std::optional<std::size_t> place{};
};
// A password or key passphrase the worker did not find; the reply is none
// when the user declined.
struct PasswordRequest {
    std::string target;  // user@address:port
    std::string prompt;  // may be empty
    vorlinth_domain::Uuid host_id;
    OneShotSender<std::optional<vorlinth_ssh::SecretString>> reply;
    bool passphrase = false;
    // Asked again for a "password" hop whose stored password the server
    // refused: what is typed replaces it once the connection logged in with
    // it (a password the store lacked, and an "askPassword" hop's, never is).
    bool kept_on_login = false;
    // Whose secret it is, for the prompt to say: the hop's host name and,
    // in a jump chain, its place (counted from 1). The target alone cannot
    // tell apart two hops on one address and account.
    std::string host_name{};
    std::optional<std::size_t> place{};
};
// The SSH server's identification line.
struct ServerIdentification {
    std::string line;
};
// The remote OS probe's output, as UTF-8 with invalid bytes replaced.
struct OsProbeOutput {
    std::string text;
};
struct ForwardFailed {
    std::string name;
    std::string message;
};
struct Connected {};
// Bytes for the screen that the worker itself produced (status lines).
struct Output {
    std::vector<std::byte> bytes;
};
// Output of the remote side or the shell, at most 16 KiB; the permit goes
// back to the worker when the event is dropped, after the screen took it.
struct PacedOutput {
    std::vector<std::byte> bytes;
    Permit permit;
};
// The shell or process ended; 0 when the worker was cancelled or the user
// declined a prompt.
struct Closed {
    std::uint32_t exit_status = 0;
    // Why a run ended before it began, said in place of the exit status (a
    // host key the user did not trust); empty for every other end.
    std::string notice{};
};
struct Failed {
    ConnectionFailure failure;
};
// No credential store could be reached when the worker looked for a stored
// secret: it went on as if none were stored, asking for what it needs. Sent
// once per run; `reason` is the store client's own text.
struct StoreUnreachable {
    std::string reason;
};

}  // namespace session_events

// What a terminal worker tells its session; the index of each case is fixed.
using SessionEvent =
    std::variant<session_events::Connecting, session_events::HostKeyPrompt, session_events::PasswordRequest,
                 session_events::ServerIdentification, session_events::OsProbeOutput, session_events::ForwardFailed,
                 session_events::Connected, session_events::Output, session_events::PacedOutput, session_events::Closed,
                 session_events::Failed, session_events::StoreUnreachable>;

using SessionEventSender = QueueSender<SessionEvent>;
using SessionEventReceiver = QueueReceiver<SessionEvent>;

inline std::pair<SessionEventSender, SessionEventReceiver> session_event_channel() {
    return unbounded_queue<SessionEvent>();
}

// Sends one event and asks the GUI (when there is one) for the repaint that
// makes the next frame take it. False when the session's receiver is gone.
inline bool send_session_event(const SessionEventSender& events, GuiContext* gui, SessionEvent event) {
    if (!events.try_send(std::move(event))) return false;
    if (gui) gui->request_repaint();
    return true;
}

}  // namespace vorlinth_sessions
