#pragma once

#include <asio/awaitable.hpp>
#include <memory>

#include "hand_off.hpp"
#include "session_thread.hpp"

namespace vorlinth_ssh::detail {

// Runs a command on a session's thread and waits for its result without
// blocking the runtime; the result comes back on the caller's executor. The
// command's own deadline and token bound the wait, and so does the caller's
// cancellation: the caller then resumes at once with Cancelled, and the
// command is dropped (its `abandon` run) at its next pass. The command's own
// `done` still runs, before the caller gets the result. (Not a coroutine
// itself: the command moves straight into the submission.)
inline asio::awaitable<std::expected<void, SshError>> run_command(SessionThread& thread, SessionCommand command) {
    using Result = std::expected<void, SshError>;
    return hand_off<Result>(
        [thread = &thread, command = std::move(command)](HandOff<Result> hand) mutable {
            auto undo = std::make_shared<std::move_only_function<void()>>(std::move(command.abandon));
            auto undo_once = [undo] {
                if (auto run = std::exchange(*undo, nullptr)) run();
            };
            command.abandon = undo_once;
            command.step = [hand, undo_once,
                            step = std::move(command.step)](ssh_session session) mutable -> std::optional<Result> {
                if (hand.abandoned()) {
                    undo_once();
                    return std::unexpected(SshError::of(SshErrorKind::Cancelled));
                }
                return step(session);
            };
            command.done = [hand, undo_once, done = std::move(command.done)](Result result) mutable {
                if (done) done(result);
                const bool succeeded = result.has_value();
                // A success nobody takes any more is undone; a failure left nothing.
                if (!hand(std::move(result)) && succeeded) undo_once();
            };
            thread->submit(std::move(command));
        },
        std::unexpected(SshError::of(SshErrorKind::Cancelled)));
}

}  // namespace vorlinth_ssh::detail
