#pragma once

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>

#include "session_thread.hpp"

namespace vorlinth_ssh::detail {

// Hands a command to the session's thread from an awaiting task.
struct SubmitCommand {
    SessionThread* thread;
    SessionCommand command;

    template <class Handler>
    void operator()(Handler handler) {
        auto shared = std::make_shared<Handler>(std::move(handler));
        command.done = [shared](std::expected<void, SshError> result) {
            auto executor = asio::get_associated_executor(*shared);
            asio::post(executor, [shared, result = std::move(result)]() mutable { (*shared)(std::move(result)); });
        };
        thread->submit(std::move(command));
    }
};

// Runs a command on a session's thread and waits for its result without
// blocking the runtime; the result comes back on the caller's executor. The
// command's own deadline and token bound the wait. (Not a coroutine itself:
// the command moves straight into the submission.)
inline asio::awaitable<std::expected<void, SshError>> run_command(SessionThread& thread, SessionCommand command) {
    return asio::async_initiate<decltype(asio::use_awaitable), void(std::expected<void, SshError>)>(
        SubmitCommand{&thread, std::move(command)}, asio::use_awaitable);
}

}  // namespace vorlinth_ssh::detail
