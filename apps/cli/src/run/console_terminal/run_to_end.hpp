#pragma once

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <optional>

#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_cli {

// Runs one task of a terminal command on the runtime and blocks the calling
// thread (never one of the runtime's own) until it ends. The result need
// not be default-constructible (a connected socket is not).
template <class T>
T run_to_end(vorlinth_ssh::Runtime& runtime, asio::awaitable<T> task) {
    std::optional<T> result;
    asio::co_spawn(
        runtime.io(), [&]() -> asio::awaitable<void> { result.emplace(co_await std::move(task)); }, asio::use_future)
        .get();
    return std::move(*result);
}

}  // namespace vorlinth_cli
