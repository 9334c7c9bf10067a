#include "vorlinth_ssh/runtime.hpp"

#include <pthread.h>

namespace vorlinth_ssh {

// The hint 1 keeps work a handler posts, and the completions its own
// reactor turn brings, on the thread that made them, instead of waking
// another thread for each: a copy loop otherwise moves between the threads
// several times per chunk, each move a wake-up and a context switch. The
// other threads still take work posted from outside (session threads, the
// blocking pool) while this one is busy; locking stays on.
Runtime::Runtime(std::size_t threads, std::size_t blocking_threads)
    : io_(1), work_(asio::make_work_guard(io_)), blocking_(blocking_threads == 0 ? 1 : blocking_threads) {
    if (threads == 0) threads = 1;
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "vorlinth-ssh");
            io_.run();
        });
    }
}

Runtime::~Runtime() {
    stop();
}

void Runtime::stop() {
    work_.reset();
    io_.stop();
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
    blocking_.stop();
    blocking_.join();
}

}  // namespace vorlinth_ssh
