#pragma once

#include <gtest/gtest.h>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace vorlinth_sessions::testing {

// The result of a task started on a DrivenContext: empty until it ends.
template <class T>
using Outcome = std::shared_ptr<std::optional<T>>;

// An io_context that only the test thread runs: tasks move only inside
// settle(), which runs everything ready until nothing is. A test therefore
// sees exactly where each task waits, without timing anything.
class DrivenContext {
public:
    template <class T>
    Outcome<T> start(asio::awaitable<T> task) {
        auto outcome = std::make_shared<std::optional<T>>();
        asio::co_spawn(io, std::move(task), [outcome](std::exception_ptr failure, T value) {
            if (failure) {
                ADD_FAILURE() << "a task threw";
                return;
            }
            outcome->emplace(std::move(value));
        });
        return outcome;
    }

    // A task without a result: true once it ended.
    std::shared_ptr<bool> start(asio::awaitable<void> task) {
        auto ended = std::make_shared<bool>(false);
        asio::co_spawn(io, std::move(task), [ended](std::exception_ptr failure) {
            if (failure) ADD_FAILURE() << "a task threw";
            *ended = true;
        });
        return ended;
    }

    void settle() {
        io.restart();
        io.poll();
    }

    asio::io_context io;
};

}  // namespace vorlinth_sessions::testing
