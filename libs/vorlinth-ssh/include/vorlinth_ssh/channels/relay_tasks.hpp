#pragma once

#include <asio/awaitable.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <optional>
#include <system_error>
#include <utility>

namespace vorlinth_ssh {

// What the tasks of one terminal relay (SSH, local, serial) share on its
// strand: the first outcome wins, later ones (a task noticing the same close)
// are dropped, and the relay sleeps until a task ends or an outcome arrives.
template <class Outcome>
struct RelayTasks {
    explicit RelayTasks(const asio::any_io_executor& executor) : wake(executor) {}

    asio::steady_timer wake;
    std::optional<Outcome> outcome;
    int running = 0;

    void end(Outcome result) {
        if (!outcome) outcome = std::move(result);
        wake.cancel();
    }

    // Until the next wake (an end, a task finishing, a notification).
    asio::awaitable<void> sleep() {
        std::error_code ignored;
        wake.expires_at(asio::steady_timer::time_point::max());
        co_await wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
};

}  // namespace vorlinth_ssh
