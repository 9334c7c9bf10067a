#pragma once

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>
#include <memory>
#include <mutex>
#include <optional>

#include "../transfer/signal.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

namespace vorlinth_sftp::detail {

// Runs `operation` and waits for it or for the flag, whichever comes first:
// nothing when the flag won. A request the flag overtook is left to finish
// on its own (its reply, or its time-out, is then dropped), so a copy stops
// at once however slow the server is.
template <class T>
asio::awaitable<std::optional<T>> until_cancelled(asio::awaitable<T> operation, const CancelFlag& cancel) {
    struct Race {
        explicit Race(const asio::any_io_executor& executor) : wake(executor) {}
        Signal wake;
        std::mutex mutex;
        std::optional<T> outcome;
    };
    auto executor = co_await asio::this_coro::executor;
    auto race = std::make_shared<Race>(executor);
    auto registration = cancel.on_cancel([race] { race->wake.raise(); });
    auto run = [](std::shared_ptr<Race> race, asio::awaitable<T> operation) -> asio::awaitable<void> {
        T outcome = co_await std::move(operation);
        {
            std::lock_guard lock(race->mutex);
            race->outcome = std::move(outcome);
        }
        race->wake.raise();
    };
    asio::co_spawn(executor, run(race, std::move(operation)), asio::detached);
    for (;;) {
        {
            std::lock_guard lock(race->mutex);
            if (race->outcome) co_return std::move(race->outcome);
        }
        if (cancel.is_cancelled()) co_return std::nullopt;
        co_await race->wake.wait();
    }
}

}  // namespace vorlinth_sftp::detail
