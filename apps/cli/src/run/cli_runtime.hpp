#pragma once

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_cli {

// Runs a command's asynchronous task on the SSH runtime and blocks the
// calling thread until it ends, handing back its result.
template <typename T>
T block_on(vorlinth_ssh::Runtime& runtime, asio::awaitable<T> task) {
    return asio::co_spawn(runtime.io(), std::move(task), asio::use_future).get();
}

}  // namespace vorlinth_cli
