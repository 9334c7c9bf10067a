#pragma once

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

namespace vorlinth_sftp::detail {

// The pool that local file-system work runs on (transfers, walks and hashes
// alike), so it never blocks the asynchronous workers.
asio::thread_pool& local_file_pool();

// Runs `work` on that pool and resumes the caller with its result.
template <class Work>
auto run_local_blocking(Work work) -> asio::awaitable<decltype(work())> {
    using Result = decltype(work());
    auto job = [work = std::move(work)]() mutable -> asio::awaitable<Result> { co_return work(); };
    co_return co_await asio::co_spawn(local_file_pool(), std::move(job), asio::use_awaitable);
}

}  // namespace vorlinth_sftp::detail
