#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "vorlinth_sessions/forward_rule_changes.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_sessions {

// One entry of a terminal's input queue: 1 to 16,384 bytes.
using InputChunk = std::vector<std::byte>;

inline constexpr std::size_t kInputQueueSlots = 256;
inline constexpr std::size_t kInputChunkBytes = 16384;
inline constexpr std::size_t kMaxInputBytes = kInputQueueSlots * kInputChunkBytes;  // 4 MiB
inline constexpr vorlinth_ssh::TerminalSize kInitialTerminalSize{120, 36};

// The live SSH connection of a session, for monitoring to borrow: the
// command handle (with the session's channel time limit) once connected.
class SessionSshLink {
public:
    void store(vorlinth_ssh::SshCommandHandle handle);
    void clear();
    std::optional<vorlinth_ssh::SshCommandHandle> get() const;

private:
    mutable std::mutex mutex_;
    std::optional<vorlinth_ssh::SshCommandHandle> handle_;
};

// The screen's side of a running terminal worker. Dropping it (or moving
// another handle over it) cancels the worker's token and closes the input
// queue and the size channel, so the worker ends at its next wait.
class TerminalSessionHandle {
public:
    TerminalSessionHandle(QueueSender<InputChunk> input, vorlinth_ssh::TerminalSizeSender size,
                          vorlinth_ssh::CancellationToken cancel, std::shared_ptr<SessionSshLink> ssh_link,
                          std::shared_ptr<ForwardRuleChanges> forward_rules)
        : input(std::move(input)),
          size(std::move(size)),
          cancel(std::move(cancel)),
          ssh_link(std::move(ssh_link)),
          forward_rules(std::move(forward_rules)) {}
    TerminalSessionHandle(TerminalSessionHandle&& other) noexcept;
    TerminalSessionHandle& operator=(TerminalSessionHandle&& other) noexcept;
    TerminalSessionHandle(const TerminalSessionHandle&) = delete;
    ~TerminalSessionHandle();

    QueueSender<InputChunk> input;
    vorlinth_ssh::TerminalSizeSender size;
    vorlinth_ssh::CancellationToken cancel;
    std::shared_ptr<SessionSshLink> ssh_link;
    // Raised when the host's port-forward rules changed: an SSH session's
    // running forwards follow them.
    std::shared_ptr<ForwardRuleChanges> forward_rules;

private:
    bool live_ = true;
};

// The worker's side of the same session.
struct TerminalWorkerEnds {
    QueueReceiver<InputChunk> input;
    vorlinth_ssh::TerminalSizeReceiver size;
    vorlinth_ssh::CancellationToken cancel;  // a copy of the session's
    std::shared_ptr<SessionSshLink> ssh_link;
    std::shared_ptr<ForwardRuleChanges> forward_rules;
};

// A fresh pair: an input queue of 256 chunks, a size channel holding 120 x 36,
// a new token, an empty link slot and a rule-change word of their own.
std::pair<TerminalSessionHandle, TerminalWorkerEnds> make_terminal_session();

// Queues a paste or keystrokes whole or not at all: cut into chunks of 16 KiB
// in order, the reserved slots filled one after another. Empty input queues
// nothing. InputTooLarge over 4 MiB, InputClosed once the worker's queue end
// is gone, InputQueueFull when fewer slots are free than the input needs.
std::expected<void, SessionsError> queue_session_input(const TerminalSessionHandle& handle, InputChunk data);
// The same rule on an input queue of its own (the serial console's).
std::expected<void, SessionsError> queue_session_input(const QueueSender<InputChunk>& input, InputChunk data);

// What the terminal view, snippets, triggers and query replies call: refused
// with InputClosed once the session's token is cancelled, else
// queue_session_input.
std::expected<void, SessionsError> send_session_input(const TerminalSessionHandle& handle, InputChunk data);

}  // namespace vorlinth_sessions
