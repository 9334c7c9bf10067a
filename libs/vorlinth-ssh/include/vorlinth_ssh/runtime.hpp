#pragma once

#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <cstddef>
#include <thread>
#include <vector>

namespace vorlinth_ssh {

// The small asynchronous runtime the SSH core runs its network work on: name
// resolution (on the blocking pool), TCP connects, proxy handshakes and
// timers. Each hop's SSH session has a thread of its own besides.
class Runtime {
public:
    explicit Runtime(std::size_t threads = 2, std::size_t blocking_threads = 2);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    asio::io_context& io() { return io_; }
    asio::thread_pool& blocking_pool() { return blocking_; }

    // Stops the runtime and waits for its threads; pending work is dropped.
    void stop();

private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::thread_pool blocking_;
    std::vector<std::thread> threads_;
};

}  // namespace vorlinth_ssh
