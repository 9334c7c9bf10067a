#pragma once

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_cli {

// Runs one task of a terminal command on the runtime and blocks the calling
// thread (never one of the runtime's own) until it ends.
template <class T>
T run_to_end(vorlinth_ssh::Runtime& runtime, asio::awaitable<T> task) {
    return asio::co_spawn(runtime.io(), std::move(task), asio::use_future).get();
}

}  // namespace vorlinth_cli
