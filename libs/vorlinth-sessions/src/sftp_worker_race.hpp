#pragma once

#include <asio/this_coro.hpp>
#include <optional>
#include <utility>

#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/task_handle.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions::detail {

template <class T>
asio::awaitable<void> deliver_sftp_work(asio::awaitable<T> work, OneShotSender<T> reply) {
    reply.send(co_await std::move(work));
}

// Runs `work` as a task of its own and waits for its result or for `cancel`,
// whichever comes first. On cancellation the work is aborted where it stands
// and none comes back (also when the work ended without a result).
template <class T>
asio::awaitable<std::optional<T>> race_sftp_cancellation(asio::awaitable<T> work,
                                                         vorlinth_ssh::CancellationToken cancel) {
    auto [reply, answer] = oneshot<T>();
    auto task = spawn_task(co_await asio::this_coro::executor, deliver_sftp_work(std::move(work), std::move(reply)));
    auto result = co_await answer.receive(std::move(cancel));
    if (!result) {
        task.abort();
        co_return std::nullopt;
    }
    co_return std::move(*result);
}

}  // namespace vorlinth_sessions::detail
